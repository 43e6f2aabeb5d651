/*
 * Keeps progress lines and messages from running into each other on one descriptor. Public calls
 * take the mutex before they use the private helpers, which lock nothing themselves. A progress
 * line on display is marked by shown_, and clearing it sets everShown_.
 */
#include "batch/standard_error.hpp"

#include <optional>

#include "frontend/command_line.hpp"

namespace batch {

void StandardError::message(std::string_view text) {
    const std::lock_guard lock(mutex_);
    clearLine();
    frontend::writeAll(fd_, frontend::failureLine(program_, text));
}

void StandardError::progress(std::uint64_t records, double seconds) {
    if (!showProgress_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    frontend::writeAll(fd_, progressLine(records, seconds, ""));
    shown_ = true;
}

void StandardError::beforeOutput() {
    if (outputIsTerminal_) {
        const std::lock_guard lock(mutex_);
        clearLine();
    }
}

void StandardError::finish(std::uint64_t records, double seconds) {
    const std::lock_guard lock(mutex_);
    writeLast(records, seconds);
}

void StandardError::finishStopped(std::uint64_t records, double seconds) {
    // Locked without a guard, so the mutex is still held on return and a later message or finish
    // blocks.
    mutex_.lock();
    writeLast(records, seconds);
}

std::string StandardError::progressLine(std::uint64_t records, double seconds,
                                        const char* end) const {
    const std::optional<InputShare> share = meter_ != nullptr ? meter_->share() : std::nullopt;
    std::string line(1, '\r');
    line.append(progressText(program_.substr(0, 64), records, seconds, share))
        .append("\033[K")
        .append(end);
    return line;
}

void StandardError::writeLast(std::uint64_t records, double seconds) {
    // A message or answers may have cleared the line just before the end; everShown_ still brings
    // the last one back.
    if ((shown_ || everShown_) && !finished_) {
        frontend::writeAll(fd_, progressLine(records, seconds, "\n"));
        shown_ = false;
    }
    finished_ = true;
}

void StandardError::clearLine() {
    if (shown_) {
        frontend::writeAll(fd_, "\r\033[K");
        shown_ = false;
        everShown_ = true;
    }
}

}  // namespace batch

#include "batch/progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace batch {

namespace {

// A count of seconds as M:SS, or H:MM:SS from an hour on.
std::string clockText(std::uint64_t seconds) {
    const auto twoDigits = [](std::uint64_t value) {
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    const std::uint64_t hours = seconds / 3600;
    const std::uint64_t minutes = seconds / 60 % 60;
    const std::string rest = twoDigits(seconds % 60);
    return hours > 0 ? std::to_string(hours) + ":" + twoDigits(minutes) + ":" + rest
                     : std::to_string(minutes) + ":" + rest;
}

}  // namespace

std::string progressText(std::string_view program, std::uint64_t records, double seconds,
                         std::optional<InputShare> share) {
    const double rate = seconds > 0 ? static_cast<double>(records) / seconds : 0;
    char rateText[32];
    const int rateLength = std::snprintf(rateText, sizeof rateText, "%.0f", rate);
    std::string text(program);
    text += ": " + std::to_string(records) + " records, " +
            std::string(rateText, static_cast<std::size_t>(std::clamp(rateLength, 0, 31))) +
            " records/s";
    if (!share) {
        return text;
    }
    // An input may have grown since its size was taken: what is read is never past the whole.
    const std::uint64_t total = std::max(share->total, share->read);
    const std::uint64_t percent = total == 0 ? 100 : share->read * 100 / total;
    text += ", " + std::to_string(percent) + "% read";
    if (share->read > 0 && seconds >= 0) {
        const double left =
            seconds * static_cast<double>(total - share->read) / static_cast<double>(share->read);
        // Past a hundred thousand hours the figure says nothing more.
        const double shown = std::min(std::round(left), 360000000.0);
        text += ", " + clockText(static_cast<std::uint64_t>(shown)) + " left";
    }
    return text;
}

}  // namespace batch

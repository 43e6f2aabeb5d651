#pragma once

// What the tests of solve-batch's entry share: a board to answer, a pseudo-terminal for the
// program to write to, reading the program's descriptors until a state holds, and what a
// terminal shows cut into the writes of the progress line.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace batch_entry {

inline const std::string boardR = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n";

// A pseudo-terminal: the program writes to its side, and the test reads what it shows.
struct Terminal {
    int shows = -1;
    int side = -1;
};

inline Terminal openTerminal() {
    Terminal terminal;
    terminal.shows = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal.shows, 0);
    EXPECT_EQ(::grantpt(terminal.shows), 0);
    EXPECT_EQ(::unlockpt(terminal.shows), 0);
    terminal.side = ::open(::ptsname(terminal.shows), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminal.side, 0);
    return terminal;
}

// Reads what each descriptor gives into its text until `done` holds, or until every one has
// ended when there is no `done`: false when that takes longer than `limit`. A terminal whose
// other side is closed reads as ended.
inline bool readUntil(const std::vector<std::pair<int, std::string*>>& sources,
                      const std::function<bool()>& done = nullptr,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::vector<pollfd> polled;
    for (const auto& [fd, text] : sources) {
        polled.push_back({fd, POLLIN, 0});
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done ? done() : std::all_of(polled.begin(), polled.end(), [](const pollfd& p) {
                return p.fd < 0;
            })) {
            return true;
        }
        if (::poll(polled.data(), polled.size(), 50) < 0 && errno != EINTR) {
            return false;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sources[i].second->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                polled[i].fd = -1;
            }
        }
    }
    return false;
}

inline void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        ASSERT_GT(written, 0) << std::strerror(errno);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// What a terminal shows, cut into the writes of the progress line and the messages: a piece
// begins at each carriage return that does not end a line. A piece that is the same as the
// one before it, a progress line written again over itself, is left out.
inline std::vector<std::string> piecesOf(std::string_view shown) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from < shown.size()) {
        std::size_t next = from + 1;
        while (next < shown.size() &&
               !(shown[next] == '\r' && (next + 1 == shown.size() || shown[next + 1] != '\n'))) {
            ++next;
        }
        const std::string piece(shown.substr(from, next - from));
        if (pieces.empty() || pieces.back() != piece) {
            pieces.push_back(piece);
        }
        from = next;
    }
    return pieces;
}

// The text with each figure that stands right before `suffix` (its digits, and the colons of
// a time) replaced by `mark`: the figures that depend on the speed of the machine.
inline std::string masked(std::string text, std::string_view suffix, std::string_view mark) {
    for (std::size_t at = text.find(suffix); at != std::string::npos;
         at = text.find(suffix, at + 1)) {
        std::size_t start = at;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0 ||
                             text[start - 1] == ':')) {
            --start;
        }
        text.replace(start, at - start, mark);
        at = start + mark.size();
    }
    return text;
}

// The progress line of `records` written over the one before it, the rate masked.
inline std::string progressLine(const std::string& records, const std::string& share = "") {
    return "\rsolve-batch: " + records + " records, N records/s" + share + "\033[K";
}

}  // namespace batch_entry

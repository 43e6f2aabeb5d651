#pragma once

// The sources and sinks that the tests of solve-batch's pipeline and writer feed and collect
// answers through, and the plain reference of the pipeline: the lines of the records of a text
// answered one by one through the library's own calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/pipeline.hpp"
#include "solve/solve.hpp"

namespace batch_sinks {

// The line solve-batch writes for one record, made from the library's own calls.
inline void appendPlainLine(std::string& lines, std::string_view text) {
    const solve::Result<solve::Path> outcome = solve::solveText(text);
    EXPECT_TRUE(outcome ? solve::appendPathLine(lines, *outcome)
                        : solve::appendFailureLine(lines, "error", outcome.error()));
}

// A source that hands out its text in pieces of the sizes given, in turn.
class PiecesSource final : public batch::Source {
  public:
    PiecesSource(std::string_view text, std::vector<std::size_t> sizes)
        : text_(text), sizes_(std::move(sizes)) {}
    Read read(std::span<char> buffer) override {
        const std::size_t size =
            std::min({buffer.size(), text_.size(), sizes_[turn_++ % sizes_.size()]});
        std::copy_n(text_.begin(), size, buffer.begin());
        text_.remove_prefix(size);
        return {size, 0};
    }

  private:
    std::string_view text_;
    std::vector<std::size_t> sizes_;
    std::size_t turn_ = 0;
};

class StringSink final : public batch::Sink {
  public:
    int write(std::string_view bytes, std::uint64_t /*records*/) override {
        text += bytes;
        return 0;
    }
    void progress(std::uint64_t, double) override {}
    std::string text;
};

// The lines of the records cut from a text, one by one: the plain reference of the pipeline.
inline std::string plainLines(std::string_view text, char separator, std::size_t recordBytes) {
    std::string lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > recordBytes) {
            lines += "error: out of memory\n";
        } else {
            appendPlainLine(lines, text.substr(0, end));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// A sink that notes, at each progress call, the records it was told of and the answer lines
// written by then; the write numbered `failAt` (from 1) fails with EIO, and every write after
// a failure is counted.
class NotingSink final : public batch::Sink {
  public:
    explicit NotingSink(std::size_t failAt = 0) : failAt_(failAt) {}
    int write(std::string_view bytes, std::uint64_t records) override {
        ++writes;
        if (failed) {
            ++writesAfterFailure;
        }
        if (writes == failAt_) {
            failed = true;
        }
        if (failed) {
            return EIO;
        }
        text += bytes;
        recordsTold += records;
        return 0;
    }
    void progress(std::uint64_t records, double /*seconds*/) override {
        progressed.emplace_back(records,
                                static_cast<std::uint64_t>(std::ranges::count(text, '\n')));
    }
    std::string text;
    std::size_t writes = 0;
    std::size_t writesAfterFailure = 0;
    std::uint64_t recordsTold = 0;
    bool failed = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progressed;

  private:
    const std::size_t failAt_;
};

}  // namespace batch_sinks

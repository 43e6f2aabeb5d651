// solve-batch's pipeline with one worker stalled while it answers a chunk, as a worker that
// loses its processor for long: the other workers answer that chunk too, and every answer is
// written while the stalled one still waits. The stall is made deterministic through this
// program's own operator new: once armed, the first allocation made by a thread other than
// those of the test and the writer waits until the test releases it. A worker allocates only
// while it answers a chunk (the room for a chunk's answers, when the chunk has more records
// than any it answered before), so the worker that takes a chunk of many records stalls
// holding it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/pipeline.hpp"
#include "solve/solve.hpp"
#include "tests/batch_run.hpp"
#include "tests/stall_on_allocation.hpp"

namespace {

using batch_run::mixedTexts;

// The lines of the records, answered one by one: the plain reference.
std::string plainLines(const std::vector<std::string>& records) {
    std::string lines;
    for (const std::string& record : records) {
        const solve::Result<solve::Path> outcome = solve::solveText(record);
        EXPECT_TRUE(outcome ? solve::appendPathLine(lines, *outcome)
                            : solve::appendFailureLine(lines, "error", outcome.error()));
    }
    return lines;
}

// A source that gives its pieces in turn, one per read, and waits before the first piece of
// each phase after the first until the test opens it.
class PhasedSource final : public batch::Source {
  public:
    explicit PhasedSource(std::vector<std::vector<std::string>> phases)
        : phases_(std::move(phases)) {}

    Read read(std::span<char> buffer) override {
        std::unique_lock lock(mutex_);
        while (phase_ < phases_.size() && piece_ == phases_[phase_].size()) {
            ++phase_;
            piece_ = 0;
            opened_.wait(lock, [&] { return phase_ == phases_.size() || open_ >= phase_; });
        }
        if (phase_ == phases_.size()) {
            return {0, 0};
        }
        const std::string& text = phases_[phase_][piece_++];
        EXPECT_LE(text.size(), buffer.size());
        std::copy(text.begin(), text.end(), buffer.begin());
        return {text.size(), 0};
    }

    void open(std::size_t phase) {
        {
            const std::lock_guard lock(mutex_);
            open_ = phase;
        }
        opened_.notify_all();
    }

  private:
    const std::vector<std::vector<std::string>> phases_;
    std::mutex mutex_;
    std::condition_variable opened_;
    std::size_t phase_ = 0;
    std::size_t piece_ = 0;
    std::size_t open_ = 0;
};

class WatchedSink final : public batch::Sink {
  public:
    int write(std::string_view bytes, std::uint64_t /*records*/) override {
        stall::neverStalls = true;
        {
            const std::lock_guard lock(mutex_);
            text_ += bytes;
        }
        written_.notify_all();
        return 0;
    }
    void progress(std::uint64_t /*records*/, double /*seconds*/) override {}

    // Waits until `bytes` are written: false when that takes longer than a minute.
    bool waitFor(std::size_t bytes) {
        std::unique_lock lock(mutex_);
        return written_.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return text_.size() >= bytes; });
    }
    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable written_;
    std::string text_;
};

TEST(BatchPipelineTest, AChunkHeldByAStalledWorkerIsAnsweredByAnother) {
    stall::neverStalls = true;
    // First chunks of one record each, one per read, which start both workers; then a chunk
    // of 1000 records, which the worker that takes it needs more room for, and stalls; then
    // chunks of one record again, more than the reader may hold in flight.
    std::vector<std::string> records;
    const auto piecesOf = [&](std::size_t count, std::size_t perPiece) {
        std::vector<std::string> pieces;
        for (std::size_t i = 0; i < count; ++i) {
            std::string piece;
            for (std::size_t j = 0; j < perPiece; ++j) {
                records.push_back(mixedTexts[records.size() % mixedTexts.size()]);
                piece += records.back() + "\n";
            }
            pieces.push_back(piece);
        }
        return pieces;
    };
    std::vector<std::vector<std::string>> phases;
    phases.push_back(piecesOf(64, 1));
    const std::string firstLines = plainLines(records);
    phases.push_back(piecesOf(1, 1000));
    phases.push_back(piecesOf(200, 1));
    const std::string lines = plainLines(records);

    PhasedSource source(phases);
    WatchedSink sink;
    batch::Pipeline pipeline('\n', 2, sink);
    std::thread reader([&] {
        stall::neverStalls = true;
        EXPECT_EQ(pipeline.feed(source), 0);
    });
    ASSERT_TRUE(sink.waitFor(firstLines.size()));
    stall::armed = true;
    source.open(1);
    stall::stalled.wait(false);
    source.open(2);
    // Every answer written, the stalled worker still waiting.
    const bool writtenWithoutIt = sink.waitFor(lines.size());
    EXPECT_FALSE(stall::released.load());
    stall::released = true;
    stall::released.notify_all();
    reader.join();
    EXPECT_TRUE(writtenWithoutIt) << "the chunk held by the stalled worker was never answered";
    const batch::Summary summary = pipeline.finish();
    EXPECT_TRUE(sink.text() == lines);
    EXPECT_EQ(summary.records, records.size());
}

}  // namespace

// solve-batch's pipeline: the answers at every bound of its chunks and threads against the
// plain answer of each record, the count of the records written, the end of the writing at a
// failed write, and the workers it starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/pipeline.hpp"
#include "tests/batch_sinks.hpp"
#include "tests/board_texts.hpp"

namespace {

using batch_sinks::NotingSink;
using batch_sinks::PiecesSource;
using batch_sinks::plainLines;
using batch_sinks::StringSink;
using board_texts::mixedTexts;

TEST(BatchPipelineTest, CutsRecordsAtEveryBoundLikeThePlainReading) {
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const char separator = round % 2 == 0 ? '\n' : '\0';
        // Records from the mixed texts and runs of blanks of every length, which are unread
        // white space around a board.
        std::string text;
        const int records = static_cast<int>(random() % 40);
        for (int i = 0; i < records; ++i) {
            const std::string& board = mixedTexts[random() % mixedTexts.size()];
            text += std::string(random() % 3 == 0 ? random() % 200 : 0, ' ') + board;
            if (i + 1 < records || random() % 2 == 0) {
                text += separator;
            }
        }
        batch::Limits limits;
        limits.chunkBytes = 1 + random() % 100;
        limits.chunkRecords = 1 + random() % 5;
        limits.recordBytes = 1 + random() % 150;
        limits.chunksPerThread = 1 + random() % 3;
        limits.bytesInFlight = 1 + random() % 300;
        std::vector<std::size_t> sizes;
        for (int i = 0; i < 4; ++i) {
            sizes.push_back(1 + random() % 120);
        }
        StringSink sink;
        batch::Pipeline pipeline(separator, 1 + random() % 4, sink, limits);
        PiecesSource source(text, sizes);
        EXPECT_EQ(pipeline.feed(source), 0);
        const batch::Summary summary = pipeline.finish();
        EXPECT_EQ(sink.text, plainLines(text, separator, limits.recordBytes));
        EXPECT_EQ(summary.records,
                  static_cast<std::uint64_t>(std::count(sink.text.begin(), sink.text.end(), '\n')));
        EXPECT_EQ(summary.writeError, 0);
    }
}

TEST(BatchPipelineTest, CountsEveryRecordWrittenInRunsOfSeparatorsAtTheChunksOwnBounds) {
    // Runs of empty records of every length up to a chunk's records, among boards: the count
    // of a chunk's records must not wrap on a run of separators, however long.
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const char separator = round % 2 == 0 ? '\n' : '\0';
        std::string text;
        while (text.size() < 60000) {
            if (random() % 2 == 0) {
                text += std::string(random() % 2100, separator);
            } else {
                // Boards quick to answer: the counting is what is tested.
                text += mixedTexts[random() % 2] + separator;
            }
        }
        batch::Limits limits;
        limits.progressSeconds = 0;
        NotingSink sink;
        batch::Pipeline pipeline(separator, 1 + random() % 3, sink, limits);
        PiecesSource source(text, {1 + random() % 70000, 65536});
        EXPECT_EQ(pipeline.feed(source), 0);
        const batch::Summary summary = pipeline.finish();
        const std::string plain = plainLines(text, separator, limits.recordBytes);
        ASSERT_EQ(sink.text, plain);
        const auto lines = static_cast<std::uint64_t>(std::ranges::count(plain, '\n'));
        EXPECT_EQ(summary.records, lines);
        EXPECT_EQ(sink.recordsTold, lines);
        // Each progress call counts exactly the lines written before it.
        ASSERT_FALSE(sink.progressed.empty());
        for (const auto& [told, written] : sink.progressed) {
            EXPECT_EQ(told, written);
        }
    }
}

TEST(BatchPipelineTest, AFailedWriteEndsTheWritingAtTheChunksBeforeIt) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += mixedTexts[static_cast<std::size_t>(i) % mixedTexts.size()] + "\n";
    }
    batch::Limits limits;
    limits.chunkRecords = 50;
    limits.progressSeconds = 0;
    for (const unsigned threads : {1U, 4U}) {
        for (const std::size_t failAt : {std::size_t{1}, std::size_t{2}, std::size_t{17}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, write " + std::to_string(failAt));
            NotingSink sink(failAt);
            batch::Pipeline pipeline('\n', threads, sink, limits);
            PiecesSource source(text, {4096});
            EXPECT_EQ(pipeline.feed(source), 0);
            EXPECT_TRUE(pipeline.failed());
            const batch::Summary summary = pipeline.finish();
            EXPECT_EQ(sink.writes, failAt);
            EXPECT_EQ(sink.writesAfterFailure, 0U);
            EXPECT_EQ(summary.writeError, EIO);
            const std::string plain = plainLines(text, '\n', limits.recordBytes);
            EXPECT_TRUE(plain.starts_with(sink.text));
            EXPECT_EQ(summary.records,
                      static_cast<std::uint64_t>(std::ranges::count(sink.text, '\n')));
        }
    }
}

// The threads of this process now.
std::size_t threadsRunning() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The threads of this process once those joined before are gone: a joined thread may still be
// listed for a moment, after an earlier pipeline in the same process.
std::size_t threadsSettled() {
    for (int turn = 0; turn < 100 && threadsRunning() > 1; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return threadsRunning();
}

// The threads of this process once there are at least `wanted`, or after half a minute
// without them: a thread started by another is listed once it runs.
std::size_t threadsReaching(std::size_t wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (threadsRunning() < wanted && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return threadsRunning();
}

// A sink that notes the most threads the process had while the answers were written.
class ThreadCountingSink final : public batch::Sink {
  public:
    int write(std::string_view bytes, std::uint64_t /*records*/) override {
        text += bytes;
        most = std::max(most, threadsRunning());
        return 0;
    }
    void progress(std::uint64_t, double) override {}
    std::string text;
    std::size_t most = 0;
};

TEST(BatchPipelineTest, StartsAWorkerForEachChunkUpToTheThreadsAsked) {
    // Chunks of one record each: once the writer writes the fifth, every worker runs.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += mixedTexts[static_cast<std::size_t>(i) % mixedTexts.size()] + "\n";
    }
    batch::Limits limits;
    limits.chunkRecords = 1;
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        const std::size_t before = threadsSettled();
        ThreadCountingSink sink;
        batch::Pipeline pipeline('\n', threads, sink, limits);
        PiecesSource source(text, {7, 300});
        EXPECT_EQ(pipeline.feed(source), 0);
        // Every chunk is handed on, and no worker leaves before the pipeline finishes: the
        // writer and the workers beside the threads there were, whether the writer started
        // the last of them before or after it wrote the first answers.
        const std::size_t fed = threadsReaching(before + 1 + threads);
        EXPECT_EQ(pipeline.finish().records, 40U);
        EXPECT_EQ(sink.text, plainLines(text, '\n', limits.recordBytes));
        EXPECT_GE(std::max(sink.most, fed), before + 1 + threads);
    }
    // One record starts one worker, whatever the threads asked.
    const std::size_t before = threadsSettled();
    ThreadCountingSink sink;
    batch::Pipeline pipeline('\n', 8, sink, limits);
    PiecesSource source(mixedTexts[0], {100});
    EXPECT_EQ(pipeline.feed(source), 0);
    EXPECT_EQ(pipeline.finish().records, 1U);
    EXPECT_LE(sink.most, before + 2);
}

}  // namespace

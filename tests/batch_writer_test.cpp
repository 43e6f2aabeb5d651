// solve-batch's writer: once a write fails, nothing more is written, the failure stays, and the
// records counted are those of the chunks written before it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "batch/writer.hpp"
#include "tests/batch_sinks.hpp"

namespace {

using batch_sinks::NotingSink;

TEST(BatchWriterTest, AfterAFailedWriteNothingMoreIsWrittenAndTheFailureStays) {
    // Each chunk is a line of its own; the write numbered `failAt` fails.
    for (std::size_t failAt = 1; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        NotingSink sink(failAt);
        batch::Writer writer(sink, 0);
        for (std::size_t chunk = 1; chunk <= 6; ++chunk) {
            const bool written = writer.write(std::to_string(chunk) + "\n", 1, false);
            EXPECT_EQ(written, chunk < failAt) << chunk;
            EXPECT_EQ(writer.failed(), chunk >= failAt) << chunk;
        }
        writer.outOfMemory();
        const batch::Summary summary = writer.summary();
        EXPECT_EQ(sink.writes, failAt);
        EXPECT_EQ(sink.writesAfterFailure, 0U);
        EXPECT_EQ(summary.writeError, EIO);
        EXPECT_FALSE(summary.outOfMemory);
        // The chunk whose write failed is not among those written.
        EXPECT_EQ(summary.records, failAt - 1);
        for (const auto& [told, written] : sink.progressed) {
            EXPECT_EQ(told, written);
        }
    }
}

}  // namespace

/*
 * Drives each input through the cutter, which marks out records in a chunk, and hands filled
 * chunks to the pool. A result of 0 from feed means only that reading did not fail, so callers
 * also check failed(). Once the inputs are done, finish ends the pool and gives the summary.
 */
#include "batch/pipeline.hpp"

#include <cassert>
#include <new>
#include <optional>
#include <utility>

namespace batch {

Pipeline::Pipeline(char separator, unsigned threads, Sink& sink, Limits limits)
    : limits_(limits),
      writer_(sink, limits.progressSeconds),
      pool_(separator, threads, writer_,
            {limits.chunksPerThread, limits.bytesInFlight, limits.chunkBytes}),
      cutter_(separator, {limits.chunkBytes, limits.chunkRecords, limits.recordBytes}) {}

int Pipeline::feed(Source& source) {
    try {
        bool ended = false;
        for (;;) {
            if (failed()) {
                cutter_.drop();
                return 0;
            }
            // A chunk not yet handed on stays in next_, across reads and across inputs, so a spare
            // is taken only after a move.
            if (!next_) {
                next_ = pool_.spare();
            }
            if (const std::optional<Records> records = cutter_.next(next_->input)) {
                next_->records = *records;
                if (!pool_.add(std::move(next_))) {
                    cutter_.drop();
                    return 0;
                }
                continue;
            }
            if (ended) {
                assert(cutter_.empty());
                return 0;
            }
            const Source::Read read = source.read(cutter_.room());
            if (read.error != 0) {
                cutter_.drop();
                return read.error;
            }
            // The end of input does not return at once: another pass lets the cutter give up what
            // it still holds.
            if (read.bytes == 0) {
                cutter_.end();
                ended = true;
                continue;
            }
            cutter_.added(read.bytes);
        }
    } catch (const std::bad_alloc&) {
        // The records handed on are written, and nothing after them.
        cutter_.drop();
        outOfMemory_ = true;
        return 0;
    }
}

bool Pipeline::failed() {
    return outOfMemory_ || pool_.failed();
}

Summary Pipeline::finish() {
    // Comes before the summary, so that the totals are taken after the pool's work.
    pool_.finish();
    Summary summary = writer_.summary();
    summary.outOfMemory = summary.outOfMemory || outOfMemory_;
    return summary;
}

}  // namespace batch

/*
 * Passes a descriptor's bytes to the pipeline and adds each successful read to this input's count
 * and the shared meter.
 */
#include "batch/file_source.hpp"

#include <unistd.h>

#include <cerrno>

namespace batch {

Source::Read FileSource::read(std::span<char> buffer) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        // Zero, the end of the input, returns here too.
        if (got >= 0) {
            bytes_ += static_cast<std::uint64_t>(got);
            meter_.add(static_cast<std::uint64_t>(got));
            return {static_cast<std::size_t>(got), 0};
        }
        if (errno != EINTR) {
            return {0, errno};
        }
    }
}

}  // namespace batch

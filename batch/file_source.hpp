#pragma once

// An input of `solve-batch` as the pipeline reads it: an open file descriptor, whose bytes are
// counted as they are read, by the source and by the meter of the whole input.

#include <cstdint>
#include <span>

#include "batch/pipeline.hpp"
#include "batch/progress.hpp"

namespace batch {

class FileSource final : public Source {
  public:
    FileSource(int fd, ReadMeter& meter) : fd_(fd), meter_(meter) {}

    // Reads again after an interrupted read.
    Read read(std::span<char> buffer) override;

    // The bytes read so far.
    std::uint64_t bytes() const { return bytes_; }

  private:
    const int fd_;
    ReadMeter& meter_;
    std::uint64_t bytes_ = 0;
};

}  // namespace batch

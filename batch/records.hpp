#pragma once

// The record cutter of `solve-batch`: the bytes of an input, read piece by piece into its
// buffer, given back as chunks of whole records. A plain value, touched by one thread; it reads
// nothing itself.
//
// The bytes are read straight into the buffer that becomes the chunk's, and a chunk cut from
// the start of it takes that buffer with it, leaving the buffer it is given in exchange to the
// bytes after it: only the start of a record at the end of a chunk is copied, and buffers are
// kept from chunk to chunk, and a read asks for at most one chunk's bytes. On all cores the
// reader is what the workers wait for, so each byte is touched as few times as it can be
// (doc/design.md has what a copy more cost).

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace batch {

// The bytes a chunk's records are read into. Its room is not cleared when it is made or grows:
// the pages of the room of a long record are touched only as the record is read into them,
// so a long record takes the pages its text fills and no more (doc/design.md).
class Buffer {
  public:
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Room for `size` bytes, the first `kept` as they were.
    void resize(std::size_t size, std::size_t kept);
    void clear() {
        bytes_.reset();
        size_ = 0;
    }
    void swap(Buffer& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

struct CutLimits {
    // The most bytes and records of one chunk; a record longer than `chunkBytes` makes a chunk
    // of its own.
    std::size_t chunkBytes = std::size_t{64} << 10;
    std::size_t chunkRecords = 2048;
    // The longest record held; a longer one is not held, but skipped to its end.
    std::size_t recordBytes = std::size_t{16} << 20;
};

// What a chunk holds: the bytes of its records at the start of its buffer, each record with its
// separator, and their number; or one record longer than `recordBytes`, whose text is not held.
struct Records {
    std::size_t bytes = 0;
    std::size_t count = 0;
    bool oversized = false;

    friend bool operator==(const Records&, const Records&) = default;
};

class RecordCutter {
  public:
    RecordCutter(char separator, CutLimits limits);

    // Where the next bytes of the input go: at most a chunk's bytes after those held. The
    // buffer grows when one record fills it, up to the room of the longest record held.
    std::span<char> room();
    // The first `bytes` of the room now hold the next bytes of the input.
    void added(std::size_t bytes);
    // The input ends here: a last record without its separator is given one. A record never
    // runs on from one input into the next.
    void end();
    // The input failed here: the part of a record held is dropped.
    void drop();

    // The next chunk, once its records are whole: its bytes go to the start of `buffer`, which
    // the cutter takes in exchange for its own; an oversized record leaves `buffer` empty.
    // Nothing while the first record held is not whole.
    std::optional<Records> next(Buffer& buffer);

    // True when no byte is held: after `end`, once `next` has given every chunk.
    [[nodiscard]] bool empty() const { return held_ == 0 && !skipping_; }

  private:
    // The records at the start of the bytes held that make the next chunk.
    Records cut() const;
    // Hands on the first `taken.bytes` held, keeping the rest in `buffer`, which becomes the
    // cutter's.
    Records handOn(const Records& taken, Buffer& buffer);

    const char separator_;
    const CutLimits limits_;
    // The bytes read and not yet cut are the first `held_`; the first `searched_` of them hold
    // no separator.
    Buffer buffer_;
    std::size_t held_ = 0;
    std::size_t searched_ = 0;
    // True while the rest of an oversized record is skipped.
    bool skipping_ = false;
};

}  // namespace batch

#include "batch/records.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace batch {

namespace {

// How often `letter` occurs in `text`: counted in blocks short enough for a byte to hold the
// count of one, which lets the compiler compare many bytes at once (std::count adds each
// comparison to a word of its own, about ten times as slow on a chunk).
std::size_t occurrences(std::string_view text, char letter) {
    constexpr std::size_t block = 240;
    std::size_t total = 0;
    while (!text.empty()) {
        const std::size_t size = std::min(text.size(), block);
        unsigned char inBlock = 0;
        for (std::size_t i = 0; i < size; ++i) {
            inBlock += static_cast<unsigned char>(text[i] == letter);
        }
        total += inBlock;
        text.remove_prefix(size);
    }
    return total;
}

}  // namespace

void Buffer::resize(std::size_t size, std::size_t kept) {
    assert(kept <= std::min(size, size_));
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(size);
    std::copy_n(bytes_.get(), kept, bytes.get());
    bytes_ = std::move(bytes);
    size_ = size;
}

RecordCutter::RecordCutter(char separator, CutLimits limits)
    : separator_(separator), limits_(limits) {
    assert(limits.chunkBytes > 0 && limits.chunkRecords > 0 && limits.recordBytes > 0);
}

std::span<char> RecordCutter::room() {
    if (buffer_.empty()) {
        buffer_.resize(limits_.chunkBytes + 1, 0);
    }
    // A buffer filled by the start of one record grows, up to the room of the longest record
    // held and the separator given to a last record.
    const std::size_t room = buffer_.size() - 1;
    if (held_ == room) {
        const std::size_t most = std::max(limits_.chunkBytes, limits_.recordBytes + 1);
        assert(room < most);
        buffer_.resize(std::min(std::max(2 * room, limits_.chunkBytes), most) + 1, held_);
    }
    return {buffer_.data() + held_, std::min(limits_.chunkBytes, buffer_.size() - 1 - held_)};
}

void RecordCutter::added(std::size_t bytes) {
    assert(held_ + bytes < buffer_.size());
    if (!skipping_) {
        held_ += bytes;
        return;
    }
    const std::string_view got(buffer_.data() + held_, bytes);
    const std::size_t end = got.find(separator_);
    if (end == std::string_view::npos) {
        return;
    }
    skipping_ = false;
    std::copy(got.begin() + static_cast<std::ptrdiff_t>(end) + 1, got.end(),
              buffer_.data() + held_);
    held_ += bytes - end - 1;
}

void RecordCutter::end() {
    // An oversized record that the input ends was answered when it passed the bound.
    skipping_ = false;
    if (held_ > 0) {
        // The last record, which the input ends without a separator: given one, it is cut as
        // any other.
        assert(held_ < buffer_.size());
        buffer_.data()[held_++] = separator_;
    }
}

void RecordCutter::drop() {
    held_ = 0;
    searched_ = 0;
    skipping_ = false;
}

Records RecordCutter::cut() const {
    const std::string_view held(buffer_.data(), held_);
    // The first record whatever its length, alone when it is oversized or fills the chunk.
    const std::size_t first = held.find(separator_, searched_);
    if (first == std::string_view::npos) {
        return {};
    }
    if (first > limits_.recordBytes) {
        return {first + 1, 1, true};
    }
    Records taken{first + 1, 1, false};
    if (taken.bytes >= limits_.chunkBytes || limits_.chunkRecords == 1) {
        return taken;
    }
    // Every record after it that ends within the chunk's bytes.
    const std::string_view within = held.substr(0, std::min(held.size(), limits_.chunkBytes));
    if (limits_.recordBytes >= limits_.chunkBytes) {
        // None of these records can be too long: the last separator within the bounds ends the
        // chunk, unless that makes too many records.
        const std::size_t last = within.rfind(separator_);
        assert(last != std::string_view::npos && last >= first);
        const std::size_t records =
            1 + occurrences(within.substr(first + 1, last - first), separator_);
        if (records <= limits_.chunkRecords) {
            return {last + 1, records, false};
        }
    }
    // Record by record, up to the number of records or a record that is too long.
    while (taken.count < limits_.chunkRecords) {
        const std::size_t found = within.find(separator_, taken.bytes);
        if (found == std::string_view::npos || found - taken.bytes > limits_.recordBytes) {
            break;
        }
        taken.bytes = found + 1;
        ++taken.count;
    }
    return taken;
}

Records RecordCutter::handOn(const Records& taken, Buffer& buffer) {
    // Room for a chunk's bytes, or the bytes carried over when more, and the separator given
    // to a last record without one. Made first: memory that runs out leaves the bytes held.
    const std::size_t carried = held_ - taken.bytes;
    const std::size_t room = std::max(limits_.chunkBytes, carried) + 1;
    if (buffer.size() != room) {
        // Too little, or the room of a long record that is gone, not kept for the short
        // ones after it.
        buffer.resize(room, 0);
    }
    std::copy_n(buffer_.data() + taken.bytes, carried, buffer.data());
    buffer_.swap(buffer);
    held_ = carried;
    searched_ = 0;
    if (taken.oversized) {
        // Its room is not held while it waits to be written.
        buffer.clear();
        return {0, 1, true};
    }
    return taken;
}

std::optional<Records> RecordCutter::next(Buffer& buffer) {
    const Records taken = cut();
    if (taken.count > 0) {
        return handOn(taken, buffer);
    }
    searched_ = held_;
    if (held_ <= limits_.recordBytes) {
        return std::nullopt;
    }
    // The start of a record past the bound: answered now, and the rest skipped as it is read.
    const Records oversized = handOn({held_, 1, true}, buffer);
    skipping_ = true;
    return oversized;
}

}  // namespace batch

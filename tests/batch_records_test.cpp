// solve-batch's record cutter: the chunks it cuts from a text read in pieces of every size keep
// within their bounds, and hold the records that a plain reading, one record after the other,
// gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/records.hpp"

namespace {

// A chunk as the record cutter gives it: the texts of its records, or one oversized record.
struct CutChunk {
    std::vector<std::string> records;
    bool oversized = false;

    friend bool operator==(const CutChunk&, const CutChunk&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CutChunk& chunk) {
        out << (chunk.oversized ? "oversized" : "{");
        for (const std::string& record : chunk.records) {
            out << "'" << record << "' ";
        }
        return out << (chunk.oversized ? "" : "}");
    }
};

// The chunks cut from a text read in pieces of the sizes given, in turn, each checked against
// the bounds of a chunk.
std::vector<CutChunk> cutInPieces(std::string_view text, char separator, batch::CutLimits limits,
                                  const std::vector<std::size_t>& sizes) {
    batch::RecordCutter cutter(separator, limits);
    std::vector<CutChunk> chunks;
    batch::Buffer buffer;
    const auto take = [&] {
        while (const std::optional<batch::Records> records = cutter.next(buffer)) {
            EXPECT_GE(records->count, 1U);
            if (records->oversized) {
                EXPECT_EQ(records->count, 1U);
                EXPECT_TRUE(buffer.empty());
                chunks.push_back({{}, true});
                continue;
            }
            EXPECT_LE(records->count, limits.chunkRecords);
            EXPECT_TRUE(records->count == 1 || records->bytes <= limits.chunkBytes)
                << records->bytes;
            EXPECT_LE(records->bytes, buffer.size());
            std::string_view bytes(buffer.data(), records->bytes);
            CutChunk chunk;
            while (!bytes.empty()) {
                const std::size_t end = bytes.find(separator);
                EXPECT_NE(end, std::string_view::npos);
                chunk.records.emplace_back(bytes.substr(0, end));
                bytes.remove_prefix(std::min(end + 1, bytes.size()));
            }
            EXPECT_EQ(chunk.records.size(), records->count);
            chunks.push_back(std::move(chunk));
        }
    };
    for (std::size_t turn = 0;; ++turn) {
        take();
        const std::span<char> room = cutter.room();
        EXPECT_GT(room.size(), 0U);
        EXPECT_LE(room.size(), limits.chunkBytes);
        const std::size_t size = std::min({room.size(), text.size(), sizes[turn % sizes.size()]});
        if (size == 0) {
            cutter.end();
            take();
            break;
        }
        std::copy_n(text.begin(), size, room.begin());
        cutter.added(size);
        text.remove_prefix(size);
    }
    EXPECT_TRUE(cutter.empty());
    return chunks;
}

// The records of a text read plainly, one after the other, each in a chunk of its own.
std::vector<CutChunk> plainRecords(std::string_view text, char separator, std::size_t recordBytes) {
    std::vector<CutChunk> records;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > recordBytes) {
            records.push_back({{}, true});
        } else {
            records.push_back({{std::string(text.substr(0, end))}, false});
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return records;
}

// The chunks, a record each.
std::vector<CutChunk> oneByOne(const std::vector<CutChunk>& chunks) {
    std::vector<CutChunk> records;
    for (const CutChunk& chunk : chunks) {
        if (chunk.oversized) {
            records.push_back(chunk);
        }
        for (const std::string& record : chunk.records) {
            records.push_back({{record}, false});
        }
    }
    return records;
}

TEST(RecordCutterTest, CutsWholeRecordsWithinTheBounds) {
    const CutChunk oversized{{}, true};
    struct Case {
        std::string_view text;
        char separator;
        batch::CutLimits limits;
        std::vector<std::size_t> pieces;
        std::vector<CutChunk> chunks;
    };
    const std::size_t whole = 1000;
    const Case cases[] = {
        {"", '\n', {64, 8, 64}, {whole}, {}},
        // A last record without its separator ends with the input.
        {"a", '\n', {64, 8, 64}, {whole}, {{{"a"}}}},
        {"a\nb", '\n', {64, 8, 64}, {whole}, {{{"a"}}, {{"b"}}}},
        {"ab\ncd\n", '\n', {64, 8, 64}, {whole}, {{{"ab", "cd"}}}},
        // A chunk of exactly its bytes, and one byte short of them.
        {"ab\ncd\nef\n", '\n', {6, 8, 64}, {whole}, {{{"ab", "cd"}}, {{"ef"}}}},
        {"ab\ncd\nef\n", '\n', {5, 8, 64}, {whole}, {{{"ab"}}, {{"cd"}}, {{"ef"}}}},
        // Its records.
        {"\n\n\n", '\n', {64, 2, 64}, {whole}, {{{"", ""}}, {{""}}}},
        // The start of a record read in one piece, its end in the next.
        {"ab\ncd\nef\n", '\n', {64, 8, 64}, {4, whole}, {{{"ab"}}, {{"cd", "ef"}}}},
        // A record longer than a chunk makes a chunk of its own.
        {"abcdefgh\nij\n", '\n', {4, 8, 64}, {whole}, {{{"abcdefgh"}}, {{"ij"}}}},
        // A record of the most bytes held, and of one more, which is skipped to its end.
        {"abc\n", '\n', {64, 8, 3}, {whole}, {{{"abc"}}}},
        {"abcd\nxy\n", '\n', {64, 8, 3}, {whole}, {oversized, {{"xy"}}}},
        {"abcdefgh", '\n', {2, 8, 3}, {whole}, {oversized}},
        {"abcdefgh\nxy\nz", '\n', {2, 8, 3}, {whole}, {oversized, {{"xy"}}, {{"z"}}}},
        {"x\nabcdefgh\nxy\n", '\n', {64, 8, 3}, {3, 1}, {{{"x"}}, oversized, {{"xy"}}}},
        // Records end at NUL and may hold line feeds.
        {std::string_view("a\0b\n\0", 5), '\0', {64, 8, 64}, {whole}, {{{"a", "b\n"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.limits.chunkBytes));
        EXPECT_EQ(cutInPieces(c.text, c.separator, c.limits, c.pieces), c.chunks);
        EXPECT_EQ(oneByOne(c.chunks), plainRecords(c.text, c.separator, c.limits.recordBytes));
    }
}

TEST(RecordCutterTest, GivesThePlainRecordsAtEveryBound) {
    std::mt19937 random(24);
    for (int round = 0; round < 40; ++round) {
        const char separator = round % 2 == 0 ? '\n' : '\0';
        std::string text;
        const int records = static_cast<int>(random() % 12);
        for (int i = 0; i < records; ++i) {
            text += std::string(random() % 14, 'a' + static_cast<char>(i % 26));
            if (i + 1 < records || random() % 2 == 0) {
                text += separator;
            }
        }
        std::vector<std::size_t> pieces;
        for (int i = 0; i < 3; ++i) {
            pieces.push_back(1 + random() % 20);
        }
        for (std::size_t chunkBytes = 1; chunkBytes <= 24; ++chunkBytes) {
            for (std::size_t chunkRecords = 1; chunkRecords <= 4; ++chunkRecords) {
                for (std::size_t recordBytes = 1; recordBytes <= 15; ++recordBytes) {
                    SCOPED_TRACE(text);
                    SCOPED_TRACE(std::to_string(chunkBytes) + " " + std::to_string(chunkRecords) +
                                 " " + std::to_string(recordBytes));
                    const std::vector<CutChunk> chunks = cutInPieces(
                        text, separator, {chunkBytes, chunkRecords, recordBytes}, pieces);
                    ASSERT_EQ(oneByOne(chunks), plainRecords(text, separator, recordBytes));
                }
            }
        }
    }
}

}  // namespace

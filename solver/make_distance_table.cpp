// Writes the distance table and the table of jumps as a C++ source file: a
// breadth-first pass from the goal board (distance_walk.hpp), recording each
// arrangement's distance modulo 3 (fold_solution.hpp, claim 4), and then, for each
// arrangement that can reach the goal, the first moves of its answer, each the first of the
// order L, U, R, D that comes one step closer, fifteen at a time (arrangement.hpp), where the
// build has SOLVE_JUMP_TABLE.
//
// Usage: make_distance_table OUTPUT.cpp

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "puzzle/moves.hpp"
#include "solver/arrangement.hpp"
#include "solver/distance_walk.hpp"

using solver::arrangement::Cells;

int main(int argc, char** argv) {
    // With SOLVE_JUMP_TABLE, the table of jumps goes to a source of its own, which only the
    // walk that reads it links.
    if (argc != (SOLVE_JUMP_TABLE ? 3 : 2)) {
        std::fputs(SOLVE_JUMP_TABLE ? "usage: make_distance_table OUTPUT.cpp JUMPS.cpp\n"
                                    : "usage: make_distance_table OUTPUT.cpp\n",
                   stderr);
        return 2;
    }
    namespace arr = solver::arrangement;
    const std::optional<arr::GoalDistances> walked = arr::walkFromGoal();
    if (!walked) {
        std::fputs("make_distance_table: the goal board is no arrangement\n", stderr);
        return 1;
    }
    const std::vector<std::uint8_t>& table = walked->table;
    // The exact distances, for the first moves of the table of jumps.
    [[maybe_unused]] const std::vector<std::uint8_t>& distances = walked->distances;
    const std::size_t reached = walked->order.size();
    if (reached != arr::count / 2) {
        std::fprintf(stderr, "make_distance_table: reached %zu arrangements\n", reached);
        return 1;
    }

#if SOLVE_JUMP_TABLE
    // The first move of each arrangement at a distance, by its rank.
    // The walk over the jumps tells the arrangements that cannot reach the goal by the parity of
    // their tiles' order (fold_solution.hpp, claim 5), which is checked here on every one.
    std::vector<std::uint8_t> firstMove(arr::count, 0xFF);
    std::vector<std::uint32_t> orderOf(arr::count, 0);
    std::vector<bool> ordered(arr::count, false);
    Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    do {
        const std::uint32_t rank = arr::rank(cells);
        const std::uint32_t order = arr::orderRank(cells);
        if (ordered[order]) {
            std::fputs("make_distance_table: two arrangements of one order rank\n", stderr);
            return 1;
        }
        ordered[order] = true;
        orderOf[rank] = order;
        unsigned inversions = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                inversions += cells[i] != 0 && cells[j] != 0 && cells[j] < cells[i] ? 1 : 0;
            }
        }
        if ((distances[rank] != 0xFF) != (inversions % 2 == 0)) {
            std::fputs("make_distance_table: the parity of an order tells its reach wrong\n",
                       stderr);
            return 1;
        }
        if (distances[rank] == 0 || distances[rank] == 0xFF) {
            continue;
        }
        bool found = false;
        for (const puzzle::Direction direction : puzzle::moveOrder) {
            const std::optional<Cells> moved = arr::slide(cells, direction);
            if (moved && distances[arr::rank(*moved)] + 1 == distances[rank]) {
                firstMove[rank] = static_cast<std::uint8_t>(direction);
                found = true;
                break;
            }
        }
        if (!found) {
            std::fputs("make_distance_table: an arrangement has no move closer\n", stderr);
            return 1;
        }
    } while (std::next_permutation(cells.begin(), cells.end()));

    // The jumps: up to fifteen first moves from each arrangement that can reach the goal, and
    // where they lead.
    std::vector<std::uint64_t> jumps(arr::count / 2, 0);
    std::vector<bool> jumped(arr::count / 2, false);
    cells = Cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    do {
        const std::uint32_t rank = arr::rank(cells);
        if (distances[rank] == 0xFF) {
            continue;
        }
        const std::uint32_t reachable = arr::reachableOf(orderOf[rank]);
        if (jumped[reachable]) {
            std::fputs("make_distance_table: two reachable arrangements of one number\n", stderr);
            return 1;
        }
        jumped[reachable] = true;
        Cells at = cells;
        std::uint64_t moves = 0;
        std::uint64_t made = 0;
        while (made < arr::jumpMoves && distances[arr::rank(at)] != 0) {
            const auto direction = static_cast<puzzle::Direction>(firstMove[arr::rank(at)]);
            moves |= static_cast<std::uint64_t>(direction) << (2 * made);
            at = *arr::slide(at, direction);
            ++made;
        }
        const std::uint64_t next =
            made == arr::jumpMoves ? arr::reachableOf(orderOf[arr::rank(at)]) : 0;
        jumps[reachable] = next | moves << arr::jumpMovesShift | made << arr::jumpCountShift;
    } while (std::next_permutation(cells.begin(), cells.end()));

#endif

    const auto append = [](std::string& source, const auto& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            source += std::to_string(bytes[i]);
            source += (i % 24 == 23) ? ",\n" : ",";
        }
    };
    const auto write = [](const char* path, const std::string& source) {
        std::FILE* out = std::fopen(path, "wb");
        if (out == nullptr || std::fwrite(source.data(), 1, source.size(), out) != source.size() ||
            std::fclose(out) != 0) {
            std::perror(path);
            return false;
        }
        return true;
    };
    std::string source =
        "// Generated by make_distance_table: each arrangement's distance to the goal modulo 3.\n"
        "#include \"solver/distance_table.hpp\"\n\n"
        "namespace solver::arrangement {\n\n"
        "const std::array<std::uint8_t, tableBytes> distanceTable{\n";
    append(source, table);
    source += "};\n";
    source += "\n}  // namespace solver::arrangement\n";
    if (!write(argv[1], source)) {
        return 1;
    }
#if SOLVE_JUMP_TABLE
    source =
        "// Generated by make_distance_table: the jumps of each arrangement's answer.\n"
        "#include \"solver/distance_table.hpp\"\n\n"
        "namespace solver::arrangement {\n\n"
        "const char jumpTable[jumpParts][jumpPartBytes + 1]{\n\"";
    // Every byte in octal, three digits, so that no digit after it can join it; a string of
    // its own for every part.
    std::size_t written = 0;
    for (const std::uint64_t jump : jumps) {
        for (unsigned byte = 0; byte < arr::jumpBytes; ++byte) {
            const unsigned value = (jump >> (8 * byte)) & 0xFFU;
            const char digits[] = {'\\', static_cast<char>('0' + (value >> 6)),
                                   static_cast<char>('0' + ((value >> 3) & 7U)),
                                   static_cast<char>('0' + (value & 7U))};
            source.append(digits, sizeof digits);
            ++written;
            if (written % arr::jumpPartBytes == 0) {
                source += "\",\n\"";
            } else if (written % 32 == 0) {
                source += "\"\n\"";
            }
        }
    }
    source += "\"};\n";
    source += "\n}  // namespace solver::arrangement\n";
    if (!write(argv[2], source)) {
        return 1;
    }
#endif
    return 0;
}

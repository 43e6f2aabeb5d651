// The distance table of a build that makes it as it starts rather than carrying it
// (SOLVE_DISTANCE_TABLE_AT_START, the page's build, where the module carries its data as
// text): the same pass from the goal as the generator's, made once before the first call, and
// constant data from then on.

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <optional>

#include "solver/distance_table.hpp"
#include "solver/distance_walk.hpp"

namespace solver::arrangement {

namespace {

std::array<std::uint8_t, tableBytes> madeTable() {
    const std::optional<GoalDistances> walked = walkFromGoal();
    // Every arrangement of an even order, and no move out of them (fold_solution.hpp,
    // claims 1 and 5); a table that is not so would give wrong paths, so nothing goes on.
    if (!walked || walked->order.size() != count / 2 || walked->table.size() != tableBytes) {
        assert(!"the pass from the goal did not reach the arrangements it must");
        std::abort();
    }
    std::array<std::uint8_t, tableBytes> table{};
    std::copy(walked->table.begin(), walked->table.end(), table.begin());
    return table;
}

}  // namespace

const std::array<std::uint8_t, tableBytes> distanceTable = madeTable();

}  // namespace solver::arrangement

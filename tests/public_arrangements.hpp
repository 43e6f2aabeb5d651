#pragma once

// What the tests of the library's public calls share: the distance table, made once, and every
// arrangement of the hole and the tiles 1 to 8 as nine cells, in lexicographic order.

#include <solve/solve.hpp>

#include <algorithm>
#include <vector>

namespace public_arrangements {

inline const solve::DistanceTable& table() {
    static const solve::DistanceTable made = solve::DistanceTable::make().value();
    return made;
}

inline std::vector<solve::Cells> everyArrangement() {
    std::vector<solve::Cells> all;
    solve::Cells cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    do {
        all.push_back(cells);
    } while (std::next_permutation(cells.begin(), cells.end()));
    return all;
}

}  // namespace public_arrangements

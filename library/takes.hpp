#pragma once

#include <cstddef>

namespace solve {

// The texts a thread takes at a time, in `solveTexts` and in the long calls alike: enough to
// make taking them cheap, few enough that the threads end together even when some texts cost
// far more than others.
inline constexpr std::size_t textsPerTake = 16;

}  // namespace solve

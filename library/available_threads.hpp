#pragma once

// The threads this process may run on, which both the library's solveTexts and solve-batch
// start one of for each when the caller asks for no number.

namespace library {

// The processors in the process's affinity mask (what `taskset` and cgroup cpusets leave
// it), at least 1; where the mask cannot be read, those the system reports online.
[[nodiscard]] unsigned availableThreads() noexcept;

}  // namespace library

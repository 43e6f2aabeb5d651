#pragma once

// The version of the library this header belongs to, for checks at compile time. The project's
// build reads its version from here, so this is the one place it is written.
#define SOLVE_VERSION_MAJOR 1
#define SOLVE_VERSION_MINOR 5
#define SOLVE_VERSION_PATCH 0
#define SOLVE_VERSION_STRING "1.5.0"
// One number that grows with every release: 10000 * major + 100 * minor + patch.
#define SOLVE_VERSION \
    (SOLVE_VERSION_MAJOR * 10000 + SOLVE_VERSION_MINOR * 100 + SOLVE_VERSION_PATCH)

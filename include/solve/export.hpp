#pragma once

// SOLVE_API marks the library's public functions: the only symbols a shared build of the
// library exports, since everything else is compiled with hidden visibility.
#if defined(__GNUC__) || defined(__clang__)
#define SOLVE_API __attribute__((visibility("default")))
#else
#define SOLVE_API
#endif

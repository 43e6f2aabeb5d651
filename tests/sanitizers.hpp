#pragma once

// Which sanitizers the tests are built with, for the tests that cannot run under one: gcc
// says so with __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang with __has_feature.

#if defined(__has_feature)
#define SOLVE_HAS_FEATURE(feature) __has_feature(feature)
#else
#define SOLVE_HAS_FEATURE(feature) 0
#endif

namespace sanitizers {

#if defined(__SANITIZE_ADDRESS__) || SOLVE_HAS_FEATURE(address_sanitizer)
inline constexpr bool address = true;
#else
inline constexpr bool address = false;
#endif

#if defined(__SANITIZE_THREAD__) || SOLVE_HAS_FEATURE(thread_sanitizer)
inline constexpr bool thread = true;
#else
inline constexpr bool thread = false;
#endif

#if SOLVE_HAS_FEATURE(memory_sanitizer)
inline constexpr bool memory = true;
#else
inline constexpr bool memory = false;
#endif

// These reserve far more address space than they use, so a limit on it fails them first.
inline constexpr bool reserveAddressSpace = address || thread || memory;

}  // namespace sanitizers

#undef SOLVE_HAS_FEATURE

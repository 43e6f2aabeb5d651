// Preloaded into the program by its tests: the program's allocations of 256 bytes or more
// succeed until the one numbered by SOLVE_TEST_FAILING_ALLOCATION (counting from 0), and that
// one and every later one fail, as when memory runs out. Smaller ones, among them those that
// build the goal board before the program starts, always succeed; so does every allocation
// without the variable.

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing ones; negative for none failing.
long& allocationsLeft() {
    static long left = [] {
        const char* number = std::getenv("SOLVE_TEST_FAILING_ALLOCATION");
        return number == nullptr ? -1L : std::atol(number);
    }();
    return left;
}

constexpr std::size_t counted = 256;

void* allocate(std::size_t size) {
    if (size >= counted) {
        long& left = allocationsLeft();
        if (left == 0) {
            throw std::bad_alloc();
        }
        if (left > 0) {
            --left;
        }
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

#include "replaced_allocation.hpp"

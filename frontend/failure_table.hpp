#pragma once

// The one table of failures for `solve` and the library: which public failure each failure of
// the search is, and the fixed text of each public failure. `solve` prints through it and the
// library's `failureText` gives it, so the two never part.

#include <string_view>

#include "frontend/failure_texts.hpp"
#include "solve/solve.hpp"
#include "solver/outcome.hpp"

namespace frontend {

// The public failure of a failure of the search.
[[nodiscard]] constexpr solve::Failure publicOf(solver::SearchFailure failure) noexcept {
    switch (failure) {
        case solver::SearchFailure::QueueExhausted:
            return solve::Failure::QueueExhausted;
        case solver::SearchFailure::NoSolution:
            return solve::Failure::NoSolution;
        case solver::SearchFailure::OutOfMemory:
            break;
    }
    return solve::Failure::OutOfMemory;
}

// The fixed text of a failure, as `solve` prints it after its name and ": ".
[[nodiscard]] constexpr std::string_view failureText(solve::Failure failure) noexcept {
    switch (failure) {
        case solve::Failure::UnreadableBoard:
            return texts::unreadableBoard;
        case solve::Failure::QueueExhausted:
            return texts::queueExhausted;
        case solve::Failure::NoSolution:
            return texts::noSolution;
        case solve::Failure::OutOfMemory:
            return texts::outOfMemory;
        case solve::Failure::RefusedMove:
            return texts::refusedMove;
        case solve::Failure::NoSuchDistance:
            return texts::noSuchDistance;
    }
    return "";
}

}  // namespace frontend

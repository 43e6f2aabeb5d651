// The library's calls from many threads and on threads of their own, only the public header
// linked as solve::solve: calls at once give the answers of a call alone, solveTexts gives each
// outcome in its place, and it answers every text when its threads cannot start or the process
// may run on only some processors.

#include <sched.h>
#include <stdlib.h>

#include <solve/solve.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/board_texts.hpp"
#include "tests/program_run.hpp"

namespace {

using board_texts::boardTexts;
using board_texts::mixedTexts;

// Many threads answer the same table at once and each gets every answer the table has when
// it is answered alone. ThreadSanitizer's preset runs this too.
TEST(LibraryTest, CallsFromManyThreadsAtOnceGiveTheSameAnswers) {
    std::vector<solve::Result<solve::Path>> alone;
    for (const std::string& text : boardTexts) {
        alone.push_back(solve::solveText(text));
    }
    constexpr unsigned threads = 8;
    std::vector<std::vector<solve::Result<solve::Path>>> answers(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < boardTexts.size(); ++i) {
                    // Start each thread at a different board, so that different calls overlap.
                    const std::string& text = boardTexts[(i + t) % boardTexts.size()];
                    const solve::Result<solve::Board> board = solve::readBoard(text);
                    answers[t].push_back(board ? solve::solveBoard(board.value())
                                               : solve::solveText(text));
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (unsigned t = 0; t < threads; ++t) {
        ASSERT_EQ(answers[t].size(), 20 * boardTexts.size());
        for (std::size_t k = 0; k < answers[t].size(); ++k) {
            EXPECT_EQ(answers[t][k], alone[(k % boardTexts.size() + t) % boardTexts.size()]);
        }
    }
}

// Texts enough for solveTexts to start many threads: 16 texts make one take.
std::vector<std::string> manyTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        texts.insert(texts.end(), boardTexts.begin(), boardTexts.end());
    }
    return texts;
}

// What solveTexts_run prints for the texts: each answer line or failure, as solveText gives it.
std::string expectedLines(const std::vector<std::string>& texts) {
    std::string lines;
    for (const std::string& text : texts) {
        const solve::Result<solve::Path> answer = solve::solveText(text);
        lines += answer ? solve::pathLine(answer.value()).value()
                        : "error: " + std::string(solve::failureText(answer.error())) + "\n";
    }
    return lines;
}

// solveTexts in a process of its own on `threads` threads (unset: 0), where the first
// `started` threads start and every later one fails to, and with the processors of `cpus`
// alone when it is given (as `taskset` would).
program::Outcome runSolveTexts(const std::vector<std::string>& texts,
                               const std::optional<unsigned>& threads, long started,
                               const std::optional<cpu_set_t>& cpus = std::nullopt) {
    if (threads) {
        ::setenv("SOLVE_TEST_THREADS", std::to_string(*threads).c_str(), 1);
    } else {
        ::unsetenv("SOLVE_TEST_THREADS");
    }
    ::setenv("SOLVE_TEST_THREADS_STARTED", std::to_string(started).c_str(), 1);
    ::setenv("SOLVE_TEST_THREADS_REPORT", "1", 1);
    // The program may be built with gcc's AddressSanitizer, whose runtime insists on being
    // loaded first; it works with a library that only stands in for pthread_create before it.
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string ownAsanOptions = asanOptions == nullptr ? "" : asanOptions;
    ::setenv("ASAN_OPTIONS", (ownAsanOptions + ":verify_asan_link_order=0").c_str(), 1);
    cpu_set_t own;
    EXPECT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    if (cpus) {
        EXPECT_EQ(::sched_setaffinity(0, sizeof *cpus, &*cpus), 0);
    }
    program::Outcome outcome = program::run(program::Command{
        .path = SOLVE_TEXTS_RUN_PATH,
        .name = "solve_texts_run",
        .arguments = texts,
        .preload = THREADS_FAIL_LIBRARY,
    });
    EXPECT_EQ(::sched_setaffinity(0, sizeof own, &own), 0);
    ::unsetenv("SOLVE_TEST_THREADS");
    ::unsetenv("SOLVE_TEST_THREADS_STARTED");
    ::unsetenv("SOLVE_TEST_THREADS_REPORT");
    if (asanOptions == nullptr) {
        ::unsetenv("ASAN_OPTIONS");
    } else {
        ::setenv("ASAN_OPTIONS", ownAsanOptions.c_str(), 1);
    }
    return outcome;
}

// Threads that cannot start do not end the process: the threads that did start and the
// calling thread answer every text, in its place.
TEST(LibraryThreadsTest, SolveTextsAnswersEveryTextWhenThreadsCannotStart) {
    const std::vector<std::string> texts = manyTexts();
    const std::string expected = expectedLines(texts);
    for (const long started : {0L, 1L, 3L, 1000L}) {
        const program::Outcome outcome = runSolveTexts(texts, 8, started);
        EXPECT_EQ(outcome.signal, 0) << started;
        EXPECT_EQ(outcome.status, 0) << started;
        EXPECT_EQ(outcome.out, expected) << started;
        // It tried to start the seven threads beside its own, until one failed.
        EXPECT_EQ(outcome.err, "threads asked: " + std::to_string(std::min(7L, started + 1)) + "\n")
            << started;
    }
}

// solveTexts(texts, 0) starts one thread for each processor the process may run on (its
// affinity mask, which taskset sets), the calling thread among them, not one for each
// processor online.
TEST(LibraryThreadsTest, NoNumberOfThreadsMeansOnePerProcessorTheProcessMayRunOn) {
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    // Two of the processors the tests run on, or one where there are no more.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&cpus) < 2; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &cpus);
        }
    }
    const int allowed = CPU_COUNT(&cpus);
    if (std::thread::hardware_concurrency() <= static_cast<unsigned>(allowed)) {
        GTEST_SKIP() << "the machine has no processor beyond the two the test keeps";
    }
    const std::vector<std::string> texts = manyTexts();
    const program::Outcome outcome = runSolveTexts(texts, std::nullopt, 1000, cpus);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, expectedLines(texts));
    EXPECT_EQ(outcome.err, "threads asked: " + std::to_string(allowed - 1) + "\n");
}

TEST(SolveTextsTest, EachOutcomeIsSolveTextsInItsPlace) {
    std::vector<std::string> texts;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(mixedTexts[random() % mixedTexts.size()]);
    }
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<solve::Result<solve::Path>> expected;
    for (const std::string_view text : views) {
        expected.push_back(solve::solveText(text));
    }
    for (const unsigned threads : {1U, 3U, 16U, 0U}) {
        const auto outcomes = solve::solveTexts(views, threads);
        ASSERT_TRUE(outcomes.has_value()) << threads;
        EXPECT_TRUE(outcomes.value() == expected) << threads;
    }
    // From several threads at once, each call with threads of its own.
    std::vector<std::thread> callers;
    std::vector<int> same(4, 0);
    for (std::size_t i = 0; i < same.size(); ++i) {
        callers.emplace_back([&, i] {
            const auto outcomes = solve::solveTexts(views, 3);
            same[i] = outcomes.has_value() && outcomes.value() == expected ? 1 : 0;
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(same, std::vector<int>(4, 1));
    const auto none = solve::solveTexts({}, 4);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none.value().empty());
}

}  // namespace

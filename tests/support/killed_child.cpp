#include "support/killed_child.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <exception>

namespace talvine::test {
namespace {

/// What the child tells before it is killed.
constexpr char kLived = 'y';
constexpr char kFailed = 'n';

[[noreturn]] void live_and_wait(const std::function<void()>& life, int report) {
    char verdict = kFailed;
    try {
        life();
        if (!testing::Test::HasFailure()) verdict = kLived;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "the child's life threw: %s\n", failure.what());
    }
    std::fflush(nullptr);
    (void)!::write(report, &verdict, 1);
    // Until the parent kills it; a parent that is gone leaves it to the end of its pipe.
    for (;;)
        ::pause();
}

}  // namespace

void run_until_killed(const std::function<void()>& life) {
    std::fflush(nullptr);
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        live_and_wait(life, pipe[1]);
    }
    ::close(pipe[1]);
    char verdict = 0;
    const bool told = ::read(pipe[0], &verdict, 1) == 1;
    ::close(pipe[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(told) << "the child ended before its life did";
    EXPECT_EQ(verdict, kLived) << "the child's life failed; its failures are printed above";
}

}  // namespace talvine::test

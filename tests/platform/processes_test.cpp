/*
 * Runs real programs to test spawning, exchanging data, limits and process inspection. Most tests
 * pass a small shell script to run() with a deadline and examine the output, status or error. A
 * program's own failure arrives as a status, while a broken limit or a failed start arrives as an
 * error.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace talvine::platform {
namespace {

using namespace std::chrono_literals;

Command shell(std::string script) {
    return {.program = "/bin/sh", .arguments = {"-c", std::move(script)}};
}

std::string output_of(const Command& command) {
    return std::string(as_text(run(command, {}, {20s}).value().output));
}

TEST(Run, ExchangesMoreThanAPipeHolds) {
    const Bytes input(3'000'000, 'x');
    // Input must be written while output is read: cat stops reading once its output pipe is full,
    // so writing everything first would block both sides.
    const RunOutput echoed = run({.program = "/bin/cat"}, input, {20s}).value();
    EXPECT_TRUE(echoed.status.success());
    EXPECT_TRUE(echoed.output == input);
    // The closed pipe must not turn into an error or a signal; the exit code still gets through.
    EXPECT_EQ(run(shell("exit 3"), input, {20s})->status.code, 3) << "the input is never read";
}

TEST(Run, CollectsStandardErrorWhenItIsAPipe) {
    // More than a pipe holds, written before anything on standard output.
    Command command = shell("head -c 300000 /dev/zero | tr '\\0' e >&2; echo out");
    command.errors = Stream::Pipe;
    const RunOutput ran = run(command, {}, {20s}).value();
    EXPECT_EQ(as_text(ran.output), "out\n");
    EXPECT_EQ(ran.errors, Bytes(300000, 'e'));
    command.errors = Stream::Null;
    EXPECT_TRUE(run(command, {}, {20s}).value().errors.empty());
}

TEST(Run, ReportsWhyItStopped) {
    EXPECT_TRUE(run({.program = "/no/such/program"}, {}, {20s}).error().not_found());
    EXPECT_TRUE(run(shell("exec sleep 60"), {}, {50ms}).error().is(std::errc::timed_out));
    // With standard output closed the pipe ends at once, so the deadline has to cover the wait for
    // the exit too. `exec` makes the sleep the child itself, leaving no shell in between.
    EXPECT_TRUE(run(shell("exec sleep 60 >&-"), {}, {50ms}).error().is(std::errc::timed_out));
    EXPECT_TRUE(run(shell("exec yes"), {}, {20s, 1000}).error().is(std::errc::file_too_large));
    EXPECT_EQ(run(shell("kill -TERM $$"), {}, {20s})->status.signal, SIGTERM);
}

TEST(Run, AppliesEnvironmentDirectoryAndMemoryLimit) {
    // ${HOME-unset} gives "unset" if the variable is absent, not if it is empty. ulimit -v counts
    // in KiB, so 512 << 20 bytes show as 524288.
    Command command = shell("echo $ADDED ${HOME-unset} $(pwd) $(ulimit -v)");
    command.environment = {{"ADDED", "yes"}, {"HOME", std::nullopt}};
    command.working_dir = "/usr";
    command.max_address_space_bytes = 512 << 20;
    EXPECT_EQ(output_of(command), "yes unset /usr 524288\n");
}

TEST(ChildProcess, BoundChildDiesWithItsOwnerAndWithItsThread) {
    // The temporary owner is destroyed at the end of this statement, so the child must be gone by
    // the next one.
    const int pid = ChildProcess::spawn(shell("exec sleep 60"))->pid();
    EXPECT_FALSE(inspect_process(pid).value());

    std::optional<ChildProcess> child;
    // The owner object outlives the spawning thread here, and yet the child is killed once that
    // thread ends. Children meant to last must be spawned from a thread that lasts as well.
    std::jthread([&] {
        child.emplace(ChildProcess::spawn(shell("exec sleep 60")).value());
    }).join();
    EXPECT_EQ(child->wait_for(20s).value().value().signal, SIGKILL);
}

TEST(ProcessInfo, DescribesOneRunOfAProgram) {
    const ProcessInfo self = inspect_process(current_pid()).value().value();
    EXPECT_EQ(self.executable, executable_path().value());
    EXPECT_THAT(self.start_mark, testing::MatchesRegex("linux:[a-f0-9-]{36}:[0-9]+"));
    // A second look gives an equal description, so it can serve to recognise the same run later.
    EXPECT_EQ(inspect_process(current_pid()).value(), self);
}

TEST(DescriptorLimit, RisesToTheHardLimit) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Just the soft limit is lowered. The hard limit stays, since an unprivileged process could
    // not raise it again.
    const rlimit lowered{.rlim_cur = 64, .rlim_max = limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(descriptor_limit(), 64U);
    raise_descriptor_limit();
    EXPECT_EQ(descriptor_limit(), limit.rlim_max);
}

}  // namespace
}  // namespace talvine::platform

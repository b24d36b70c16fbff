#pragma once

#include <functional>

namespace talvine::test {

/// Runs `life` in a child process and kills it with SIGKILL as soon as `life` has returned, as
/// kill -9 or a power cut would: no destructor, no buffer flushed, no exit handler. The child
/// inherits the test's memory, and its failed expectations are printed as it meets them and fail
/// the test here. Whatever the parent has open on files the child writes must be closed first.
void run_until_killed(const std::function<void()>& life);

}  // namespace talvine::test

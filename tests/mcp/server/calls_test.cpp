/*
 * Runs tools through `RunningCalls` and watches when their bodies run and what they answer.
 * Answers come back through futures, while two semaphores hold a body at a known point so that a
 * test can act meanwhile. The tests cover the order within a gate, the independence of gates,
 * cancellation, and a body that throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <numeric>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <vector>

#include "mcp/server/running_calls.hpp"

namespace talvine::mcp {
namespace {

using namespace std::chrono_literals;

/// The threads of this process, as the kernel counts them.
int thread_count() {
    // `substr(8)` drops the eight characters of "Threads:", and `stoi` skips the blanks before the
    // number. Where there is no such file the loop finds nothing and the count is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return 0;
}

class Calls : public testing::Test {
protected:
    /// A rendering tool whose body is `body(cancel)`.
    template <class Body>
    static Tool rendering(Body body) {
        // The closure takes `body` by value, because the parameter is gone by the time the tool
        // runs.
        return {.gate = ToolGate::Render, .run = [body](ToolCall& call, const json::Value&) {
                    return call.render([&](engine::EngineState&, const CancelFlag& cancel) {
                        body(cancel);
                        return Result<ToolResult>(json_tool_result({}, "done"));
                    });
                }};
    }

    /// The text that the call will be answered with.
    std::future<std::string> start(int id, Tool tool) {
        // A promise can only be moved; the shared pointer lets the callback be copied. A second
        // answer to one call would make `set_value` throw.
        const auto answer = std::make_shared<std::promise<std::string>>();
        calls.start({.id = id,
                     .tool = tools.emplace_back(std::move(tool)),
                     .answer = [answer](ToolResult result) {
                         answer->set_value(result.content.at(0)["text"]);
                     }});
        return answer->get_future();
    }

    // Members are destroyed in reverse order, so `calls` goes first, while the server, the tools
    // and the semaphores still exist. A list keeps references to earlier tools valid as more are
    // added.
    McpServer server{{}, {}, {}};
    std::list<Tool> tools;
    std::binary_semaphore entered{0};
    std::binary_semaphore may_return{0};
    RunningCalls calls{server};
};

TEST_F(Calls, AGateServesInArrivalOrderHoweverSlowlyCallsReachIt) {
    std::string order;
    std::future<std::string> last;
    for (int id = 0; id < 5; ++id) {
        const auto run = [&order, id](ToolCall& call, const json::Value&) {
            // Call 0 sleeps 20 ms and call 4 not at all, so the calls reach the gate roughly in
            // reverse. The gate must go by the order of `start`.
            std::this_thread::sleep_for((4 - id) * 5ms);
            call.prepare_text([&] { order += std::to_string(id); });
            return json_tool_result({});
        };
        last = start(id, {.gate = ToolGate::Text, .run = run});
    }
    // Waiting for the last call is enough, since the gate serves it after the other four.
    last.wait();
    EXPECT_EQ(order, "01234");
}

TEST_F(Calls, ThousandsOfWaitingCallsPassTheirGateInOrderOnAFewThreads) {
    constexpr int kCalls = 2000;
    constexpr int kThreadBound = 64;
    // This call occupies the render gate until `may_return` is released. Acquiring `entered` makes
    // sure that it is inside before the others line up.
    auto first = start(0, rendering([this](const CancelFlag&) {
                           entered.release();
                           may_return.acquire();
                       }));
    entered.acquire();
    std::vector<int> order;
    int most_threads = 0;
    std::vector<std::future<std::string>> answers;
    for (int id = 1; id <= kCalls; ++id) {
        // The bodies write `order` and `most_threads` without a lock, which relies on the gate
        // admitting one body at a time.
        answers.push_back(start(id, rendering([&, id](const CancelFlag&) {
                                    order.push_back(id);
                                    most_threads = std::max(most_threads, thread_count());
                                })));
    }
    // Neither the other gate nor an ungated call waits behind that line.
    const auto save = [](ToolCall& call, const json::Value&) {
        call.prepare_text([] {});
        return json_tool_result({}, "saved");
    };
    const auto list = [](ToolCall&, const json::Value&) { return json_tool_result({}, "listed"); };
    // These `get` calls would block forever if either call had to wait behind the held render.
    EXPECT_EQ(start(kCalls + 1, {.gate = ToolGate::Text, .run = save}).get(), "saved");
    EXPECT_EQ(start(kCalls + 2, {.run = list}).get(), "listed");
    // Samples the threads while 2000 calls wait. It has to come before the release, after which
    // the bodies write the same variable.
    most_threads = thread_count();

    may_return.release();
    EXPECT_EQ(first.get(), "done");
    for (auto& answer : answers)
        EXPECT_EQ(answer.get(), "done");
    std::vector<int> arrival(kCalls);
    std::iota(arrival.begin(), arrival.end(), 1);
    EXPECT_EQ(order, arrival);
    EXPECT_LE(most_threads, kThreadBound);
}

TEST_F(Calls, ACancelledCallEndsAtOnceButItsBodyKeepsTheGate) {
    auto running = start(1, rendering([this](const CancelFlag& cancel) {
                             entered.release();
                             may_return.acquire();
                             EXPECT_TRUE(cancel.is_cancelled());
                         }));
    // Cancelled while still in line, so its body must never run.
    auto waiting = start(2, rendering([](const CancelFlag&) { ADD_FAILURE(); }));
    auto next = start(3, rendering([](const CancelFlag&) {}));
    // Without this wait, call 1 could be cancelled before its body started, and the test would not
    // see a body outliving its call.
    entered.acquire();
    calls.cancel(2);
    calls.cancel(1);
    // Both answers arrive while the first body is still blocked, so a cancelled call does not wait
    // for its body.
    EXPECT_EQ(waiting.get(), "Cancelled");
    EXPECT_EQ(running.get(), "Cancelled");
    // Call 3 is still held up, because the gate is freed when the body returns and not when its
    // call is answered.
    EXPECT_EQ(next.wait_for(50ms), std::future_status::timeout);
    may_return.release();
    EXPECT_EQ(next.get(), "done");
}

TEST_F(Calls, OtherCallsRunToTheirEndBesideARenderAndDespiteACancel) {
    auto render = start(1, rendering([this](const CancelFlag&) { may_return.acquire(); }));
    const auto run = [this](ToolCall& call, const json::Value&) {
        call.prepare_text([this] { entered.acquire(); });
        return json_tool_result({}, "saved");
    };
    auto save = start(2, {.gate = ToolGate::Text, .run = run});
    // The cancel may land before or during the text step; the answer must be "saved" in both
    // cases. The render is released only afterwards, which shows that the save did not wait for
    // it.
    calls.cancel(2);
    entered.release();
    EXPECT_EQ(save.get(), "saved");
    may_return.release();
    EXPECT_EQ(render.get(), "done");
}

TEST_F(Calls, ABodyThatThrowsEndsRenderingButNotTheServer) {
    const auto throws = [](const CancelFlag&) { throw std::runtime_error("broken"); };
    // Taking the first answer before starting the second call makes sure that the exception has
    // already happened. The second body is harmless, yet it is refused, and that refusal shows
    // that calls are still being answered.
    EXPECT_EQ(start(1, rendering(throws)).get(), "task panicked with message \"broken\"");
    EXPECT_EQ(start(2, rendering([](const CancelFlag&) {})).get(), "Render worker unavailable");
}

}  // namespace
}  // namespace talvine::mcp

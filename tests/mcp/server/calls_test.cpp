#include <gtest/gtest.h>

#include <future>
#include <semaphore>
#include <stdexcept>

#include "mcp/server/running_calls.hpp"

namespace talvine::mcp {
namespace {

using namespace std::chrono_literals;

class Calls : public testing::Test {
protected:
    /// A rendering tool whose body is `body(cancel)`.
    template <class Body>
    static Tool rendering(Body body) {
        return {.gate = ToolGate::Render, .run = [body](ToolCall& call, const json::Value&) {
                    return call.render([&](engine::EngineState&, const CancelFlag& cancel) {
                        body(cancel);
                        return Result<ToolResult>(json_tool_result({}, "done"));
                    });
                }};
    }

    /// The text that the call will be answered with.
    std::future<std::string> start(int id, Tool tool) {
        const auto answer = std::make_shared<std::promise<std::string>>();
        calls.start({.id = id,
                     .tool = tools.emplace_back(std::move(tool)),
                     .answer = [answer](ToolResult result) {
                         answer->set_value(result.content.at(0)["text"]);
                     }});
        return answer->get_future();
    }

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
            std::this_thread::sleep_for((4 - id) * 5ms);
            call.prepare_text([&] { order += std::to_string(id); });
            return json_tool_result({});
        };
        last = start(id, {.gate = ToolGate::Text, .run = run});
    }
    last.wait();
    EXPECT_EQ(order, "01234");
}

TEST_F(Calls, ACancelledCallEndsAtOnceButItsBodyKeepsTheGate) {
    auto running = start(1, rendering([this](const CancelFlag& cancel) {
                             entered.release();
                             may_return.acquire();
                             EXPECT_TRUE(cancel.is_cancelled());
                         }));
    auto waiting = start(2, rendering([](const CancelFlag&) { ADD_FAILURE(); }));
    auto next = start(3, rendering([](const CancelFlag&) {}));
    entered.acquire();
    calls.cancel(2);
    calls.cancel(1);
    EXPECT_EQ(waiting.get(), "Cancelled");
    EXPECT_EQ(running.get(), "Cancelled");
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
    calls.cancel(2);
    entered.release();
    EXPECT_EQ(save.get(), "saved");
    may_return.release();
    EXPECT_EQ(render.get(), "done");
}

TEST_F(Calls, ABodyThatThrowsEndsRenderingButNotTheServer) {
    const auto throws = [](const CancelFlag&) { throw std::runtime_error("broken"); };
    EXPECT_EQ(start(1, rendering(throws)).get(), "task panicked with message \"broken\"");
    EXPECT_EQ(start(2, rendering([](const CancelFlag&) {})).get(), "Render worker unavailable");
}

}  // namespace
}  // namespace talvine::mcp

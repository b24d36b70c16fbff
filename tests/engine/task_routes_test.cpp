#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/routes/router.hpp"
#include "engine/routes/routes.hpp"
#include "support/full_disk.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::engine::routes {
namespace {

using test::must;
using testing::HasSubstr;

/// An engine on one render permit that keeps its tasks in `dir`.
auto create_state(const test::TempDir& dir, std::uint64_t max_active = 8) {
    Config config;
    config.data_dir = dir.path();
    config.font_dir = test::font_assets_dir();
    config.allowed_origins = {"http://localhost"};
    config.concurrency = 1;
    config.max_active = max_active;
    return must(AppState::create(config));
}

TEST(TaskRoutes, FullDiskStillAnswersForWhatMemoryHolds) {
    const test::TempDir dir;
    const auto state = create_state(dir);
    {
        const auto manager = state->tasks.lock();
        for (const char* id : {"running", "waiting", "done"})
            must(manager->submit(id, 8));
        must(manager->start_processing("running"));
        must(manager->complete("done", dir.write("results/done.pdf", "%PDF"),
                               tasks::ResultKind::Pdf));
        // Stored as it is answered.
        EXPECT_TRUE(manager->status_json("done"));
    }
    const http::Request request;
    const auto answer = [&](Reply (*route)(const Call&), const char* id) {
        http::Response response = must(route({*state, request, id}));
        EXPECT_EQ(response.status, http::Status::Ok) << id;
        return response;
    };
    const auto body = [](const http::Response& response) {
        return std::get<std::string>(response.body);
    };

    const test::FullDisk full;
    // The stops could not be stored, yet the tasks have ended and say so.
    EXPECT_THAT(body(answer(cancel_task, "running")),
                HasSubstr(R"("task_stage":"failed","task_status":"failed")"));
    EXPECT_THAT(body(answer(cancel_task, "waiting")), HasSubstr(R"("task_status":"cancelled")"));
    EXPECT_THAT(body(answer(task_status, "done")), HasSubstr(R"("task_status":"completed")"));
    EXPECT_TRUE(std::holds_alternative<http::FileBody>(answer(task_result, "done").body));
}

TEST(TaskRoutes, CancellationsOfUnknownIdsAreBoundedAsTasksAre) {
    const test::TempDir dir;
    const auto state = create_state(dir, 2);
    const http::Request request;
    const auto cancel = [&](const char* id) {
        return test::outcome(cancel_task({*state, request, id}));
    };
    EXPECT_EQ(cancel("00000000-0000-4000-8000-000000000001"), "ok");
    EXPECT_EQ(cancel("00000000-0000-4000-8000-000000000002"), "ok");
    EXPECT_EQ(cancel("00000000-0000-4000-8000-000000000003"),
              "queue_full: 当前服务器队列已满，请稍后再试");
    // A known one is cancelled as before.
    EXPECT_EQ(cancel("00000000-0000-4000-8000-000000000001"), "ok");
}

/// A refusal for want of room costs neither the reading of the form nor its checks, and a client
/// that repeats a known submission is still answered as accepted.
TEST(TaskRoutes, FullQueueRefusesBeforeTheFormIsRead) {
    const test::TempDir dir;
    const auto state = create_state(dir, 1);
    const std::string known = "00000000-0000-4000-8000-000000000001";
    must(state->tasks.lock()->submit(known, 1));

    const auto submit = [&](std::string body, const std::string& id) {
        http::Request request{.method = "POST", .path = "/api/generate_handwriting"};
        request.headers.add("content-type", "application/x-www-form-urlencoded");
        if (!id.empty()) request.headers.add("x-talvine-task-id", id);
        request.body.bytes = std::move(body);
        const Reply reply = generate_handwriting({*state, request, ""});
        return reply ? std::get<std::string>(reply->body) : test::outcome(reply);
    };
    const std::string full = "queue_full: 当前服务器队列已满，请稍后再试";
    EXPECT_EQ(submit("text=%E4%B8%80&width=400&height=300", ""), full);
    EXPECT_EQ(submit("text=%E4%B8%80&font_size=big", ""), full);
    EXPECT_EQ(submit("text=%E4%B8%80", "00000000-0000-4000-8000-000000000002"), full);
    EXPECT_EQ(submit("font_size=big", known),
              R"({"status":"accepted","task_id":"00000000-0000-4000-8000-000000000001"})");
    EXPECT_EQ(submit("text=%E4%B8%80", "not an id"), "invalid_parameter: 任务 ID 无效");
    EXPECT_EQ(state->tasks.lock()->active_task_ids(), std::vector<std::string>{known});
}

/// While the task lock is taken the head cannot tell whether there is room: one submission goes to
/// its handler to find out, and those that come meanwhile wait for it as for one place in play.
TEST(TaskRoutes, TakenTaskLockLeavesRoomToOneHandler) {
    const test::TempDir dir;
    const auto state = create_state(dir, 1);
    must(state->tasks.lock()->submit("running", 1));
    http::Request request{.method = "POST", .path = "/api/generate_handwriting"};
    EXPECT_TRUE(refuse_submission_early(*state, request).queue_full);

    std::promise<void> taken;
    std::promise<void> done;
    const std::jthread holder([&] {
        const auto manager = state->tasks.lock();
        taken.set_value();
        done.get_future().wait();
    });
    taken.get_future().wait();
    const EarlySubmission early = refuse_submission_early(*state, request);
    done.set_value();
    EXPECT_FALSE(early.queue_full);
    EXPECT_EQ(early.free_places, 1U);
}

/// A poll that waits for nothing is answered from its head, byte for byte as its handler answers
/// it; one whose answer has to be stored first is left to the handler.
TEST(TaskRoutes, StatusPollIsAnsweredFromItsHeadAsItsHandlerAnswersIt) {
    const test::TempDir dir;
    const auto state = create_state(dir);
    const http::Service service = build_service(*state);
    must(state->tasks.lock()->submit("waiting", 8));
    const auto poll = [](const std::string& id) {
        http::Request request{.method = "GET", .path = "/api/generate_handwriting/task/" + id};
        request.headers.add("host", "localhost");
        request.headers.add("origin", "http://localhost");
        return request;
    };
    const auto written = [](const http::Response& response) {
        std::string text = std::to_string(static_cast<int>(response.status)) + "\n";
        for (const auto& [name, value] : response.headers)
            text += name + ": " + value + "\n";
        return text + std::get<std::string>(response.body);
    };
    for (const std::string id : {"waiting", "unknown", "%E4%B8%80"}) {
        const http::Request request = poll(id);
        // The handler's purge does the work of a tick, which would leave the poll to it.
        const std::string handled = written(service.handle(request));
        const http::Screening screened = service.screen(request);
        ASSERT_TRUE(screened.answer) << id;
        EXPECT_EQ(written(*screened.answer), handled) << id;
    }
    EXPECT_THAT(written(*service.screen(poll("waiting")).answer),
                HasSubstr("access-control-allow-origin: http://localhost"));

    must(state->tasks.lock()->fail("waiting", {"坏了", "encode_failed"}));
    EXPECT_FALSE(service.screen(poll("waiting")).answer);
    EXPECT_THAT(written(service.handle(poll("waiting"))), HasSubstr(R"("task_status":"failed")"));
    EXPECT_TRUE(service.screen(poll("waiting")).answer);

    // A lock held elsewhere leaves the poll to the handler, which may wait for it. Held for less
    // than a tick, so that a screen that waited for it would then answer.
    std::promise<void> held;
    std::promise<void> done;
    std::thread holder([&, released = done.get_future()] {
        const auto manager = state->tasks.lock();
        held.set_value();
        released.wait_for(std::chrono::milliseconds(300));
    });
    held.get_future().wait();
    const bool answered = service.screen(poll("waiting")).answer.has_value();
    done.set_value();
    holder.join();
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace talvine::engine::routes

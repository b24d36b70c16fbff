#include <gmock/gmock.h>

#include "engine/routes/routes.hpp"
#include "support/full_disk.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::engine::routes {
namespace {

using test::must;
using testing::HasSubstr;

TEST(TaskRoutes, FullDiskStillAnswersForWhatMemoryHolds) {
    const test::TempDir dir;
    Config config;
    config.data_dir = dir.path();
    config.font_dir = test::font_assets_dir();
    config.allowed_origins = {"http://localhost"};
    const auto state = must(AppState::create(config));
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
    Config config;
    config.data_dir = dir.path();
    config.font_dir = test::font_assets_dir();
    config.allowed_origins = {"http://localhost"};
    config.max_active = 2;
    const auto state = must(AppState::create(config));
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

}  // namespace
}  // namespace talvine::engine::routes

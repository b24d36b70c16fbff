#include <gmock/gmock.h>

#include <future>

#include "engine/render_job/job_fonts.hpp"
#include "engine/render_job/task_run.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::engine {
namespace {

using test::must;

class Jobs : public testing::Test {
protected:
    std::unique_ptr<AppState> create_state() const {
        Config config;
        config.data_dir = dir.path();
        config.font_dir = test::font_assets_dir();
        config.allowed_origins = {"http://localhost"};
        config.concurrency = 1;
        return must(AppState::create(config));
    }

    test::TempDir dir;
    std::unique_ptr<AppState> state = create_state();
};

TEST_F(Jobs, ExceptionFailsTheTaskAndLeavesNoFileOrTakenPermit) {
    std::promise<void> ended;
    std::shared_ptr<tasks::Subscription> subscription;
    {
        const auto manager = state->tasks.lock();
        const FormFields fields{{"text", "一"}, {"width", "600"}, {"height", "600"}};
        must(submit_and_run(*state, *manager, "a", {fields, {}}));
        // A listener runs on the job's thread, so it can throw from the middle of the job.
        subscription = manager->subscribe("a");
        subscription->listen([&ended, &task = *manager->find("a")] {
            if (!task.is_active()) return ended.set_value();
            if (task.pages_completed > 0) throw std::runtime_error("out of ink");
        });
    }
    ended.get_future().wait();

    const auto manager = state->tasks.lock();
    EXPECT_EQ(manager->find("a")->error_code, "worker_failed");
    EXPECT_EQ(test::outcome(manager->result("a")),
              "task_failed: The work ended unexpectedly: out of ink");
    EXPECT_TRUE(std::filesystem::is_empty(manager->results_dir()));
    EXPECT_TRUE(state->render_permits.try_enter());
}

TEST_F(Jobs, FourthNamedFontEmptiesTheCache) {
    const auto load = [&](std::size_t index) {
        return must(render_job::named_font(*state, state->fonts.at(index)));
    };
    const fonts::FontRef first = load(0);
    load(1);
    load(2);
    EXPECT_EQ(load(0), first);
    load(3);
    EXPECT_NE(load(0), first);
}

}  // namespace
}  // namespace talvine::engine

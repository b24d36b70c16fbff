#include <gmock/gmock.h>

#include <future>

#include "engine/render_job/job_fonts.hpp"
#include "engine/render_job/result_writer.hpp"
#include "engine/render_job/task_run.hpp"
#include "support/paths.hpp"
#include "support/render/sample_job.hpp"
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

TEST_F(Jobs, AResultThatItsFileCannotTakeIsAStorageFailure) {
    using tasks::ResultKind;
    const auto params = [](bool preview, bool pdf_save) {
        Parameters params;
        params.width = 400;
        params.height = 300;
        params.preview = preview;
        params.pdf_save = pdf_save;
        return params;
    };
    const std::vector<std::pair<ResultKind, Parameters>> kinds{
        {ResultKind::Zip, params(false, false)},
        {ResultKind::Pdf, params(false, true)},
        {ResultKind::Png, params(true, false)}};
    for (const auto& [kind, settings] : kinds) {
        const std::string id = std::string(tasks::format_of(kind).extension);
        const render::RenderJob job = test::sample_job("一", settings);
        const render_job::TaskContext task{*state, id, must(state->tasks.lock()->submit(id, 8))};
        must(state->tasks.lock()->start_processing(id));
        // A disk that takes nothing, as a full one.
        auto full = platform::File::create("/dev/full");
        ASSERT_TRUE(full);
        EXPECT_THAT(test::outcome(render_job::write_output(kind, *full, job, task)),
                    testing::StartsWith("storage_failed"))
            << id;
    }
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

/*
 * Runs render jobs against an AppState in a temporary folder and checks what the tasks, the
 * results folder and the caches hold afterwards. Most tests hand a form to submit_and_run and wait
 * while the job works on another thread; the storage test calls write_output directly. They take
 * the tasks' lock only briefly and never wait for a job while holding it, so that the job can use
 * the tasks too. The fsync below lets one test stop a job at the moment its result's folder is
 * synced.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/render/glyph/font_glyph.hpp"
#include "engine/render_job/job_fonts.hpp"
#include "engine/render_job/result_writer.hpp"
#include "engine/render_job/task_run.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

/// Holds a sync of a directory while `held` is set, as a slow disk would.
namespace stalled_sync {
// Guards both flags. The one condition variable carries news both ways: the syncing thread reports
// through reached that it has arrived, and the test lets it go on by clearing held.
std::mutex mutex;
std::condition_variable changed;
bool held = false;
bool reached = false;
}  // namespace stalled_sync

/// Every sync of this program passes here; a file's goes on at once.
extern "C" int fsync(int descriptor) {
    struct stat about {};
    if (::fstat(descriptor, &about) == 0 && S_ISDIR(about.st_mode)) {
        std::unique_lock lock(stalled_sync::mutex);
        if (stalled_sync::held) {
            stalled_sync::reached = true;
            stalled_sync::changed.notify_all();
            // The wait gives up the mutex, so the test can clear held meanwhile. The lock ends
            // with the block, before the real sync, which therefore never runs under it.
            stalled_sync::changed.wait(lock, [] { return !stalled_sync::held; });
        }
    }
    // This function stands in for the C library's, so it asks the system directly; a call to fsync
    // here would only come back to itself.
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

namespace talvine::engine {
namespace {

using test::must;
namespace fs = std::filesystem;

class Jobs : public testing::Test {
protected:
    std::unique_ptr<AppState> create_state() const {
        Config config;
        config.data_dir = dir.path();
        config.font_dir = test::font_assets_dir();
        config.allowed_origins = {"http://localhost"};
        // With a single permit, one that a failed job kept would make the later try_enter fail.
        config.concurrency = 1;
        return must(AppState::create(config));
    }

    // Must stay above state: create_state() reads its path, and members are destroyed in reverse
    // order, so the state goes before its folder does.
    test::TempDir dir;
    std::unique_ptr<AppState> state = create_state();
};

TEST_F(Jobs, ExceptionFailsTheTaskAndLeavesNoFileOrTakenPermit) {
    std::promise<void> ended;
    std::shared_ptr<tasks::Subscription> subscription;
    {
        // Held from the submission until the listener is in place, so that the job cannot change
        // its task unheard in between.
        const auto manager = state->tasks.lock();
        const FormFields fields{{"text", "一"}, {"width", "600"}, {"height", "600"}};
        must(submit_and_run(*state, *manager, "a", {fields, {}}));
        // A listener runs on the job's thread, so it can throw from the middle of the job.
        subscription = manager->subscribe("a");
        subscription->listen([&ended, &task = *manager->find("a")] {
            // This check has to come first: a failed task may still count a finished page, and a
            // second throw would leave the promise unset and the test waiting for good.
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

TEST_F(Jobs, PollsAndCancellationsAreAnsweredWhileAResultWaitsForTheDisk) {
    struct Case {
        std::string id;
        /// Asked under the tasks' lock while the folder's sync stalls; what it answered.
        std::function<std::string(tasks::TaskManager&)> ask;
        std::string_view answer;
        /// How the task ends once the disk goes on.
        std::string_view ending;
    };
    const std::vector<Case> cases = {
        {"poll",
         [](tasks::TaskManager& manager) { return manager.status_json("poll").value_or(""); },
         R"("task_status":"processing")", "completed"},
        // The run has put its file in place, and takes it away again.
        {"cancellation",
         [](tasks::TaskManager& manager) {
             must(manager.cancel("cancellation"));
             return manager.status_json("cancellation").value_or("");
         },
         R"("task_status":"cancelling")", "cancelled"},
    };
    for (const Case& c : cases) {
        {
            // Set before the job is submitted, or its sync could pass unheld; reached may still be
            // set from the case before.
            const std::scoped_lock lock(stalled_sync::mutex);
            stalled_sync::held = true;
            stalled_sync::reached = false;
        }
        const auto release = [] {
            const std::scoped_lock lock(stalled_sync::mutex);
            stalled_sync::held = false;
            stalled_sync::changed.notify_all();
        };
        {
            const FormFields fields{{"text", "一"}, {"width", "300"}, {"height", "300"}};
            must(submit_and_run(*state, *state->tasks.lock(), c.id, {fields, {}}));
        }
        {
            std::unique_lock lock(stalled_sync::mutex);
            stalled_sync::changed.wait(lock, [] { return stalled_sync::reached; });
        }
        // Asked on a thread of its own: if the stalled run held the tasks' lock, the question
        // would block, and only a wait with a time limit can tell.
        auto asked = std::async(std::launch::async, [&] { return c.ask(*state->tasks.lock()); });
        const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Comes before the checks, since get() would never return if the answer did wait for the
        // disk.
        release();
        EXPECT_TRUE(answered) << "a " << c.id << " waited for the disk";
        EXPECT_THAT(asked.get(), testing::HasSubstr(c.answer)) << c.id;

        const auto ended = [&] { return !state->tasks.lock()->find(c.id)->is_active(); };
        // Gives up after some 30 seconds, 3000 waits of 10 ms, and leaves the failure to the check
        // of the status.
        for (int wait = 0; wait < 3000 && !ended(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto manager = state->tasks.lock();
        EXPECT_EQ(manager->find(c.id)->task_status, c.ending) << c.id;
        const auto files = fs::directory_iterator(manager->results_dir());
        // Looks for this case's own file, because the result of the completed poll is still in the
        // folder during the cancellation.
        const bool kept = std::ranges::any_of(
            files, [&](const fs::directory_entry& file) { return file.path().stem() == c.id; });
        EXPECT_EQ(kept, c.ending == "completed") << c.id;
    }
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
        // Opening this device succeeds and writing to it fails for lack of space, so the failure
        // met below comes from writing the result.
        ASSERT_TRUE(full);
        EXPECT_THAT(test::outcome(render_job::write_output(kind, *full, job, task)),
                    testing::StartsWith("storage_failed"))
            << id;
    }
}

TEST_F(Jobs, NamedFontsAreParsedOnceWhileTheyFitTheCache) {
    const auto load = [&](const std::string& name) {
        return must(render_job::named_font(*state, name));
    };
    std::vector<fonts::FontRef> first;
    for (const std::string& name : state->fonts) {
        first.push_back(load(name));
    }
    // The fallbacks of a page and its own font, used in turns.
    for (int round = 0; round < 2; ++round) {
        // Goes through all the fonts before returning to the first, so a cache with room for just
        // the latest would have dropped each one by its next turn.
        for (std::size_t index = 0; index < state->fonts.size(); ++index) {
            EXPECT_EQ(load(state->fonts[index]), first[index]) << state->fonts[index];
        }
    }
}

// A font sent with a job is parsed for that job alone, so no glyph drawn from it is kept for jobs
// that cannot ask for it; its page is the one that the same font gives by name.
TEST_F(Jobs, AFontSentWithAJobLeavesNoGlyphsKeptAndWritesTheSamePage) {
    const auto page_of = [&](const std::string& id, UploadForm form) {
        must(submit_and_run(*state, *state->tasks.lock(), id, std::move(form)));
        const auto ended = [&] { return !state->tasks.lock()->find(id)->is_active(); };
        for (int wait = 0; wait < 3000 && !ended(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto manager = state->tasks.lock();
        EXPECT_EQ(manager->find(id)->task_status, "completed") << id;
        for (const fs::directory_entry& file : fs::directory_iterator(manager->results_dir())) {
            if (file.path().stem() == id) return platform::read_file(file.path()).value();
        }
        // No file was found. The test checks that the first page is not empty, so two missing
        // pages cannot pass as equal.
        return Bytes{};
    };
    const FormFields fields{{"text", "永和九年"},
                            {"width", "600"},
                            {"height", "600"},
                            {"seed", "3"},
                            {"preview", "true"}};
    // The second job names no font, so equal pages also depend on the first of state->fonts being
    // the one used by default.
    const Bytes font = platform::read_file(test::font_assets_dir() / state->fonts.front()).value();

    // A full cache pushes glyphs out as it takes others in, so that its count alone could stay.
    const auto kept = render::glyph::source::kept_glyphs();
    const Bytes sent = page_of("sent", {fields, {{"font_file", {.bytes = font}}}});
    EXPECT_EQ(render::glyph::source::kept_glyphs().count, kept.count);
    EXPECT_EQ(render::glyph::source::kept_glyphs().bytes, kept.bytes);
    EXPECT_FALSE(sent.empty());
    // Runs after the counts are compared, because glyphs of a named font may be kept and would
    // change them.
    EXPECT_EQ(page_of("named", {fields, {}}), sent);
}

}  // namespace
}  // namespace talvine::engine

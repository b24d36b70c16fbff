/*
 * Drives a task manager through submission, running, ending, expiry and restart, and checks what
 * it holds in memory, in its SQLite store and among its result files. The fixture's tests share a
 * temporary directory, a clock that stands still until a test moves it, and a manager opened on
 * both. Memory is read through the manager and the store through a second connection, so the two
 * can be told apart. Order matters: an ending waits in memory until a reply, a submission or a due
 * tick stores it. Crashes are played in a killed child process, and failing writes by triggers or
 * a full disk.
 */
#include "engine/tasks/task_manager.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/json/record.hpp"
#include "base/sqlite.hpp"
#include "support/full_disk.hpp"
#include "support/killed_child.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::engine::tasks {
namespace {

namespace fs = std::filesystem;
using test::must;
using test::outcome;
using testing::HasSubstr;
using testing::StartsWith;

constexpr double kLifetime = 100;
// Three places are few enough for a test to fill the queue with a handful of tasks. A test that
// needs more active tasks at once submits them with `kNoLimit` instead.
constexpr std::uint64_t kMaxActive = 3;
constexpr std::uint64_t kNoLimit = 100;

/// The value of a member of a flat JSON object, without its quotes.
std::string member(const std::string& json, const std::string& key) {
    // Skips the key, its two quotes and the colon, hence the 3. The key must be present in the
    // text.
    const std::size_t start = json.find('"' + key + "\":") + key.size() + 3;
    // The value ends at the first comma or closing brace, so it must hold neither itself, not even
    // inside a string.
    const std::size_t end = json.find_first_of(",}", start);
    std::string value = json.substr(start, end - start);
    // A string loses its quotes, so `"pending"` gives pending, while a number or null comes back
    // as it is written.
    return value.starts_with('"') ? value.substr(1, value.size() - 2) : value;
}

class Tasks : public testing::Test {
protected:
    Result<TaskManager> open() {
        // The clock reads the fixture's `now` at each call, so a test moves time for an open
        // manager just by assigning to `now`.
        return TaskManager::open(dir.path(), kLifetime, [this] { return now; });
    }

    // Submits under the limit of three, so a test can't start a task this way while three others
    // hold places.
    void start(const std::string& id) {
        must(manager->submit(id, kMaxActive));
        must(manager->start_processing(id));
    }

    // Writes the result's file before completing the task and returns its path, so that a test can
    // follow what becomes of the file.
    fs::path finish(const std::string& id) {
        start(id);
        const fs::path file = dir.write("results/" + id + ".pdf", "result");
        must(manager->complete(id, file, ResultKind::Pdf));
        return file;
    }

    /// "status/stage/message/progress".
    std::string summary(const std::string& id) const {
        // The task must be known to the manager, as the pointer that `find` returns is followed
        // unchecked.
        const Task& task = *manager->find(id);
        return task.task_status + "/" + task.task_stage + "/" + task.task_message + "/" +
               std::to_string(task.task_progress);
    }

    // A connection of the test's own beside the manager's. It sees what has been written to the
    // store, not what the manager still holds in memory.
    sqlite::Database database() { return must(sqlite::Database::open(dir / "tasks.sqlite3")); }

    test::TempDir dir;
    double now = 1000;
    /// Opens the store again, after the manager has stored what it holds.
    void reopen() {
        // `emplace` evaluates its argument before it destroys the old value. Without this reset
        // the new manager would read the store while the old one was still open and had not yet
        // stored what it holds.
        manager.reset();
        manager.emplace(must(open()));
    }

    /// Runs `life`, from a manager opened on the store as it is, in a process that is then killed
    /// with SIGKILL, and opens the store that it left, at `restart_at` when given. The life's clock
    /// is its own.
    void kill_after(const std::function<void()>& life, std::optional<double> restart_at = {}) {
        // The parent's manager must be gone before the child opens its own on the same store.
        manager.reset();
        test::run_until_killed([&] {
            manager.emplace(must(open()));
            life();
        });
        // What the life adds to `now` is lost with its process. A test whose life moved the clock
        // passes `restart_at` when the time of the restart matters to it.
        now = restart_at.value_or(now);
        manager.emplace(must(open()));
    }

    // Declared after `dir` and `now` because opening uses both: members are initialised in this
    // order and destroyed in the reverse one, so the manager also goes before its directory.
    std::optional<TaskManager> manager{must(open())};
};

// Progress only rises here: rendering starts at 5, pages add to it up to 90, exporting leaves it
// there, and 100 is kept for completion.
TEST_F(Tasks, ProgressCreepsUpAndHoldsUntilCompletion) {
    start("a");
    must(manager->begin_rendering("a"));
    EXPECT_EQ(summary("a"), "processing/rendering/正在生成手写图像/5");
    // The expected figures fit 7 plus 3 a page, held at 90: page 1 gives 10, page 27 gives 88, and
    // page 28 would give 91 but stays at 90.
    const std::pair<ProgressEvent, const char*> steps[] = {
        {PageDone{1}, "processing/rendering/已生成 1 页/10"},
        {PageDone{27}, "processing/rendering/已生成 27 页/88"},
        {PageDone{28}, "processing/rendering/已生成 28 页/90"},
        {Exporting{}, "processing/exporting/正在导出/90"},
    };
    for (const auto& [event, expected] : steps) {
        // Polled before and after: the reply follows each change.
        ASSERT_TRUE(manager->status_json("a"));
        must(manager->update_progress("a", event));
        EXPECT_EQ(summary("a"), expected);
        const std::string reply = *manager->status_json("a");
        // The reply is put back into the form of `summary`, so a reply left over from the poll
        // before the change would differ from the task.
        EXPECT_EQ(summary("a"),
                  fmt::format("processing/{}/{}/{}", member(reply, "task_stage"),
                              member(reply, "task_message"), member(reply, "task_progress")));
    }
    EXPECT_EQ(outcome(manager->result("a")), "task_running: 任务仍在运行");
    must(manager->complete("a", dir / "a.zip", ResultKind::Zip));
    EXPECT_EQ(summary("a"), "completed/completed/生成完成/100");
    // The name offered for download follows from the result's kind: the file itself is a.zip. No
    // such file was written, and neither the completion nor the result asks for it.
    EXPECT_EQ(must(manager->result("a")).task.filename, "images.zip");
}

/// Every ending is in the store as soon as it is answered, row for row as memory holds it, and
/// what a task went through on its way leaves the same rows.
TEST_F(Tasks, StoreHoldsEachEndingAsItIsAnswered) {
    const auto row = [&](const std::string& id) {
        return must(
            database().query_one<std::string>("SELECT metadata FROM tasks WHERE id=?1", {id}));
    };
    // The rows are compared as whole text, so the order of the members counts as well as their
    // values.
    const std::string nulls = R"("error_message":null,"error_code":null,)";
    // Written by the life: the store that a manager opens names no file, and loses those there.
    const fs::path zip = dir / "results/done.zip";
    struct Life {
        std::string id;
        std::string stored;
        std::function<void()> live;
    };
    // The lives run one after another on one clock that starts at 1000, which gives each
    // `updated_at`: `done` takes five steps and ends at 1005, `broken` one more for 1006,
    // `stopped` two for 1008 and `unstarted` one for 1009.
    const Life lives[] = {
        {"done",
         R"({"task_id":"done","task_status":"completed","task_stage":"completed",)"
         R"("task_message":"生成完成","task_progress":100,"pages_completed":2,)"
         R"("created_at":1000.0,"updated_at":1005.0,)" +
             nulls + R"("result_file":")" + zip.string() +
             R"(","content_type":"application/zip",)"
             R"("filename":"images.zip"})",
         [&] {
             must(manager->start_processing("done"));
             for (const ProgressEvent& event :
                  {ProgressEvent{Rendering{}}, {PageDone{1}}, {PageDone{2}}, {Exporting{}}}) {
                 // Time moves before each event, so the row's `updated_at` can match only if it is
                 // the time of the last change.
                 now += 1;
                 must(manager->update_progress("done", event));
             }
             now += 1;
             must(manager->complete("done", zip, ResultKind::Zip));
         }},
        {"broken",
         R"({"task_id":"broken","task_status":"failed","task_stage":"failed",)"
         R"("task_message":"坏了","task_progress":10,"pages_completed":1,)"
         R"("created_at":1000.0,"updated_at":1006.0,"error_message":"坏了",)"
         R"("error_code":"encode_failed","result_file":null,"content_type":null,)"
         R"("filename":null})",
         [&] {
             must(manager->start_processing("broken"));
             must(manager->begin_rendering("broken"));
             must(manager->update_progress("broken", PageDone{1}));
             now += 1;
             must(manager->fail("broken", {"坏了", "encode_failed"}));
         }},
        {"stopped",
         R"({"task_id":"stopped","task_status":"cancelled","task_stage":"cancelled",)"
         R"("task_message":"任务已取消","task_progress":5,"pages_completed":0,)"
         R"("created_at":1000.0,"updated_at":1008.0,"error_message":"任务已取消",)"
         R"("error_code":"cancelled","result_file":null,"content_type":null,)"
         R"("filename":null})",
         [&] {
             must(manager->start_processing("stopped"));
             must(manager->begin_rendering("stopped"));
             now += 1;
             must(manager->cancel("stopped"));
             now += 1;
             // A running task is only marked by `cancel`; the failure that its run reports ends
             // it. That is why this row has an error message, while that of `unstarted`, ended by
             // `cancel` itself, has null.
             must(manager->fail("stopped", {"任务已取消", "cancelled"}));
         }},
        {"unstarted",
         R"({"task_id":"unstarted","task_status":"cancelled","task_stage":"cancelled",)"
         R"("task_message":"任务已取消","task_progress":0,"pages_completed":0,)"
         R"("created_at":1000.0,"updated_at":1009.0,"error_message":null,)"
         R"("error_code":"cancelled","result_file":null,"content_type":null,)"
         R"("filename":null})",
         [&] {
             now += 1;
             must(manager->cancel("unstarted"));
         }},
    };
    kill_after([&] {
        dir.write("results/done.zip", "zip");
        // All are submitted before any life runs, so they share the `created_at` of 1000. Four
        // tasks are active at once here, one more than `kMaxActive` lets in.
        for (const Life& life : lives)
            must(manager->submit(life.id, kNoLimit));
        for (const Life& life : lives) {
            life.live();
            // What the reply tells is stored first.
            ASSERT_TRUE(manager->status_json(life.id));
            EXPECT_EQ(row(life.id), life.stored);
        }
    });
    // Read again after the kill and a new opening: loading a task that has ended must leave its
    // row as it was, to the byte.
    for (const Life& life : lives)
        EXPECT_EQ(row(life.id), life.stored);
}

/// Endings that nobody has asked about yet share the transaction of the next submission.
TEST_F(Tasks, EndingsWaitingForAnAnswerAreStoredWithTheNextSubmission) {
    const auto stored_status = [&](const std::string& id) {
        return member(
            must(database().query_one<std::string>("SELECT metadata FROM tasks WHERE id=?1", {id})),
            "task_status");
    };
    start("a");
    start("b");
    must(manager->fail("a", {"坏了", "encode_failed"}));
    must(manager->cancel("b"));
    // Still the row of the submission: neither the start nor the failure has been written, since
    // no reply has told of them.
    EXPECT_EQ(stored_status("a"), "pending");
    must(manager->submit("c", kMaxActive));
    EXPECT_EQ(stored_status("a"), "failed");
    // `b` was running, so what is stored for it is the request to stop, not yet an ending.
    EXPECT_EQ(stored_status("b"), "cancelling");
    EXPECT_EQ(stored_status("c"), "pending");
}

TEST_F(Tasks, RunningTaskStaysCancellingUntilItsRunEnds) {
    const CancelFlag flag = must(manager->submit("a", kMaxActive));
    must(manager->start_processing("a"));
    must(manager->cancel("a"));
    // Progress that arrives after the cancellation is accepted without an error but changes
    // nothing: the stage stays `cancelling` and the progress 0.
    must(manager->update_progress("a", PageDone{1}));
    EXPECT_TRUE(flag.is_cancelled());
    EXPECT_EQ(summary("a"), "cancelling/cancelling/正在停止任务/0");

    // The error that a run gets when it checks its flag, handed back as its failure. It turns
    // `cancelling` into `cancelled`.
    must(manager->fail("a", check_cancelled(flag).error()));
    // A second ending is no error, but the first one stands.
    must(manager->fail("a", {"too late", "worker_failed"}));
    EXPECT_EQ(summary("a"), "cancelled/cancelled/任务已取消/0");
    EXPECT_EQ(outcome(manager->result("a")), "cancelled: 任务已取消");
}

TEST_F(Tasks, QueueIsOrderedByTimeThenIdAndOnlyActiveTasksFillIt) {
    finish("done");
    must(manager->submit("c", kMaxActive));
    now += 0.5;
    must(manager->submit("b", kMaxActive));
    must(manager->submit("a", kMaxActive));
    // `c`, `b` and `a` fill the three places. `done` has ended and takes none, or `a` would have
    // been refused already.
    EXPECT_THAT(outcome(manager->submit("d", kMaxActive)), StartsWith("queue_full"));
    // Only `c`, queued half a second earlier, is ahead of `a`. `b` came at the same time, and the
    // tie goes to the smaller id.
    EXPECT_THAT(*manager->status_json("a"), HasSubstr(R"("queue_ahead_count":1,)"));

    must(manager->start_processing("c"));
    // With `c` running, `a` is the one task ahead of `b`. The three active tasks are the one
    // processing and the two pending.
    EXPECT_EQ(manager->status_json("b"),
              R"({"active_task_count":3,"created_at":1000.5,"error_code":null,)"
              R"("error_message":null,"pages_completed":0,"processing_count":1,)"
              R"("queue_ahead_count":1,"queue_pending_count":2,"status":"success","task_id":"b",)"
              R"("task_message":"任务排队中","task_progress":0,"task_stage":"queued",)"
              R"("task_status":"pending","updated_at":1000.5})");
}

TEST_F(Tasks, StatusReplyWritesAFailureAsJson) {
    now = 1000;
    start("a");
    // Two pages give 13. The failure below keeps both the pages and the progress that the task had
    // reached.
    must(manager->update_progress("a", PageDone{2}));
    now = 1001.25;
    // Quotes, a newline and a control character need escaping in JSON, while the Chinese text is
    // to pass through unchanged.
    must(manager->fail("a", CoreError{.message = "坏了 \"x\"\n\x01", .code = "render_failed"}));
    EXPECT_EQ(manager->status_json("a"),
              R"({"active_task_count":0,"created_at":1000.0,"error_code":"render_failed",)"
              R"("error_message":"坏了 \"x\"\n\u0001","pages_completed":2,"processing_count":0,)"
              R"("queue_ahead_count":0,"queue_pending_count":0,"status":"success","task_id":"a",)"
              R"("task_message":"坏了 \"x\"\n\u0001","task_progress":13,"task_stage":"failed",)"
              R"("task_status":"failed","updated_at":1001.25})");
}

TEST_F(Tasks, UploadGoesWhenATaskEndsUnstartedAndHoldsItsPlaceWhileARunHasIt) {
    // Held for the run until it starts: a cancellation, or shutdown, gives it back at once.
    for (const bool by_shutdown : {false, true}) {
        auto upload = std::make_shared<int>(1);
        // The upload is moved into the manager, which then is its only owner, so the weak pointer
        // expires at the moment the manager lets go.
        const std::weak_ptr<int> watched = upload;
        const std::string id = by_shutdown ? "shut" : "cancelled";
        must(manager->submit(id, kMaxActive, std::move(upload)));
        EXPECT_FALSE(watched.expired());
        must(by_shutdown ? manager->cancel_for_shutdown(id) : manager->cancel(id));
        EXPECT_TRUE(watched.expired()) << id;
    }

    // A run that ends its task before it lets go of the upload keeps the task's place.
    for (const std::string ending : {"completed", "failed"}) {
        auto upload = std::make_shared<int>(2);
        // The manager gets a copy, and the test's own pointer plays the run that still holds the
        // upload. With a limit of 1, one held place is enough to refuse the next task.
        must(manager->submit(ending, 1, upload));
        must(manager->start_processing(ending));
        must(ending == "failed" ? manager->fail(ending, {"坏了", "worker_failed"})
                                : manager->complete(ending, dir / "r.zip", ResultKind::Zip));
        const std::string next = "after " + ending;
        EXPECT_THAT(outcome(manager->submit(next, 1)), StartsWith("queue_full")) << ending;
        // The place is free only once the last owner is gone, which also shows that the manager
        // itself no longer holds the upload.
        upload.reset();
        must(manager->submit(next, 1));
        // Cancelled while pending, the task ends at once and leaves the only place free for the
        // next round.
        must(manager->cancel(next));
    }
}

/// The counts of a status reply as a walk over the tasks with these ids finds them.
std::string counts_by_walk(const TaskManager& manager, const std::vector<std::string>& ids,
                           const Task& task) {
    // Counts afresh from the tasks themselves, as a reference for the counts that the manager
    // reports.
    std::uint64_t pending = 0;
    std::uint64_t running = 0;
    std::uint64_t ahead = 0;
    for (const std::string& id : ids) {
        const Task* other = manager.find(id);
        if (other == nullptr) continue;
        pending += other->is_pending();
        running += other->is_running();
        // The queue's order: by time of creation, then by id. A `created_at` that is not a number
        // compares false both ways, so such a task is neither ahead of another nor behind one.
        const bool earlier =
            other->created_at < task.created_at ||
            (other->created_at == task.created_at && other->task_id < task.task_id);
        // Only a pending task has a place in the queue, so for any other the count ahead stays 0.
        ahead += task.is_pending() && other->is_pending() && earlier;
    }
    return fmt::format("{}/{}/{}", pending, running, ahead);
}

TEST_F(Tasks, StatusCountsFollowEveryChange) {
    const std::vector<std::string> ids = {"a", "b", "c", "d", "e", "f", "g", "n"};
    // The steps build on each other and must run in this order: each starts from the tasks that
    // the earlier ones left.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"queue three, two at once",
         [&] {
             must(manager->submit("c", kNoLimit));
             now += 1;
             must(manager->submit("b", kNoLimit));
             must(manager->submit("a", kNoLimit));
         }},
        {"start one", [&] { must(manager->start_processing("b")); }},
        {"cancel a pending one", [&] { must(manager->cancel("a")); }},
        {"cancel a running one", [&] { must(manager->cancel("b")); }},
        {"its run ends",
         [&] {
             must(manager->fail("b", {"停止", "cancelled"}));
         }},
        {"start a cancelled one", [&] { must(manager->start_processing("a")); }},
        {"complete a pending one",
         [&] { must(manager->complete("c", dir / "c", ResultKind::Png)); }},
        {"queue two more",
         [&] {
             must(manager->submit("e", kNoLimit));
             must(manager->submit("d", kNoLimit));
         }},
        {"fail a pending one",
         [&] {
             must(manager->fail("d", {"坏了", "worker_failed"}));
         }},
        {"expire the finished ones",
         [&] {
             now += kLifetime + 1;
             manager->purge_expired();
         }},
        {"restart", [&] { reopen(); }},
        {"queue at a time that is not a number",
         [&] {
             must(manager->submit("g", kNoLimit));
             // The clock gives a NaN for this one submission and is then set back, so `g` and `f`
             // share a time with `n` between them.
             const double before = std::exchange(now, std::nan(""));
             must(manager->submit("n", kNoLimit));
             now = before;
             must(manager->submit("f", kNoLimit));
         }},
    };
    for (const auto& [step, run] : steps) {
        run();
        for (const std::string& id : ids) {
            const auto status = manager->status(id);
            // Ids not yet submitted, or already expired, have no status and are passed over.
            if (!status) continue;
            EXPECT_EQ(fmt::format("{}/{}/{}", status->pending_count, status->running_count,
                                  status->queue_ahead_count),
                      counts_by_walk(*manager, ids, status->task()))
                << step << ", " << id;
        }
    }
    EXPECT_FALSE(manager->find("c"));
    // `f` has the same time as `g` and the smaller id, so it is ahead. `n` is not counted, and `e`
    // was ended by the restart.
    EXPECT_EQ(manager->status("g")->queue_ahead_count, 1);
}

TEST_F(Tasks, ExpiryCountsFromTheLastChangeAlsoAfterARestart) {
    const fs::path file = finish("done");
    now += kLifetime / 2;
    // The task ended at 1000, and this late failure at 1050 counts as its last change, so its
    // lifetime now runs to 1150.
    must(manager->fail("done", {"迟到", "worker_failed"}));

    now += kLifetime / 2 + 1;
    manager->purge_expired();
    // It is 1101, later than 100 seconds after the completion but only 51 after the last change.
    EXPECT_TRUE(manager->find("done") && fs::exists(file));
    reopen();
    EXPECT_TRUE(manager->find("done"));
    now += kLifetime / 2;
    manager->purge_expired();
    // At 1151 the task is 101 seconds past its last change. Had the restart at 1101 counted as a
    // change, it would still be here.
    EXPECT_FALSE(manager->find("done") || fs::exists(file));
}

TEST_F(Tasks, ShutdownAlsoCancelsWhatIsSubmittedAfterIt) {
    start("running");
    must(manager->submit("waiting", kMaxActive));
    manager->stop_all();
    // Once everything is stopped, a submission is still accepted, but its flag is set from the
    // start and the task ends without a run.
    EXPECT_TRUE(must(manager->submit("late", kMaxActive)).is_cancelled());
    EXPECT_EQ(summary("running"), "cancelling/cancelling/服务关闭，任务已取消/0");
    EXPECT_EQ(summary("waiting"), "cancelled/cancelled/服务关闭，任务已取消/0");
    EXPECT_EQ(summary("late"), summary("waiting"));
}

TEST_F(Tasks, ExpiryWaitsForTheLifetimeAndForDownloads) {
    const fs::path served = finish("served");
    // The record outlives its file: with the manager open, a missing file does not end the task's
    // stay before its lifetime does.
    fs::remove(finish("deleted by hand"));
    start("running");
    auto download = must(manager->result("served"));

    now += kLifetime;
    manager->purge_expired();
    // At exactly the lifetime the task is still there; it expires only when more than 100 seconds
    // have passed.
    EXPECT_TRUE(manager->find("deleted by hand"));
    now += 0.001;
    manager->purge_expired();
    EXPECT_FALSE(manager->find("deleted by hand"));
    // Just as old as the other, but the lease of the download holds it back.
    EXPECT_TRUE(fs::exists(served));

    download.lease.reset();
    // No purge runs between giving up the lease and this call: asking for the result is itself
    // enough to remove the expired task, its file and its row.
    EXPECT_EQ(outcome(manager->result("served")), "task_not_found: 任务不存在");
    EXPECT_FALSE(fs::exists(served));
    EXPECT_EQ(must(database().query_all<std::string>("SELECT id FROM tasks")),
              std::vector<std::string>{"running"});
}

/// A poll is answered at once only when the purge and the reply have nothing to write or delete,
/// and then as `status_json` answers it.
TEST_F(Tasks, PollIsAnsweredAtOnceOnlyWhenNothingWaitsForTheDisk) {
    const auto at_once = [&](const std::string& id) -> std::optional<std::string> {
        const auto poll = manager->poll_at_once(id);
        // No answer at all means that the poll has to wait for the disk; an answer without a
        // status means that the task is unknown.
        if (!poll) return std::nullopt;
        return poll->status ? status_json(*poll->status) : "none";
    };
    const auto answered_as_status = [&](const std::string& id) {
        // Asked before `status_json`, which may store a waiting ending and so make possible an
        // answer that was not possible before.
        const std::optional<std::string> answer = at_once(id);
        ASSERT_TRUE(answer) << id;
        EXPECT_EQ(*answer, manager->status_json(id).value_or("none")) << id;
    };
    start("running");
    must(manager->submit("waiting", kMaxActive));
    finish("leased");
    auto download = must(manager->result("leased"));
    finish("old");
    answered_as_status("running");
    answered_as_status("waiting");
    answered_as_status("unknown");

    // An ending is stored before it is told.
    must(manager->fail("running", {"坏了", "encode_failed"}));
    EXPECT_FALSE(at_once("running"));
    // An ending that waits to be stored holds up only the polls of its own task.
    answered_as_status("waiting");
    ASSERT_TRUE(manager->status_json("running"));
    answered_as_status("running");

    // The work of a tick.
    now += TaskManager::kStoreTickSeconds;
    // A due tick holds up polls of every task, even one that has not changed, until
    // `purge_expired` has done its work.
    EXPECT_FALSE(at_once("waiting"));
    manager->purge_expired();
    answered_as_status("waiting");

    // A task that expires between ticks; one that a download holds back waits for nobody.
    now += kLifetime - TaskManager::kStoreTickSeconds - 0.001;
    manager->purge_expired();
    // Brings the clock from 1099.999 to 1100.001, just past the lifetime of what ended at 1000,
    // while the next tick is not yet due.
    now += 0.002;
    EXPECT_FALSE(at_once("unknown"));
    manager->purge_expired();
    EXPECT_FALSE(manager->find("old"));
    EXPECT_TRUE(manager->find("leased"));
    answered_as_status("leased");
    answered_as_status("old");
}

/// Makes every write of the task store fail as a full disk would, until `free_the_disk`.
void fill_the_disk(sqlite::Database& database) {
    // The triggers belong to the database rather than to this connection, so they refuse the
    // manager's writes too, and their text becomes the error that the tests expect. Reads still
    // work.
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        must(database.execute_batch(
            fmt::format("CREATE TRIGGER full_{0} BEFORE {0} ON tasks "
                        "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;",
                        event)));
    }
}

void free_the_disk(sqlite::Database& database) {
    must(database.execute_batch(
        "DROP TRIGGER full_INSERT; DROP TRIGGER full_UPDATE; DROP TRIGGER full_DELETE;"));
}

TEST_F(Tasks, ChangeThatCannotBeStoredStillEndsTheTaskAndIsStoredLater) {
    const std::string full = "storage_failed: database or disk is full";
    const std::string failed = "failed/failed/database or disk is full/";
    struct Case {
        std::string id;
        bool started;
        std::function<Result<>()> change;
        std::string ending;
    };
    // What cannot be stored becomes a failure with the store's error, unless the task has already
    // failed or been cancelled: such an ending stays in memory as it is.
    const std::vector<Case> cases = {
        {"complete", true,
         [&] {
             dir.write("results/complete.zip", "zip");
             return manager->complete("complete", dir / "results/complete.zip", ResultKind::Zip);
         },
         failed + "0"},
        // An ending is kept as it is.
        {"fail", true,
         [&] {
             return manager->fail("fail", {"坏了", "encode_failed"});
         },
         "failed/failed/坏了/0"},
        {"cancel waiting", false, [&] { return manager->cancel("cancel waiting"); },
         "cancelled/cancelled/任务已取消/0"},
        {"cancel running", true, [&] { return manager->cancel("cancel running"); }, failed + "0"},
    };
    std::map<std::string, CancelFlag> flags;
    std::map<std::string, int> wakes;
    std::vector<std::shared_ptr<Subscription>> subscriptions;
    for (const Case& item : cases) {
        flags.emplace(item.id, must(manager->submit(item.id, kNoLimit)));
        if (item.started) must(manager->start_processing(item.id));
        subscriptions.push_back(manager->subscribe(item.id));
        // The id is captured by copy and the counters by reference, so each listener counts the
        // wakes of its own task.
        subscriptions.back()->listen([&wakes, id = item.id] { ++wakes[id]; });
    }

    sqlite::Database store = database();
    // Only now, because the submissions above have to reach the store.
    fill_the_disk(store);
    for (const Case& item : cases) {
        // The store is written, and refuses, when the change is answered.
        must(item.change());
        // The part of the summary before its first slash: `failed` or `cancelled`.
        const std::string status = item.ending.substr(0, item.ending.find('/'));
        EXPECT_EQ(member(manager->status_json(item.id).value_or(""), "task_status"), status)
            << item.id;
        EXPECT_EQ(summary(item.id), item.ending) << item.id;
        // The flag is set in each case, so a run that is still at work learns that its task is
        // over.
        EXPECT_TRUE(flags.at(item.id).is_cancelled()) << item.id;
        EXPECT_GE(wakes[item.id], 1) << item.id;
    }
    // No task names the result that could not be stored.
    EXPECT_FALSE(fs::exists(dir / "results/complete.zip"));
    EXPECT_FALSE(manager->find("complete")->result_file);
    EXPECT_EQ(manager->find("cancel running")->error_code, "storage_failed");
    // Not `queue_full`: none of them holds a place any longer.
    EXPECT_EQ(outcome(manager->submit("new", kMaxActive)), full);
    EXPECT_FALSE(manager->find("new"));

    // The cleanup tick writes what memory holds as soon as the store takes it.
    free_the_disk(store);
    now += TaskManager::kStoreTickSeconds;
    manager->purge_expired();
    reopen();
    for (const Case& item : cases) {
        EXPECT_EQ(summary(item.id), item.ending) << item.id;
    }
}

/// Makes the store refuse every write of the task with this id, as it may refuse one record alone.
void refuse_writes_of(sqlite::Database& database, const std::string& id) {
    // Refusing INSERT is enough, since the manager writes a changed task through INSERT as well.
    // The id becomes part of the trigger's name, unquoted, so it has to be a plain word.
    must(database.execute_batch(
        fmt::format("CREATE TRIGGER refuse_{0} BEFORE INSERT ON tasks WHEN NEW.id='{0}' "
                    "BEGIN SELECT RAISE(FAIL, 'refused'); END;",
                    id)));
}

/// Endings that wait to be stored together are each stored alone when the store refuses one, and
/// a submission that it refuses takes none of them with it.
TEST_F(Tasks, RecordThatTheStoreRefusesEndsOnlyItsOwnTask) {
    const auto complete = [&](const std::string& id) {
        const fs::path file = dir.write("results/" + id + ".zip", "zip");
        must(manager->complete(id, file, ResultKind::Zip));
        return file;
    };
    // Both wait to be stored with the next submission.
    start("kept");
    start("refused");
    const fs::path kept = complete("kept");
    const fs::path refused = complete("refused");
    sqlite::Database store = database();
    refuse_writes_of(store, "refused");
    refuse_writes_of(store, "new");
    // `new` is refused for its own record, and the two endings that waited to share its
    // transaction are then judged one by one.
    EXPECT_EQ(outcome(manager->submit("new", kMaxActive)), "storage_failed: refused");

    EXPECT_FALSE(manager->find("new"));
    EXPECT_EQ(summary("kept"), "completed/completed/生成完成/100");
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_THAT(
        must(database().query_one<std::string>("SELECT metadata FROM tasks WHERE id='kept'")),
        HasSubstr(R"("task_status":"completed")"));
    // No task names the result of a completion that could not be stored.
    EXPECT_EQ(summary("refused"), "failed/failed/refused/0");
    EXPECT_FALSE(fs::exists(refused));
}

TEST_F(Tasks, CancellationsBeforeTheirSubmissionsAreBounded) {
    constexpr std::uint64_t kWaiting = 2;
    must(manager->cancel_before_submission("a", kWaiting));
    // Both places for tasks cancelled ahead of their submission are now taken, so `c` below is
    // refused and not remembered.
    must(manager->cancel_before_submission("b", kWaiting));
    EXPECT_EQ(summary("a"), "cancelled/cancelled/任务已取消/0");
    EXPECT_EQ(outcome(manager->cancel_before_submission("c", kWaiting)),
              "queue_full: 当前服务器队列已满，请稍后再试");
    EXPECT_FALSE(manager->find("c"));
    // Tasks are not held back by them.
    must(manager->submit("d", kWaiting));

    // Once its submission has come, or it has expired, a cancelled task waits no longer.
    EXPECT_TRUE(manager->meet_submission("a"));
    EXPECT_FALSE(manager->meet_submission("c"));
    must(manager->cancel_before_submission("c", kWaiting));
    now += kLifetime + 1;
    // `b` and `c` have expired, and the call finds this out itself, with no purge before it. That
    // leaves room for both `e` and `f`.
    must(manager->cancel_before_submission("e", kWaiting));
    must(manager->cancel_before_submission("f", kWaiting));
}

/// A restart fails a running task whatever its progress, so its progress waits for the tick, and
/// only its ending needs the store.
TEST_F(Tasks, ProgressIsStoredAtTheTickAndAFullDiskFailsTheEnding) {
    const auto stored = [&] {
        return must(database().query_one<std::string>("SELECT metadata FROM tasks WHERE id='a'"));
    };
    kill_after([&] {
        const CancelFlag flag = must(manager->submit("a", kNoLimit));
        must(manager->start_processing("a"));
        must(manager->begin_rendering("a"));
        must(manager->update_progress("a", PageDone{1}));
        EXPECT_THAT(stored(), HasSubstr(R"("task_status":"pending")"));
        manager->purge_expired();
        // The purge ran, but no tick was due yet, so the row still shows the submission.
        EXPECT_THAT(stored(), HasSubstr(R"("task_status":"pending")"));
        now += TaskManager::kStoreTickSeconds;
        manager->purge_expired();
        EXPECT_THAT(stored(), HasSubstr(R"("task_message":"已生成 1 页","task_progress":10,)"));

        sqlite::Database store = database();
        fill_the_disk(store);
        must(manager->update_progress("a", PageDone{2}));
        now += TaskManager::kStoreTickSeconds;
        manager->purge_expired();
        // Progress that cannot be stored is no reason to stop the run: the task goes on and memory
        // holds the newer figure.
        EXPECT_FALSE(flag.is_cancelled());
        EXPECT_EQ(summary("a"), "processing/rendering/已生成 2 页/13");
        // The ending is refused when its result is asked for.
        must(manager->complete("a", dir / "a.zip", ResultKind::Zip));
        EXPECT_EQ(outcome(manager->result("a")), "task_failed: database or disk is full");
        EXPECT_EQ(summary("a"), "failed/failed/database or disk is full/13");
        EXPECT_TRUE(flag.is_cancelled());

        free_the_disk(store);
        now += TaskManager::kStoreTickSeconds;
        manager->purge_expired();
    });
    // The process was killed, so no orderly close stored this. The row comes from the last tick,
    // after the disk had room again.
    EXPECT_EQ(summary("a"), "failed/failed/database or disk is full/13");
}

TEST_F(Tasks, FullDiskStillAnswersForWhatMemoryHolds) {
    const fs::path expired = finish("expired");
    now += kLifetime / 2;
    const fs::path kept = finish("kept");
    start("running");
    must(manager->submit("waiting", kMaxActive));
    // It is now 1101: `expired` ended 101 seconds ago and is past its lifetime, while `kept` ended
    // 51 seconds ago.
    now += kLifetime / 2 + 1;
    {
        const test::FullDisk full;
        // The row of the expired task cannot be deleted, but the task is gone all the same.
        EXPECT_EQ(outcome(manager->result("expired")), "task_not_found: 任务不存在");
        EXPECT_EQ(must(manager->result("kept")).task.result_file, kept);
        EXPECT_THAT(manager->status_json("kept"), testing::Optional(HasSubstr("completed")));
        // The expired task's file is deleted although its row cannot be.
        EXPECT_FALSE(manager->status("expired") || fs::exists(expired));

        // Stored, and refused, as they are answered.
        for (const char* id : {"running", "waiting"}) {
            must(manager->cancel(id));
            EXPECT_TRUE(manager->status_json(id));
        }
        // The cancellation of a running task is not yet an ending, so the refused write turns it
        // into a failure. The waiting task was ended by its cancellation and keeps that.
        EXPECT_EQ(manager->find("running")->error_code, "storage_failed");
        EXPECT_EQ(summary("waiting"), "cancelled/cancelled/任务已取消/0");
    }
    const std::string rows = "SELECT id FROM tasks ORDER BY id";
    using Ids = std::vector<std::string>;
    // The row of `expired` is still there, though the manager no longer knows the task.
    EXPECT_EQ(must(database().query_all<std::string>(rows)),
              (Ids{"expired", "kept", "running", "waiting"}));

    // With room again, the next tick's purge deletes the row, and stores what memory holds.
    now += TaskManager::kStoreTickSeconds;
    manager->purge_expired();
    EXPECT_EQ(must(database().query_all<std::string>(rows)), (Ids{"kept", "running", "waiting"}));
    const std::string running = summary("running");
    reopen();
    EXPECT_EQ(summary("running"), running);
    EXPECT_EQ(summary("waiting"), "cancelled/cancelled/任务已取消/0");
}

TEST_F(Tasks, RestartFailsActiveTasksAndSweepsStrayFiles) {
    const fs::path kept = dir / "results/done.pdf";
    const fs::path stray = dir / "results/cut.partial";
    // The sweep takes stray files that lie directly in the results directory; what is inside a
    // folder stays, through each opening of the store.
    const fs::path nested = dir.write("results/folder/file", "");
    kill_after(
        [&] {
            dir.write("results/cut.partial", "");
            finish("done");
            fs::remove(finish("lost"));
            start("cut");
            must(manager->update_progress("cut", PageDone{3}));
            // A tick is needed to bring the three pages into the store; without it the restart
            // would find the row as it was submitted.
            now += TaskManager::kStoreTickSeconds;
            manager->purge_expired();
        },
        now + TaskManager::kStoreTickSeconds);
    // The restart marks the task as interrupted at its own time, 1001, but keeps the message and
    // progress last stored: three pages give 16.
    EXPECT_EQ(must(database().query_one<std::string>("SELECT metadata FROM tasks WHERE id='cut'")),
              R"({"task_id":"cut","task_status":"failed","task_stage":"interrupted",)"
              R"("task_message":"已生成 3 页","task_progress":16,"pages_completed":3,)"
              R"("created_at":1000.0,"updated_at":1001.0,)"
              R"("error_message":"服务重启，任务已中断，请重新生成","error_code":"interrupted",)"
              R"("result_file":null,"content_type":null,"filename":null})");
    EXPECT_TRUE(fs::exists(kept) && fs::exists(nested));
    EXPECT_FALSE(fs::exists(stray));
    // A power cut can leave a completed task without its file: it failed as the cut ones did.
    EXPECT_EQ(summary("lost"), "failed/interrupted/生成完成/100");
    EXPECT_EQ(outcome(manager->result("lost")), "task_failed: 服务重启，任务已中断，请重新生成");
    EXPECT_EQ(summary("done"), "completed/completed/生成完成/100");
}

TEST(TaskRecord, IsStoredAsTheRecordWriterWritesIt) {
    const Task plain{.task_id = "0f8fad5bd9cb469fa16570867728950e",
                     .task_status = "pending",
                     .task_stage = "queued",
                     .task_message = "任务排队中",
                     .created_at = 1767000000.0,
                     .updated_at = 1767000000.125};
    Task ended = plain;
    ended.task_status = ended.task_stage = "completed";
    ended.task_message = "生成完成";
    ended.task_progress = 100;
    // The largest 64-bit value: a writer that passed it through a double would lose its last
    // digits.
    ended.pages_completed = UINT64_MAX;
    ended.updated_at = 1e-7;
    ended.result_file = "/数据/results/a \"b\".pdf";
    ended.content_type = "application/pdf";
    ended.filename = "images.pdf";
    Task odd = plain;
    // Holds characters that JSON must escape next to ones that it may leave alone, such as the
    // slash, 0x7f and U+2028, where two writers could easily differ.
    odd.task_message = "坏了 \"x\"\\\n\t\x01\x1f\x7f/\u2028";
    // Begins with bytes that occur in no UTF-8 text and breaks off inside a character, so both
    // writers must treat invalid text alike.
    odd.error_message = std::string("\xff\xfe 不是 UTF-8 \xe4\xbd", 17);
    // An empty code is not the same as none, which is written as null.
    odd.error_code = "";
    odd.created_at = -0.0;
    // JSON has no form for a NaN, so the two writers have to agree on what to put in its place.
    odd.updated_at = std::nan("");
    odd.task_progress = 255;
    for (const Task& task : {plain, ended, odd}) {
        EXPECT_EQ(record_text(task), json::to_text(task)) << task.task_message;
    }
}

TEST_F(Tasks, RowsOfOtherVersionsLoadAndDamagedOnesStopTheStart) {
    // An unknown member, an unknown status and a missing page count still load. A progress of 300,
    // text after the object or a missing progress does not.
    const std::pair<std::string, const char*> cases[] = {
        {R"("task_progress":5,"later":[1]})", "ok"},
        {R"("task_progress":300})", "storage_failed"},
        {R"("task_progress":5} {})", "storage_failed"},
        {R"("pages_completed":1})", "storage_failed"},
    };
    for (const auto& [ending, expected] : cases) {
        // The row is left open here, and each case's ending supplies the last members and the
        // closing brace.
        const std::string row = R"({"task_id":"a","task_status":"paused","task_stage":"",)"
                                R"("task_message":"","created_at":999,"updated_at":999,)" +
                                ending;
        // Replaces the row of the case before, so that each opening meets one row alone.
        must(database().execute("REPLACE INTO tasks VALUES('a',?)", {row}));
        EXPECT_THAT(outcome(open()), StartsWith(expected)) << ending;
    }
}

}  // namespace
}  // namespace talvine::engine::tasks

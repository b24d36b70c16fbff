/*
 * Checks the pool's limit on threads, the order of its queue and the end of idle threads. The
 * first two tests put the pool in an inner scope, whose end waits for the jobs, so the results are
 * read when no job can still change them.
 */
#include "engine/http/blocking_pool.hpp"

#include <gmock/gmock.h>

#include <atomic>
#include <latch>

namespace talvine::engine::http {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kThreads = 3;
constexpr int kJobs = 12;

TEST(BlockingPool, RunsNoMoreJobsAtOnceThanItHasThreads) {
    std::atomic<int> running = 0;
    std::atomic<int> most_running = 0;
    std::latch release(1);
    {
        BlockingPool pool(kThreads);
        for (int job = 0; job < kJobs; ++job) {
            pool.spawn([&] {
                const int now = ++running;
                // A plain load and store would let a job that read before another's store lower it.
                int most = most_running.load();
                // A failed exchange loads the current value into `most`, so the loop ends once the
                // stored maximum is at least `now`.
                while (most < now && !most_running.compare_exchange_weak(most, now)) {
                }
                release.wait();
                --running;
            });
        }
        EXPECT_EQ(pool.thread_count(), kThreads);
        while (running < static_cast<int>(kThreads)) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(20ms);  // Time for a job too many to start.
        // Must come before the pool is destroyed, which would otherwise wait forever for jobs held
        // at the latch.
        release.count_down();
    }  // Waits for every job.
    EXPECT_EQ(most_running, static_cast<int>(kThreads));
}

TEST(BlockingPool, QueuedJobsRunInTheOrderTheyCame) {
    std::vector<int> started;
    {
        // With a single thread the jobs cannot overlap, so the vector needs no lock.
        BlockingPool pool(1);
        for (int job = 0; job < kJobs; ++job) {
            pool.spawn([&, job] { started.push_back(job); });
        }
    }
    ASSERT_EQ(started.size(), std::size_t{kJobs});
    EXPECT_TRUE(std::ranges::is_sorted(started));
}

TEST(BlockingPool, IdleThreadsEndAndComeBackWhenNeeded) {
    BlockingPool pool(kThreads, 20ms);
    // The second round starts from a pool with no threads left, so it shows that new ones are
    // made.
    for (int round = 0; round < 2; ++round) {
        std::latch done(kJobs);
        for (int job = 0; job < kJobs; ++job) {
            pool.spawn([&] { done.count_down(); });
        }
        done.wait();
        EXPECT_GE(pool.thread_count(), 1U);
        // Looks every 10 ms for about 5 seconds, well beyond the 20 ms after which an idle thread
        // ends.
        for (int waited = 0; pool.thread_count() > 0 && waited < 500; ++waited) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(pool.thread_count(), 0U) << "round " << round;
    }
}

}  // namespace
}  // namespace talvine::engine::http

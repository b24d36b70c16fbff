/*
 * Checks that a gate serves its line in order of arrival: by the moment of line_up, not of wait,
 * and ahead of try_enter callers who never lined up.
 */
#include "base/gate.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace talvine {
namespace {

using namespace std::chrono_literals;

TEST(Gate, AdmitsInArrivalOrderWhicheverThreadWaitsFirst) {
    Gate gate;
    std::vector<Gate::Ticket> tickets;
    for (int i = 0; i < 5; ++i) {
        tickets.push_back(gate.line_up());
    }
    std::vector<int> order;
    std::vector<std::jthread> threads;
    // Threads start in reverse, so the last in line tends to wait first.
    for (int i = 4; i >= 0; --i) {
        threads.emplace_back([&order, i, ticket = std::move(tickets[i])]() mutable {
            ticket.wait();
            order.push_back(i);
            ticket.release();
        });
    }
    // Destroying a jthread joins it, so the order is complete before it is read.
    threads.clear();
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 4}));
}

TEST(Gate, FreedPermitGoesToAWaiterRatherThanANewcomer) {
    Gate gate(2);
    auto first = gate.try_enter();
    auto second = gate.try_enter();
    auto leaver = gate.line_up();
    auto waiter = gate.line_up();
    leaver.release();
    EXPECT_FALSE(waiter.wait_for(1ms)) << "leaving the line frees no permit";
    second.reset();
    // The permit is already the waiter's, which is why its next wait needs no time.
    EXPECT_FALSE(gate.try_enter());
    EXPECT_TRUE(waiter.wait_for(0ms));
    first.reset();
    EXPECT_TRUE(gate.try_enter());
}

}  // namespace
}  // namespace talvine

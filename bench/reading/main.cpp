// How well tesseract reads the shipped hands beside typed print, over many seeds:
//   build/bin/reading_rates [SEEDS [THREADS]]
// Each reading that the shipped fonts' test holds to print is written in every hand and in print
// on seeds 1 to SEEDS (36 unless given), and read THREADS at a time (3 unless given); it takes
// minutes. For each measure and hand it prints the mean share read right, the lowest seed's, and
// print's mean; then, for runs of 3, 6, 12 and 24 seeds in a row, the lowest mean of a run less
// print's over the same seeds: a test that averages so many seeds can hold a sound hand no nearer
// print than that.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/render/readings.hpp"
#include "support/render/sample_job.hpp"

namespace talvine {
namespace {

constexpr std::array kRuns = {3, 6, 12, 24};

struct Read {
    std::size_t reading;
    std::size_t font;  ///< Into the shipped hands, or print past them.
    std::uint64_t seed;
    std::vector<double> shares{};
    double seconds = 0;
};

void read_all(std::vector<Read>& reads, const std::vector<test::Reading>& readings, int threads) {
    std::atomic<std::size_t> next = 0;
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (std::size_t r = next++; r < reads.size(); r = next++) {
                Read& read = reads[r];
                const std::optional<std::string_view> hand =
                    read.font < test::kShippedHands.size()
                        ? std::optional(test::kShippedHands[read.font])
                        : std::nullopt;
                const auto start = std::chrono::steady_clock::now();
                read.shares = test::read_right(readings[read.reading], hand, read.seed);
                read.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        });
    }
}

}  // namespace
}  // namespace talvine

int main(int argc, char** argv) {
    using namespace talvine;
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 36;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 3;
    if (seeds < kRuns.back() || threads < 1) {
        fmt::print(stderr, "usage: reading_rates [SEEDS >= {} [THREADS]]\n", kRuns.back());
        return 2;
    }
    const std::vector<test::Reading> readings = test::readings();
    for (const test::Reading& reading : readings) {
        if (const auto why = test::cannot_read(reading)) {
            fmt::print(stderr, "{}: {}\n", reading.name, *why);
            return 1;
        }
    }
    constexpr std::size_t kPrint = test::kShippedHands.size();
    const auto at = [&](std::size_t reading, std::size_t font, int seed) {
        return (reading * (kPrint + 1) + font) * seeds + (seed - 1);
    };
    std::vector<Read> reads;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        for (std::size_t font = 0; font <= kPrint; ++font) {
            for (int seed = 1; seed <= seeds; ++seed)
                reads.push_back({r, font, static_cast<std::uint64_t>(seed)});
        }
    }
    read_all(reads, readings, threads);

    fmt::print("{} seeds. Share read right: mean, lowest seed, print; lowest run of", seeds);
    for (const int run : kRuns)
        fmt::print(" {}", run);
    fmt::print(" seeds less print\n");
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const test::Reading& reading = readings[r];
        double seconds = 0;
        for (std::size_t font = 0; font < kPrint; ++font) {
            for (int seed = 1; seed <= seeds; ++seed)
                seconds += reads[at(r, font, seed)].seconds;
        }
        fmt::print("{}: {:.2f} s a read, {} seeds in the test\n", reading.name,
                   seconds / static_cast<double>(kPrint * seeds), reading.seeds);
        for (std::size_t m = 0; m < reading.measures.size(); ++m) {
            const auto share = [&](std::size_t font, int seed) {
                return reads[at(r, font, seed)].shares[m];
            };
            const auto mean = [&](std::size_t font, int from, int run) {
                double sum = 0;
                for (int seed = from; seed < from + run; ++seed)
                    sum += share(font, seed);
                return sum / run;
            };
            for (std::size_t font = 0; font < kPrint; ++font) {
                double lowest = 1;
                for (int seed = 1; seed <= seeds; ++seed)
                    lowest = std::min(lowest, share(font, seed));
                const std::string_view hand = test::kShippedHands[font];
                fmt::print("  {:<16} {:<14} {:.3f} {:.3f} {:.3f}", reading.measures[m].name, hand,
                           mean(font, 1, seeds), lowest, mean(kPrint, 1, seeds));
                for (const int run : kRuns) {
                    double low = 1;
                    for (int from = 1; from + run - 1 <= seeds; ++from)
                        low = std::min(low, mean(font, from, run) - mean(kPrint, from, run));
                    fmt::print(" {:+.3f}", low);
                }
                const bool held = std::ranges::find(reading.hands, hand) != reading.hands.end();
                fmt::print("{}\n", held ? "" : "  (not held to print)");
            }
        }
    }
    return 0;
}

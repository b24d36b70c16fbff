/*
 * Runs the engine as a child process of the benchmark and measures it from outside. The
 * constructor starts the child on a port of the kernel's choosing and blocks until the child has
 * printed its address, so a constructed object always has a port to connect to. Requests are
 * written out by hand as HTTP text and sent over loopback, each on a connection of its own, with
 * the reply read until the engine closes it. The measurements ask the engine nothing: they read
 * the files that Linux keeps in /proc under the child's process id.
 */
#include "staged_engine.hpp"

#include <fmt/format.h>

#include <sched.h>
#include <unistd.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/strings.hpp"
#include "platform/environment.hpp"
#include "support/paths.hpp"
#include "support/render/sample_job.hpp"

namespace talvine::bench {
namespace {

namespace asio = boost::asio;

// Given to the child in its environment and sent back to it in the header of each request made
// here, so both sides have to use this one constant.
const std::string kToken = "0123456789abcdef0123456789abcdef";

/// The sidecar ends when its input does, which is when the `ChildProcess` goes.
platform::ChildProcess launch(const EngineSettings& settings,
                              const std::filesystem::path& data_dir) {
    if (settings.prepare) settings.prepare(data_dir);
    // Port 0 lets the kernel pick a free port, so several engines can run at once. The number is
    // then known only from the child's output, which is why that is a pipe.
    std::map<std::string, std::optional<std::string>> environment{
        {"HANDWRITING_LISTEN_ADDR", "127.0.0.1:0"},
        {"HANDWRITING_DATA_DIR", data_dir.string()},
        {"HANDWRITING_CONCURRENCY", std::to_string(settings.permits)},
        {"HANDWRITING_DESKTOP_SIDECAR", "1"},
        {"HANDWRITING_ACCESS_TOKEN", kToken}};
    // Without a limit in the settings the variable is left out altogether, and the choice stays
    // with the engine.
    if (settings.max_active) {
        environment.emplace("HANDWRITING_MAX_ACTIVE", std::to_string(*settings.max_active));
    }
    // Another build's engine, to compare two builds in turns.
    const std::filesystem::path program =
        platform::non_empty_env("TALVINE_BENCH_ENGINE")
            .value_or(test::stage_dir() / "backend" / "talvine-engine");
    // The child, and every thread it starts, keeps the processors of the thread that made it.
    cpu_set_t before;
    CPU_ZERO(&before);
    // A process id of 0 means the calling thread. Its present processors are read before they are
    // narrowed to the one it is running on; if reading them fails, nothing has been changed yet
    // when this throws.
    if (settings.one_core) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_getaffinity(0, sizeof before, &before) != 0 ||
            sched_setaffinity(0, sizeof one, &one) != 0) {
            throw std::runtime_error("the engine cannot be kept to one processor");
        }
    }
    auto child = platform::ChildProcess::spawn({.program = program,
                                                .environment = std::move(environment),
                                                .input = platform::Stream::Pipe,
                                                .output = platform::Stream::Pipe});
    // Restored before the result of the spawn is unwrapped, so that a failed start also leaves the
    // benchmark's own thread with all its former processors.
    if (settings.one_core) sched_setaffinity(0, sizeof before, &before);
    return std::move(child).value();
}

// The marker must occur in the text. The result points into `text`, so each caller copies what it
// needs while that string is still alive.
std::string_view after(std::string_view text, std::string_view marker) {
    return split_once(text, marker).value().second;
}

// A pipe may deliver the line in pieces, so they are gathered until its closing characters have
// arrived. A read of no bytes means that the child closed its output before it announced an
// address. `stoi` stops at the first character that is not a digit: from `43127"}` it takes 43127.
unsigned short read_port(platform::File& output) {
    std::string text;
    std::array<std::uint8_t, 256> piece{};
    while (!contains(text, "\"}\n")) {
        const std::size_t count = output.read(piece).value();
        if (count == 0) throw std::runtime_error("the engine did not start");
        text += as_text(std::span(piece).first(count));
    }
    return static_cast<unsigned short>(std::stoi(std::string(after(text, "\"http://127.0.0.1:"))));
}

/// The user and system time in a `stat` file of /proc, in seconds.
double cpu_seconds_in(const std::string& stat_file) {
    std::ifstream stat(stat_file);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // After the name in parentheses, which may hold spaces: the state is the third field, the user
    // and system times the 14th and 15th, in clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    // Eleven rounds pass over fields 3 to 13, so that the next two values read are fields 14 and
    // 15.
    for (int skipped = 3; skipped < 14; ++skipped)
        fields >> field;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    // With 100 ticks to the second, 150 user and 50 system ticks make 2 seconds, and nothing
    // shorter than 10 ms can be told apart.
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// The time that a thread has run, from its `schedstat` file of /proc: in nanoseconds, where `stat`
/// counts clock ticks.
double run_seconds_in(const std::filesystem::path& schedstat_file) {
    std::ifstream schedstat(schedstat_file);
    // Only the first number of the file is wanted. It stays 0 if the file cannot be opened, as
    // when the thread has ended in the meantime.
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e9;
}

}  // namespace

std::string pages_form(std::int64_t pages, std::string_view output) {
    // The first page stands before the loop, so 3 pages take two rounds and anything below 2 still
    // gives one page. `%0A` is an encoded newline, which puts the page break on a line of its own.
    // The page text goes in unescaped and must therefore be URL-encoded already.
    std::string text(test::kFullPage);
    for (std::int64_t page = 1; page < pages; ++page) {
        text += fmt::format("%0A---%0A{}", test::kFullPage);
    }
    return fmt::format("width=2481&height=3507&seed=0&{}&text={}", output, text);
}

// Members are initialised in the order the class declares them, not the order written here: the
// directory has to exist before the child is launched, and the child has to run before its port
// can be read. Destruction goes the other way, so the child is gone before its directory is.
StagedEngine::StagedEngine(const EngineSettings& settings)
    : process_(launch(settings, data_dir_.path())), port_(read_port(process_.output())) {}

const std::string& StagedEngine::token() const {
    return kToken;
}

// Shares nothing between calls but the port, so several threads may use one engine at the same
// time, as the benchmark of concurrent jobs does.
std::string StagedEngine::exchange(const std::string& message) const {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::address_v4::loopback(), port_});
    asio::write(socket, asio::buffer(message));
    std::string received;
    boost::system::error_code end;
    // The engine's hanging up is reported as an error, which is taken here instead of thrown
    // because it is the normal end. Any other read error ends the reply in the same way, so
    // callers have to judge by the text they get.
    asio::read(socket, asio::dynamic_buffer(received), end);
    return received;
}

std::string StagedEngine::request(std::string_view method, std::string_view path,
                                  std::string_view form) const {
    // An HTTP/1.0 reply is not chunked, and ends with its connection.
    const std::string reply =
        exchange(fmt::format("{} {} HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                             "Authorization: Bearer {}\r\nContent-Length: {}\r\n\r\n{}",
                             method, path, kToken, form.size(), form));
    // Any other status is thrown with the entire reply as its message, headers included.
    if (!reply.starts_with("HTTP/1.0 200")) throw std::runtime_error(reply);
    return std::string(after(reply, "\r\n\r\n"));
}

std::string StagedEngine::submit(std::string_view form) const {
    const std::string reply = request("POST", "/api/generate_handwriting", form);
    // The marker has no space after the colon, so it relies on compact JSON. The id runs to the
    // next quotation mark.
    const std::string_view id = after(reply, R"("task_id":")");
    return std::string(id.substr(0, id.find('"')));
}

std::string StagedEngine::result(const std::string& id) const {
    // Blocks until the engine closes the WebSocket, and what arrived on it is dropped unread. A
    // job without a result shows only in the request that follows, which throws unless the reply
    // is a 200.
    exchange(fmt::format(
        "GET /api/generate_handwriting/ws/{} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n"
        "Authorization: Bearer {}\r\nConnection: upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: AAAAAAAAAAAAAAAAAAAAAA==\r\n\r\n",
        id, port_, kToken));
    return request("GET", fmt::format("/api/generate_handwriting/task/{}/result", id));
}

double StagedEngine::cpu_seconds() const {
    return cpu_seconds_in(fmt::format("/proc/{}/stat", process_.pid()));
}

double StagedEngine::io_thread_cpu_seconds() const {
    // The entry under `task` that bears the process id itself is the process's first thread.
    return run_seconds_in(fmt::format("/proc/{0}/task/{0}/schedstat", process_.pid()));
}

std::map<int, double> StagedEngine::thread_cpu_seconds() const {
    std::map<int, double> seconds;
    const auto threads = std::filesystem::path("/proc") / std::to_string(process_.pid()) / "task";
    // Lists the threads alive at this moment. One that has ended is missing, along with the time
    // it used, so two readings need not have the same keys.
    for (const auto& thread : std::filesystem::directory_iterator(threads)) {
        seconds[std::stoi(thread.path().filename().string())] =
            run_seconds_in(thread.path() / "schedstat");
    }
    return seconds;
}

double StagedEngine::peak_memory_mib() const {
    // The kernel's high-water mark for the process, which does not fall when memory is given back.
    // `stod` skips the spaces and stops before the unit, so 204800 kB comes out as 200.
    std::ifstream status(fmt::format("/proc/{}/status", process_.pid()));
    constexpr double kKibPerMib = 1024;
    for (std::string line; std::getline(status, line);) {
        // "VmHWM:    123456 kB"
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(line.find(':') + 1)) / kKibPerMib;
    }
    throw std::runtime_error("the engine's peak memory is unknown");
}

}  // namespace talvine::bench

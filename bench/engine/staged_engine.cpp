#include "staged_engine.hpp"

#include <fmt/format.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <fstream>

#include "base/strings.hpp"
#include "platform/environment.hpp"
#include "support/paths.hpp"

namespace talvine::bench {
namespace {

namespace asio = boost::asio;

const std::string kToken = "0123456789abcdef0123456789abcdef";

/// The sidecar ends when its input does, which is when the `ChildProcess` goes.
platform::ChildProcess launch(const EngineSettings& settings,
                              const std::filesystem::path& data_dir) {
    if (settings.prepare) settings.prepare(data_dir);
    std::map<std::string, std::optional<std::string>> environment{
        {"HANDWRITING_LISTEN_ADDR", "127.0.0.1:0"},
        {"HANDWRITING_DATA_DIR", data_dir.string()},
        {"HANDWRITING_CONCURRENCY", std::to_string(settings.permits)},
        {"HANDWRITING_DESKTOP_SIDECAR", "1"},
        {"HANDWRITING_ACCESS_TOKEN", kToken}};
    if (settings.max_active) {
        environment.emplace("HANDWRITING_MAX_ACTIVE", std::to_string(*settings.max_active));
    }
    // Another build's engine, to compare two builds in turns.
    const std::filesystem::path program =
        platform::non_empty_env("TALVINE_BENCH_ENGINE")
            .value_or(test::stage_dir() / "backend" / "talvine-engine");
    return platform::ChildProcess::spawn({.program = program,
                                          .environment = std::move(environment),
                                          .input = platform::Stream::Pipe,
                                          .output = platform::Stream::Pipe})
        .value();
}

std::string_view after(std::string_view text, std::string_view marker) {
    return split_once(text, marker).value().second;
}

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

}  // namespace

StagedEngine::StagedEngine(const EngineSettings& settings)
    : process_(launch(settings, data_dir_.path())), port_(read_port(process_.output())) {}

const std::string& StagedEngine::token() const {
    return kToken;
}

std::string StagedEngine::exchange(const std::string& message) const {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::address_v4::loopback(), port_});
    asio::write(socket, asio::buffer(message));
    std::string received;
    boost::system::error_code end;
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
    if (!reply.starts_with("HTTP/1.0 200")) throw std::runtime_error(reply);
    return std::string(after(reply, "\r\n\r\n"));
}

std::string StagedEngine::submit(std::string_view form) const {
    const std::string reply = request("POST", "/api/generate_handwriting", form);
    const std::string_view id = after(reply, R"("task_id":")");
    return std::string(id.substr(0, id.find('"')));
}

std::string StagedEngine::result(const std::string& id) const {
    exchange(fmt::format(
        "GET /api/generate_handwriting/ws/{} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n"
        "Authorization: Bearer {}\r\nConnection: upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: AAAAAAAAAAAAAAAAAAAAAA==\r\n\r\n",
        id, port_, kToken));
    return request("GET", fmt::format("/api/generate_handwriting/task/{}/result", id));
}

double StagedEngine::peak_memory_mib() const {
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

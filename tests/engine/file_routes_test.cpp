#include <unistd.h>

#include <gmock/gmock.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "core/document/fixtures.hpp"
#include "engine/api_error.hpp"
#include "engine/routes/routes.hpp"
#include "platform/file.hpp"
#include "platform/process.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::engine::routes {
namespace {

using namespace std::chrono_literals;
using test::must;
using testing::HasSubstr;

/// Watches for the PDF reader that this process starts, and does `act` to it once.
class ReaderWatch {
public:
    explicit ReaderWatch(int signal) : thread_([this, signal] { watch(signal); }) {}
    ~ReaderWatch() {
        done_ = true;
        thread_.join();
    }
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

private:
    /// The id of a child of this process that runs the reader, or 0.
    static int find_reader() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string id = entry.path().filename().string();
            if (id.find_first_not_of("0123456789") != std::string::npos) continue;
            // "id (name) state parent ..."
            const auto stat = platform::read_text_file(entry.path() / "stat");
            if (!stat || stat->find(" (talvine-pdf) ") == std::string::npos) continue;
            std::istringstream fields(stat->substr(stat->rfind(')') + 1));
            std::string state;
            int parent = 0;
            fields >> state >> parent;
            if (parent == platform::current_pid()) return std::stoi(id);
        }
        return 0;
    }

    /// Looks without pause: the reader may answer within milliseconds.
    void watch(int signal) {
        while (!done_) {
            if (const int reader = find_reader()) {
                ::kill(reader, signal);
                return;
            }
            std::this_thread::yield();
        }
    }

    std::atomic<bool> done_ = false;
    std::thread thread_;
};

/// Puts this process, and the children it starts from now on, in a process group of its own while
/// it lives. When the last member of a group with a parent in another group of the session ends,
/// the system hangs up the group's stopped processes and continues them. The group that a suite's
/// tests share can lose that member as whatever started the suite ends; this one keeps it in this
/// process's parent for as long as that parent lives.
class OwnProcessGroup {
public:
    // A session leader, which cannot move, leads a group of its own already.
    OwnProcessGroup() { (void)::setpgid(0, 0); }
    // Where the old group is gone, this one is kept.
    ~OwnProcessGroup() { (void)::setpgid(0, previous_); }
    OwnProcessGroup(const OwnProcessGroup&) = delete;
    OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;

private:
    const pid_t previous_ = ::getpgrp();
};

class FileRoutes : public testing::Test {
protected:
    FileRoutes() {
        Config config;
        config.data_dir = dir_.path();
        config.font_dir = test::font_assets_dir();
        config.allowed_origins = {"http://localhost"};
        state_ = must(AppState::create(config));
        spdlog::set_default_logger(std::make_shared<spdlog::logger>(
            "test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log_)));
    }
    ~FileRoutes() override { spdlog::set_default_logger(previous_logger_); }
    FileRoutes(const FileRoutes&) = delete;
    FileRoutes& operator=(const FileRoutes&) = delete;

    /// The status and the body of the reply to `route` for a form with this file.
    std::pair<http::Status, std::string> answer(Reply (*route)(const Call&), ByteSpan file) {
        std::string body =
            "--b\r\nContent-Disposition: form-data; name=file; filename=a.pdf\r\n\r\n";
        body += as_text(file);
        body += "\r\n--b--\r\n";
        const http::Request request{
            .headers = {{"content-type", "multipart/form-data; boundary=b"}},
            .body = {std::move(body), http::Body::End::Complete}};
        Reply reply = route({*state_, request, ""});
        http::Response response = reply ? std::move(*reply) : error_response(reply.error());
        return {response.status, std::get<std::string>(response.body)};
    }

    test::TempDir dir_;
    std::shared_ptr<AppState> state_;
    std::shared_ptr<spdlog::logger> previous_logger_ = spdlog::default_logger();
    std::ostringstream log_;
};

/// A page that draws a picture over itself 40,000 times, which takes a render some minutes.
Bytes costly_page() {
    return test::TestPdf{
        {test::show(20, 100, "x") + test::repeated("q 300 0 0 200 0 0 cm /Im Do Q ", 40'000)},
        {test::pdf_image(2, 2)},
        "/XObject << /Im 4 0 R >>"}
        .bytes();
}

TEST_F(FileRoutes, AReaderThatRunsOutOfProcessorTimeIsALimit) {
    const auto [status, body] = answer(pdf_page_process, costly_page());
    EXPECT_EQ(status, http::Status::PayloadTooLarge);
    EXPECT_EQ(
        body,
        R"({"error_code":"archive_limit","message":"PDF 内容过于复杂，读取超时","status":"error"})");
}

TEST_F(FileRoutes, AReaderKilledByASignalIsTheEnginesFailure) {
    for (const auto route : {text_file_process, pdf_page_process}) {
        const ReaderWatch watch(SIGKILL);
        const auto [status, body] = answer(route, costly_page());
        EXPECT_EQ(status, http::Status::InternalError);
        EXPECT_EQ(
            body,
            R"({"error_code":"pdf_reader_failed","message":"PDF 读取程序被信号 9 终止，请稍后重试","status":"error"})");
    }
}

TEST_F(FileRoutes, AReaderThatStopsAnsweringIsStoppedAtTheTimeout) {
    // A stopped reader uses no processor time, and is killed after a minute. The page's render
    // takes the reader seconds before its own limit, so the watch stops it in time on a busy
    // machine too, where the text route may answer first; the time taken tells the minute from
    // that limit, which is answered alike.
    const OwnProcessGroup group;
    const ReaderWatch watch(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const auto [status, body] = answer(pdf_page_process, costly_page());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(status, http::Status::PayloadTooLarge);
    EXPECT_EQ(
        body,
        R"({"error_code":"archive_limit","message":"PDF 内容过于复杂，读取超时","status":"error"})");
}

}  // namespace
}  // namespace talvine::engine::routes

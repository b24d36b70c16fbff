/*
 * Checks how the client talks to the engine, at three levels. The Api tests script the replies of
 * a fake engine and look at what the gateway makes of them. The HttpClient test uses a real local
 * socket that never finishes its reply. The InProcessApi tests replace the engine with a callback
 * that records each command and returns the reply set beforehand.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "desk/models/json_reading.hpp"
#include "desk/services/mobile_api.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;
using namespace test;

// The fake engine stays reachable beside the gateway, so a test can set replies before a call and
// read the requests after it.
struct Api : testing::Test {
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<HandwritingApi> api = std::make_shared<HandwritingApi>(defaultBase, "", engine);
    ApiEngineGateway gateway{api};
};

TEST_F(Api, ErrorRepliesBecomeFailures) {
    // A message wins over an error and may be a number, while a null one gives way to the detail.
    // An object with neither leaves the bare status "502"; a body that is no object or not valid
    // text gives "HTTP 502".
    const std::pair<const char*, const char*> cases[] = {
        {R"({"message":42,"error":"e"})", "42"},
        {R"({"message":null,"detail":"x"})", "x"},
        {"{}", "502"},
        {"[]", "HTTP 502"},
        {"\xff", "HTTP 502"},
    };
    for (const auto& [body, message] : cases) {
        engine->answer("version", body, 502);
        const Failure refusal = finish(gateway.loadInfo()).error();
        EXPECT_EQ(refusal.message, message);
        EXPECT_EQ(refusal.statusCode, 502);
    }
    // When both names are present, code is taken before error_code.
    engine->answer("version", R"({"code":"a","error_code":"b"})", 400);
    EXPECT_EQ(finish(gateway.loadInfo()).error().code, "a");
    EXPECT_TRUE(engine->requests("version")[0].headers.empty());
}

TEST_F(Api, TaskIdsNeedCancellationAndMustComeBack) {
    // Task ids are offered without any means of cancelling, so they are not used, and the text
    // "true" does not count as the boolean. What remains equals the default capabilities.
    engine->answer("version", R"({"capabilities":{"task_submission_id":true,"fine_edit":"true"}})");
    gateway.configure(must(gateway.loadInfo()));
    EXPECT_TRUE(api->capabilities() == EngineCapabilities());
    EXPECT_EQ(gateway.createTaskId(), std::nullopt);
    EXPECT_EQ(messageOf(gateway.cancel("id")), "Cancellation unavailable");

    // A reply has to name the id that was sent, and the id has to be a string: the number 1 below
    // counts as missing.
    engine->answer("generate_handwriting", R"({"task_id":"theirs"})");
    EXPECT_EQ(messageOf(gateway.submit({}, "ours")), "Task identity mismatch");
    engine->answer("generate_handwriting", R"({"task_id":1})");
    EXPECT_EQ(messageOf(gateway.submit({})), "Missing task_id");
}

TEST_F(Api, StatusNumbersAreClamped) {
    // Progress is held to at most 100 and page counts to at least 0, so 150.7 becomes 100 and -3
    // becomes 0.
    engine->answer("status", R"({"status":"error","progress":150.7,"pages_completed":-3})");
    const EngineTask task = must(gateway.status("id"));
    EXPECT_EQ(task.phase, TaskPhase::failed);
    EXPECT_EQ(task.progress, 100);
    EXPECT_EQ(task.pagesCompleted, 0);
    engine->answer("status", "{}");
    EXPECT_EQ(messageOf(gateway.status("id")), "Unknown task status: null");
}

TEST_F(Api, EveryResultFormBecomesPagePackets) {
    // Each case holds a reply, the packets it yields and whether more pages follow. Layers are
    // written out again as compact JSON, images with ink layers are paired by position, and plain
    // images are decoded from base64, so "QQ==" gives "A".
    const std::tuple<const char*, QByteArrayList, bool> cases[] = {
        {R"({"layers":[{"paper": "QQ=="}]})", {R"({"paper":"QQ=="})"}, false},
        {R"({"layers":[{"paper": "QQ=="}],"more_pages":true})", {R"({"paper":"QQ=="})"}, true},
        {R"({"images":["p"],"ink_layers":["i"]})", {R"({"paper":"p","ink":"i"})"}, false},
        {R"({"images":["QQ==","Qg=="]})", {"A", "B"}, false},
    };
    for (const auto& [body, packets, more] : cases) {
        engine->answer("result", body);
        const PreviewPackets preview = must(gateway.preview("id"));
        EXPECT_EQ(preview.packets, packets) << body;
        EXPECT_EQ(preview.morePages, more) << body;
    }
    // One ink layer for no image cannot be paired, so the reply is refused.
    engine->answer("result", R"({"images":[],"ink_layers":["i"]})");
    EXPECT_EQ(messageOf(gateway.preview("id")), "Invalid ink layers");
    // A body that is not JSON is passed on unchanged as a single packet.
    engine->on("result", [](const HttpRequest&) { return HttpResponse{200, {}, "PNG"}; });
    EXPECT_EQ(must(gateway.preview("id")).packets, QByteArrayList{"PNG"});
}

/// Answers each request with `reply`, and then sends one more byte every few milliseconds.
class TricklingServer : public QTcpServer {
public:
    explicit TricklingServer(const QByteArray& reply) {
        // No port is given, so the system picks a free one, and url can name it only after this
        // call.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, [this, reply] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, [=] {
                socket->write(reply);
                // The timer belongs to the socket, so the trickle ends when the connection is
                // destroyed.
                auto* trickle = new QTimer(socket);
                trickle->callOnTimeout(socket, [socket] { socket->write(" "); });
                trickle->start(5ms);
            });
        });
    }

    QUrl url() const { return QString("http://127.0.0.1:%1/").arg(serverPort()); }
};

TEST(HttpClient, TheTimeLimitIsATotalAndClosingEndsTheWait) {
    // At one byte every 5 ms the promised million would take over 80 minutes. The steady bytes
    // would keep resetting a limit on idle time, so only a limit on the whole request can end it
    // after 100 ms.
    const TricklingServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
    const auto client = makeHttpClient(ProxyUse::None);
    EXPECT_EQ(finish(client->send({.url = server.url(), .timeLimit = 100ms})).error().kind,
              Failure::Kind::Timeout);

    auto waiting = client->send({.url = server.url()});
    // Gives the request time to get under way, so that closing interrupts a wait and not an unsent
    // request.
    runFor(20ms);
    client->close();
    EXPECT_EQ(finish(std::move(waiting)).error().kind, Failure::Kind::Io);
    // A closed client also fails requests that are made later.
    EXPECT_FALSE(finish(client->send({.url = server.url()})));
}

struct InProcessApi : testing::Test {
    // The folder has to exist, since is_empty throws when it does not.
    bool nothingStaged() const { return std::filesystem::is_empty(directory / "uploads"); }

    TempDir directory;
    std::string reply;
    std::vector<json::Ordered> commands;
    std::string stagedBytes;
    // The callback uses the members above, which are declared first and so outlive this pointer.
    // It reads the reply when it is called, so a test sets that before the command.
    std::shared_ptr<MobileHandwritingApi> api = std::make_shared<MobileHandwritingApi>(
        toQString(directory.path().string()), "fonts", [this](const std::string& text) {
            const json::Ordered& command = commands.emplace_back(must(parseJson(text)));
            for (const json::Ordered& file : json::member(command, "files")) {
                // The files are read during the command because they are removed once it has
                // ended.
                stagedBytes += slurp(file["path"].get<std::string>());
            }
            return reply;
        });
};

TEST_F(InProcessApi, StagesUploadsForTheLengthOfACommand) {
    reply = R"({"ok":false,"message":"busy","code":"queue_full"})";
    const Failure refusal = finish(api->submit({{}, {{"font", Upload("a", "bytes")}}}, {})).error();
    // The reply names no waiting time, and a full queue is then given as one second.
    EXPECT_EQ(refusal.estimatedWaitSeconds, 1);
    EXPECT_EQ(stagedBytes, "bytes");
    EXPECT_TRUE(nothingStaged());

    // The limit of 1 byte lets the first upload through and stops the second, which has 2.
    // Whatever was staged for the first has to be gone as well.
    EXPECT_EQ(messageOf(api->stage({{"a", Upload("a", "1")}, {"b", Upload("b", "12")}}, 1)),
              "文件超过移动端限制 / File exceeds mobile limit");
    EXPECT_TRUE(nothingStaged());
}

TEST_F(InProcessApi, ReadsPaperMetadataIfTheEngineCan) {
    const Upload photo("a.tif", "a block of TIFF data");
    reply = R"({"ok":true,"data":"QQ=="})";
    EXPECT_EQ(must(api->readPaperExif(photo)), "A");
    reply = R"({"ok":false,"code":"invalid_command"})";
    // An engine that does not know the command is no failure: the call succeeds without a value.
    EXPECT_EQ(must(api->readPaperExif(photo)), std::nullopt);
}

TEST_F(InProcessApi, ASubmissionThatOutlivesTheClientIsCancelled) {
    reply = R"({"ok":true,"data":{"task_id":"late"}})";
    auto submission = api->call({.name = "submit"});
    // Closes before the submission has been awaited, so the engine's task id arrives at a client
    // that has already gone.
    api->close();
    EXPECT_EQ(messageOf(std::move(submission)), "Local engine closed during submission");
    // The submission comes first, then closing cancels everything, and the late task is cancelled
    // by its own id because it became known only afterwards. The assertion stops the test before
    // the indices below could run past the end.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1]["command"], "cancel_all");
    EXPECT_EQ(commands[2]["task_id"], "late");
    EXPECT_EQ(messageOf(api->fontsReply()), "Local engine closed");
}

}  // namespace
}  // namespace talvine::desk

#pragma once

#include <QByteArrayList>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "desk/services/http_client.hpp"

namespace talvine::test {

desk::HttpResponse jsonReply(std::string_view json, int status = 200);

/// A plain white PNG.
QByteArray blankPng(int width, int height);

/// The packet of a small page. With a `fineKey` it has two editable glyphs, 1 and 2.
QByteArray pagePacket(const QString& fineKey = {});

/// An engine behind the `HttpClient` interface that has every capability and finishes each task at
/// once. A route is named by the last word of its path: "version", "fonts_info",
/// "generate_handwriting", "result", "cancel", "textfileprocess" and so on; a task's own path is
/// "status".
class FakeEngine : public desk::HttpClient {
public:
    using Handler = std::function<desk::Outcome<desk::HttpResponse>(const desk::HttpRequest&)>;

    FakeEngine();

    int pageCount = 1;  ///< Of a preview.
    /// Of every task that has not been cancelled.
    QString taskStatus = "completed";

    /// Replaces what a route does.
    void on(const QString& route, Handler handler) { handlers_[route] = std::move(handler); }
    void answer(const QString& route, std::string_view json, int status = 200);

    /// Keeps a route's requests unanswered until it is released.
    void hold(const QString& route) { holds_[route]; }
    void release(const QString& route);

    std::vector<desk::HttpRequest> requests(const QString& route) const;
    std::size_t count(const QString& route) const { return requests(route).size(); }
    /// The form of the last generation request.
    const desk::GenerationRequest& lastForm() const { return lastForm_; }
    bool closed() const { return closed_; }

    desk::Task<desk::Outcome<desk::HttpResponse>> send(desk::HttpRequest request) override;
    void close() override;

private:
    desk::HttpResponse result() const;

    std::map<QString, Handler> handlers_;
    std::map<QString, desk::Completion<>> holds_;
    std::vector<desk::HttpRequest> requests_;
    desk::GenerationRequest lastForm_;
    bool cancelled_ = false;
    bool closed_ = false;
};

}  // namespace talvine::test

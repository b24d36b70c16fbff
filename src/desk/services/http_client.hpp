#pragma once

#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/models/engine_contract.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    Fields headers;
    QByteArray body;
    /// Sent as multipart/form-data, in place of `body`.
    std::optional<GenerationRequest> form;
    /// For the whole exchange, however steadily bytes arrive.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(90);
};

struct HttpResponse {
    int status = 0;
    Fields headers;  ///< By lower-case name.
    QByteArray body;
};

/// The way to an engine. A reply of any status is a response; only its absence is a failure.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual Task<Outcome<HttpResponse>> send(HttpRequest request) = 0;

    /// Fails the requests under way, and all later ones.
    virtual void close() = 0;
};

enum class ProxyUse { System, None };

std::shared_ptr<HttpClient> makeHttpClient(ProxyUse proxy);

}  // namespace talvine::desk

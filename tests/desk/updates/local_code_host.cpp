/*
 * Plays an HTTPS proxy and the servers behind it in one. A client first sends CONNECT in the
 * clear; the host it names is remembered on the socket, which then switches to TLS as that host.
 * The next request on the socket is looked up under that host and its path.
 */
#include "desk/updates/local_code_host.hpp"

#include <fmt/core.h>

#include <QSslKey>
#include <QSslSocket>

#include "base/code_host.hpp"
#include "support/run_tool.hpp"

namespace talvine::test {
namespace {

/// A key and a self-signed certificate, as PEM.
QByteArray makeIdentity() {
    // One certificate covers all four hosts, so the client's host name check passes whichever it
    // asks for. Key and certificate both go to standard output and come back as one text.
    const std::string names =
        fmt::format("subjectAltName=DNS:{},DNS:{},DNS:{},DNS:{}", kCodeHost.web, kCodeHost.api,
                    kCodeHost.assets[0], kCodeHost.assets[1]);
    return QByteArray::fromStdString(
        run_tool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                  "-nodes", "-keyout", "-", "-subj", "/CN=test", "-addext", names}));
}

}  // namespace

LocalCodeHost::LocalCodeHost() {
    const QByteArray pem = makeIdentity();
    identity_.setLocalCertificate(QSslCertificate(pem));
    identity_.setPrivateKey(QSslKey(pem, QSsl::Ec));
    identity_.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslConfiguration trusting = formerDefault_;
    // Replaces the list of authorities, so no other certificate is accepted in the meantime.
    trusting.setCaCertificates({identity_.localCertificate()});
    QSslConfiguration::setDefaultConfiguration(trusting);

    listen(QHostAddress::LocalHost);
    // The system picks the port, so it is known only after listening has begun.
    qputenv("https_proxy", "127.0.0.1:" + QByteArray::number(serverPort()));
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

LocalCodeHost::~LocalCodeHost() {
    qunsetenv("https_proxy");
    QSslConfiguration::setDefaultConfiguration(formerDefault_);
}

void LocalCodeHost::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    // The socket stays open as a child of the server but has no handler, so the client waits in
    // vain.
    if (silent) return;
    socket->setSslConfiguration(identity_);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, head = QByteArray()]() mutable {
        // A request can arrive in pieces, so they are gathered up to the blank line. The buffer is
        // emptied for the encrypted request that follows on the same socket.
        head += socket->readAll();
        if (head.endsWith("\r\n\r\n")) answer(*socket, std::exchange(head, {}));
    });
}

void LocalCodeHost::answer(QSslSocket& socket, const QByteArray& head) {
    const QString target = head.split(' ').at(1);
    if (head.startsWith("CONNECT")) {
        socket.setObjectName(target.section(':', 0, 0));
        socket.write("HTTP/1.1 200 OK\r\n\r\n");
        // The approval must leave unencrypted before the handshake begins.
        socket.flush();
        return socket.startServerEncryption();
    }
    const auto found = replies.find("https://" + socket.objectName() + target);
    const Reply reply = found == replies.end() ? Reply{.status = 404} : found->second;
    // A cut or stalled reply announces one byte more than it has, so the client can't take it for
    // complete.
    QString fields = QString("HTTP/1.1 %1 Status\r\nConnection: close\r\nContent-Length: %2\r\n")
                         .arg(reply.status)
                         .arg(reply.body.size() + (reply.delivery == Reply::Whole ? 0 : 1));
    if (!reply.location.isEmpty()) fields += "Location: " + reply.location + "\r\n";
    socket.write(fields.toUtf8() + "\r\n" + reply.body);
    if (reply.delivery != Reply::Stalled) socket.disconnectFromHost();
}

}  // namespace talvine::test

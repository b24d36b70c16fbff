#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

#include <map>

class QSslSocket;

namespace talvine::test {

/// Answers for every host of the code host over real TLS. While it lives it is the process's HTTPS
/// proxy, and its certificate is trusted.
class LocalCodeHost : public QTcpServer {
public:
    struct Reply {
        QByteArray body;
        int status = 200;
        QString location;
        /// Announces more than it sends, and then hangs up or falls silent.
        enum { Whole, Cut, Stalled } delivery = Whole;
    };

    LocalCodeHost();
    ~LocalCodeHost() override;

    /// By address; any other gets a 404.
    std::map<QString, Reply> replies;
    /// New connections are accepted and then never answered.
    bool silent = false;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QSslSocket& socket, const QByteArray& head);

    QSslConfiguration formerDefault_ = QSslConfiguration::defaultConfiguration();
    QSslConfiguration identity_ = formerDefault_;
};

}  // namespace talvine::test

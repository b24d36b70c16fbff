/*
 * Moves work between threads and the event loop, and builds delays and ordered turns on
 * `Completion`.
 */
#include "desk/async/async.hpp"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

namespace talvine::desk {

void postToInterface(std::function<void()> work) {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    }
}

void postToBackground(std::function<void()> work) {
    QThreadPool::globalInstance()->start(std::move(work));
}

Task<> delay(std::chrono::milliseconds duration) {
    const Completion<> elapsed;
    QTimer::singleShot(duration, Qt::PreciseTimer, [elapsed] { elapsed.complete(); });
    co_await elapsed.wait();
}

Task<SerialChain::Turn> SerialChain::turn() {
    const Completion<> ended;
    // The caller becomes the tail before it waits, so turns follow the order of the calls.
    const std::optional<Completion<>> previous = std::exchange(tail_, ended);
    if (previous) co_await previous->wait();
    // A shared pointer calls its deleter even for null, so dropping the last copy ends the turn.
    co_return Turn(nullptr, [ended](void*) { ended.complete(); });
}

Task<> SerialChain::drained() const {
    const std::optional<Completion<>> last = tail_;
    if (last) co_await last->wait();
}

}  // namespace talvine::desk

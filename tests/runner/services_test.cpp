#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFileDialog>
#include <QProcess>

#include "runner/desktop_services.hpp"
#include "runner/system_preferences.hpp"
#include "support/desk/waiting.hpp"

namespace talvine::runner {
namespace {

using test::finish;
using test::waitUntil;

QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

/// The portal of a desktop that prefers dark colours, no animations and large text.
class DarkPortal : public QDBusVirtualObject {
    QString introspect(const QString&) const override { return {}; }

    // The second argument of a call is the key, and it alone picks the value. The reply wraps the
    // value in two variants, whereas the change signal below uses one.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        const QVariantHash settings{
            {"color-scheme", 1u}, {"enable-animations", false}, {"text-scaling-factor", 1.25}};
        const QVariant value = settings.value(call.arguments().value(1).toString());
        return bus.send(call.createReply(wrapped(wrapped(value))));
    }
};

TEST(SystemPreferences, AreReadFromThePortalAndFollowIt) {
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--print-address"});
    // Waits for a whole line, as an earlier read could return part of the address.
    waitUntil([&] { return daemon.canReadLine(); });
    const QByteArray address = daemon.readLine().trimmed();
    // Has to be set before `preferences` is built, so that a session bus opened from the
    // environment is this daemon and not the user's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    const QString path = "/org/freedesktop/portal/desktop";
    DarkPortal portal;
    QDBusConnection bus = QDBusConnection::connectToBus(address, "portal");
    ASSERT_TRUE(bus.registerVirtualObject(path, &portal));
    ASSERT_TRUE(bus.registerService("org.freedesktop.portal.Desktop"));

    const SystemPreferences preferences;
    // The values may arrive after construction, so they are polled.
    waitUntil([&] {
        return preferences.dark() && preferences.reducedMotion() && preferences.textScale() == 1.25;
    });
    bus.send(QDBusMessage::createSignal(path, "org.freedesktop.portal.Settings", "SettingChanged")
             << "org.freedesktop.appearance"
             << "color-scheme" << wrapped(2u));
    waitUntil([&] { return !preferences.dark(); });
    daemon.terminate();
    daemon.waitForFinished();
}

TEST(DesktopFileDialogs, ASaveSuggestsItsNameAndACancelledPickIsEmpty) {
    QWidget window;
    DesktopFileDialogs dialogs(&window);
    // The newest dialog comes last among the children, even if an earlier one still exists. One
    // must be open when this is called, since the list may not be empty.
    const auto shownDialog = [&]() -> QDialog* {
        return window.findChildren<QFileDialog*>().back();
    };

    // The name already contains a dot, and `.v2-Talvine` must not be taken for its extension.
    auto saving = dialogs.chooseFileToSave("exam.v2-Talvine", "pdf", "application/pdf");
    shownDialog()->accept();
    EXPECT_TRUE(finish(std::move(saving)).value().endsWith("/exam.v2-Talvine.pdf"));

    auto opening = dialogs.chooseFileToOpen({"txt"});
    shownDialog()->reject();
    EXPECT_TRUE(finish(std::move(opening)).isEmpty());
}

}  // namespace
}  // namespace talvine::runner

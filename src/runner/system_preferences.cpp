/*
 * Reads three desktop settings over D-Bus and keeps them current. The constructor subscribes to
 * the change signal and then asks for each value once, without waiting. Replies and later signals
 * both end in `take`, which stores the value and emits `changed`. Without a session bus nothing is
 * connected or asked, and the defaults stay.
 */
#include "runner/system_preferences.hpp"

#include <QDBusConnection>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace talvine::runner {
namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

constexpr const char* kAppearanceGroup = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";
constexpr uint kPrefersDark = 1;
constexpr const char* kInterfaceGroup = "org.gnome.desktop.interface";
constexpr const char* kAnimationsKey = "enable-animations";
constexpr const char* kTextScaleKey = "text-scaling-factor";
// The range that the desktop itself allows.
constexpr double kMinTextScale = 0.5;
constexpr double kMaxTextScale = 3;

/// Connecting where no bus runs would launch one, which would outlive us.
bool hasSessionBus() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
           QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus");
}

/// The portal's answers wrap a value twice, its signals once.
QVariant unwrapped(const QDBusVariant& value) {
    const QVariant inner = value.variant();
    return inner.canConvert<QDBusVariant>() ? inner.value<QDBusVariant>().variant() : inner;
}

}  // namespace

SystemPreferences::SystemPreferences() {
    if (!hasSessionBus()) return;
    qRegisterMetaType<QDBusVariant>();  // Or Qt cannot match the slot, and connects nothing.
    // Comes before the questions, so that a change made while they are under way is not missed.
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, "SettingChanged", this,
                                          SLOT(take(QString, QString, QDBusVariant)));
    ask(kAppearanceGroup, kColorSchemeKey);
    ask(kInterfaceGroup, kAnimationsKey);
    ask(kInterfaceGroup, kTextScaleKey);
}

void SystemPreferences::ask(const QString& group, const QString& key) {
    QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
    question << group << key;
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(question), this);
    // With this object as the watcher's parent and as the connection's context, a reply that comes
    // after its destruction calls nothing.
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error reply leaves the value as it was and emits nothing.
        if (reply.isValid()) take(group, key, reply.value());
        call->deleteLater();
    });
}

// The signal is not limited to our three settings, so any other pair returns before `changed` is
// emitted.
void SystemPreferences::take(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == kAppearanceGroup && key == kColorSchemeKey) {
        dark_ = unwrapped(value).toUInt() == kPrefersDark;
    } else if (group == kInterfaceGroup && key == kAnimationsKey) {
        reducedMotion_ = !unwrapped(value).toBool();
    } else if (group == kInterfaceGroup && key == kTextScaleKey) {
        const double scale = unwrapped(value).toDouble();
        // A scale out of range becomes 1, not the nearest limit: 1.25 is kept, 4 becomes 1, and so
        // does the 0 that a value without a number converts to.
        textScale_ = scale >= kMinTextScale && scale <= kMaxTextScale ? scale : 1;
    } else {
        return;
    }
    emit changed();
}

}  // namespace talvine::runner

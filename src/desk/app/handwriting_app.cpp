#include "desk/app/handwriting_app.hpp"

#include <QWidget>

#include "desk/services/host.hpp"
#include "desk/theme/theme.hpp"

namespace talvine::desk {
namespace {

using theme::Brightness;
using theme::ThemeMode;

constexpr std::pair<const char*, int> kRoutes[] = {
    {"/Introduce", 1}, {"/About", 2}, {"/Feedback", 2}, {"/Login", 2}, {"/Register", 2},
};

/// The application's store, as the theme library asks for one.
class AppearanceStore : public theme::PreferenceStore {
public:
    explicit AppearanceStore(std::shared_ptr<desk::PreferenceStore> store)
        : store_(std::move(store)) {}

    Task<bool> open() override { co_return true; }
    QVariant read(const QString& key) const override { return store_->read(key); }
    Task<bool> write(QString key, QVariant value) override {
        return store_->write(std::move(key), std::move(value));
    }

private:
    std::shared_ptr<desk::PreferenceStore> store_;
};

}  // namespace

Brightness systemBrightness() {
    return host().context.prefersDark() ? Brightness::Dark : Brightness::Light;
}

int destinationOfRoute(const QString& route) {
    for (const auto& [name, destination] : kRoutes) {
        if (route == name) return destination;
    }
    return 0;
}

HandwritingApp::HandwritingApp(Workspace& workspace, std::shared_ptr<PreferenceStore> preferences)
    : workspace_(workspace),
      appearance_(std::make_shared<AppearanceStore>(std::move(preferences))) {
    connect(&appearance_, &theme::AppearancePreferences::changed, this,
            &HandwritingApp::refreshAppearance);
    host().context.onPreferencesChanged(this, [this] { refreshAppearance(); });
    appearance_.restore();
}

QWidget* HandwritingApp::workbench(const QString& route) {
    auto* screen = new QWidget;
    screen->setObjectName("workbench");
    screen->setProperty("destination", destinationOfRoute(route));
    return screen;
}

Brightness HandwritingApp::brightness() const {
    if (appearance_.themeMode() == ThemeMode::System) return systemBrightness();
    return appearance_.themeMode() == ThemeMode::Dark ? Brightness::Dark : Brightness::Light;
}

void HandwritingApp::refreshAppearance() {
    theme::Theme& theme = theme::Theme::instance();
    theme.setReduceMotion(appearance_.reduceMotion() || host().context.prefersReducedMotion());
    theme.setAppearance({brightness(), appearance_.palette()});
}

void HandwritingApp::toggleTheme() {
    appearance_.setMode(brightness() == Brightness::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

}  // namespace talvine::desk

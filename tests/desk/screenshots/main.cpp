// Writes a picture of every scene, light and dark, Chinese and English, wide and narrow:
//
//     desk_screenshots FOLDER [PATTERN [WIDTH]]
//
// PATTERN is a regular expression over names such as kit_buttons-dark-zh-narrow. WIDTH gives the
// wide pictures another width than 1280. QT_SCALE_FACTOR=2 doubles the resolution.

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <iostream>

#include "desk/l10n/localization.hpp"
#include "desk/screenshots/scene.hpp"

namespace {

using namespace talvine::desk;
using talvine::test::Scene;

struct Variant {
    bool dark;
    bool english;
    bool narrow;

    QString suffix() const {
        return QString(dark ? "-dark" : "-light") + (english ? "-en" : "-zh") +
               (narrow ? "-narrow" : "-wide");
    }

    /// Done again after a scene's setup, since a whole application chooses its own look.
    void apply() const {
        l10n::Localization::instance().setLanguage(english ? l10n::Language::English
                                                           : l10n::Language::Chinese);
        theme::Theme::instance().setReduceMotion(true);
        theme::Theme::instance().setAppearance(
            {dark ? theme::Brightness::Dark : theme::Brightness::Light});
    }
};

bool capture(Scene::Setup setup, const Variant& variant, int wideWidth, const QString& path) {
    try {
        // Set up in English, so that a scene can find controls by their English text.
        Variant{variant.dark, true, variant.narrow}.apply();
        Scene scene(variant.narrow ? Scene::kNarrowSize
                                   : QSize(wideWidth, Scene::kWideSize.height()));
        setup(scene);
        variant.apply();
        // Off whatever the scene pressed last, which would look hovered.
        QTest::mouseMove(scene.window.windowHandle(), {1, 1});
        talvine::test::settle();
        if (scene.window.grab().save(path)) return true;
        std::cerr << path.toStdString() << ": cannot be written\n";
    } catch (const std::exception& failure) {
        std::cerr << path.toStdString() << ": " << failure.what() << '\n';
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // A text field's caret would blink on or off by the time of the grab; held on, every run of a
    // scene makes the same picture.
    QApplication::setCursorFlashTime(0);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2 || !QDir().mkpath(arguments[1])) {
        std::cerr << "Usage: desk_screenshots FOLDER [PATTERN [WIDTH]]\n";
        return 2;
    }
    const QDir folder(arguments[1]);
    const QRegularExpression wanted(arguments.value(2));
    const int wideWidth = arguments.value(3, QString::number(Scene::kWideSize.width())).toInt();
    if (wideWidth <= Scene::kNarrowSize.width()) {
        std::cerr << "The width must be more than " << Scene::kNarrowSize.width() << '\n';
        return 2;
    }

    bool allWritten = true;
    for (const auto& [scene, setup] : Scene::all()) {
        for (int bits = 0; bits < 8; ++bits) {
            const Variant variant{(bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0};
            const QString name = scene + variant.suffix();
            if (name.contains(wanted))
                allWritten &= capture(setup, variant, wideWidth, folder.filePath(name + ".png"));
        }
    }
    return allWritten ? 0 : 1;
}

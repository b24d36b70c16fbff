#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/services/preference_store.hpp"
#include "desk/theme/palette.hpp"

namespace talvine::desk {

enum class ThemeMode { System, Light, Dark };

/// How the application looks, and whether the guide has been read. A setter applies and notifies at
/// once, then yields whether the value was also saved. Writes reach the store in call order.
class AppearancePreferences : public QObject {
    Q_OBJECT

public:
    explicit AppearancePreferences(std::shared_ptr<PreferenceStore> store,
                                   QObject* parent = nullptr);

    /// Takes the stored values, and notifies once.
    void restore();

    ThemeMode themeMode() const { return themeMode_; }
    bool reduceMotion() const { return reduceMotion_; }
    const theme::ColorPair& palette() const { return palette_; }
    /// Unknown until `restore` has run.
    std::optional<bool> guideRead() const { return guideRead_; }

    Task<bool> setMode(ThemeMode mode);
    Task<bool> setReduceMotion(bool reduce);
    Task<bool> setPalette(theme::ColorPair colors);
    Task<> markGuideRead();

signals:
    void changed();

private:
    void takeStoredValues();
    Task<bool> save(QString key, QVariant value);

    std::shared_ptr<PreferenceStore> store_;
    ThemeMode themeMode_ = ThemeMode::System;
    bool reduceMotion_ = false;
    theme::ColorPair palette_;
    /// How often `setPalette` has run.
    int paletteGeneration_ = 0;
    std::optional<bool> guideRead_;
};

}  // namespace talvine::desk

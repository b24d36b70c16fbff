#pragma once

#include <QObject>
#include <QVariant>
#include <memory>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/theme/palette.hpp"

namespace talvine::desk::theme {

enum class ThemeMode { System, Light, Dark };

/// What the appearance needs of the application's preferences. Values are a QString, a bool, a
/// qlonglong or a QStringList; a missing key reads as an invalid QVariant.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    /// Yields whether the store is usable. Awaited before every use, so it must bear repeating.
    virtual Task<bool> open() = 0;
    virtual QVariant read(const QString& key) const = 0;
    virtual Task<bool> write(QString key, QVariant value) = 0;
};

/// How the application looks, and whether the guide has been read. A setter applies and notifies at
/// once, then yields whether the value was also saved. Writes reach the store in call order.
class AppearancePreferences : public QObject {
    Q_OBJECT

public:
    explicit AppearancePreferences(std::shared_ptr<PreferenceStore> store,
                                   QObject* parent = nullptr);

    /// Takes the stored values, except those that the user has set meanwhile. Notifies once.
    Task<> restore();

    ThemeMode themeMode() const { return themeMode_; }
    bool reduceMotion() const { return reduceMotion_; }
    const ColorPair& palette() const { return palette_; }
    /// Unknown until `restore` has finished.
    std::optional<bool> guideRead() const { return guideRead_; }

    Task<bool> setMode(ThemeMode mode);
    Task<bool> setReduceMotion(bool reduce);
    Task<bool> setPalette(ColorPair colors);
    Task<> markGuideRead();

signals:
    void changed();

private:
    /// How often each setter has run.
    struct Revisions {
        int mode = 0;
        int motion = 0;
        int palette = 0;
    };

    void takeStoredValues(const Revisions& atStart);
    Task<bool> save(QString key, QVariant value);

    std::shared_ptr<PreferenceStore> store_;
    SerialChain writes_;
    Revisions revisions_;
    ThemeMode themeMode_ = ThemeMode::System;
    bool reduceMotion_ = false;
    ColorPair palette_;
    std::optional<bool> guideRead_;
};

}  // namespace talvine::desk::theme

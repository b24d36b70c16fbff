#pragma once

#include <QObject>

Q_MOC_INCLUDE(<QDBusVariant>)
class QDBusVariant;

namespace talvine::runner {

/// The user's wishes for dark colours, less motion and larger text, followed through the desktop
/// portal. All are off until it answers, and stay off where there is none.
class SystemPreferences : public QObject {
    Q_OBJECT

public:
    SystemPreferences();

    bool dark() const { return dark_; }
    bool reducedMotion() const { return reducedMotion_; }
    double textScale() const { return textScale_; }

signals:
    void changed();

private slots:
    void take(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void ask(const QString& group, const QString& key);

    bool dark_ = false;
    bool reducedMotion_ = false;
    double textScale_ = 1;
};

}  // namespace talvine::runner

#pragma once

#include "desk/l10n/text.hpp"

#include <QObject>

namespace talvine::desk::l10n {

/// Holds the interface language. The choice lasts until the application closes.
class Localization : public QObject {
    Q_OBJECT

public:
    static Localization& instance();

    void setLanguage(Language language);
    void toggleLanguage();

signals:
    void changed();
};

}  // namespace talvine::desk::l10n

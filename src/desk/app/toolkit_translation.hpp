#pragma once

#include <QTranslator>

namespace talvine::desk {

/// While it lives, the texts that Qt words itself, such as those of its file dialog, follow the
/// interface language. They stay English where Qt's translations are not installed.
class ToolkitTranslation : public QObject {
public:
    ToolkitTranslation();

private:
    void followLanguage();

    QTranslator chinese_;
};

}  // namespace talvine::desk

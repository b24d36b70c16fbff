#pragma once

#include <QObject>
#include <functional>

#include "desk/services/font_preview_loader.hpp"

namespace talvine::desk {

/// The fonts that a specimen is to be written in. An upload takes the place of the font option.
struct FontChoice {
    std::optional<QString> fontOption;
    std::optional<QString> latinFontOption;
    std::optional<Upload> upload;

    /// Empty when no font is chosen.
    QString displayName() const;

    bool operator==(const FontChoice&) const = default;
};

/// Has the fonts of a choice loaded, and says when they have become usable.
class PreviewFontFamilies : public QObject {
public:
    /// `changed` is called when the choice changes and when its loads have ended.
    explicit PreviewFontFamilies(std::function<void()> changed, QObject* parent = nullptr);

    /// Only another choice than the last starts any work.
    void choose(const FontChoice& choice);

    FontFamily main() const;
    FontFamily latin() const;
    bool loading() const { return loading_; }

private:
    Task<> resolve();

    std::function<void()> changed_;
    FontChoice choice_;
    bool loading_ = false;
};

}  // namespace talvine::desk

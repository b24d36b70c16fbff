#pragma once

#include <array>
#include <optional>

#include "base/json/fwd.hpp"
#include "core/fonts/latin_fonts.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/models/ordered_map.hpp"
#include "desk/models/parameter.hpp"
#include "desk/models/png_blur.hpp"

namespace talvine::desk {

enum class MathWritingStyle { neat, loose };
enum class PaperStyle { blank, ruled, grid, dots };

inline constexpr std::array<const char*, 4> kCameraKeys = {"camera_make", "camera_model",
                                                           "camera_lens", "camera_iso"};

/// What a request asks the engine to make.
struct FormOptions {
    bool pdf = false;
    bool preview = true;
    bool exportBlur = false;  ///< The engine can blur.
};

/// Everything that a user can set for one handwriting job. The panels change it in place and then
/// call `Workspace::edit`.
struct Settings {
    /// The numeric parameters by key, as typed: a text may be unfinished or invalid.
    Fields values = defaultValues();
    /// For the EXIF of exported pages. An entry exists only for a value that is not empty.
    Fields camera;
    bool strikethroughEnabled = false;
    QString fill = "(0, 0, 0, 255)";   ///< Red, green, blue and alpha of the ink.
    QString layoutStyle = "standard";  ///< Or "homework".
    MathWritingStyle mathWritingStyle = MathWritingStyle::neat;
    std::optional<QString> fontOption;       ///< File name of an engine font.
    std::optional<QString> latinFontOption;  ///< A key of `latin_font_names`; none: the main font.
    int latinFontScale = 100;                ///< Percent of the main font's size.
    bool latinDigits = false;
    bool firstLineIndent = false;
    bool monospaced = false;
    std::optional<QString> paperPattern;  ///< "grid" or "dots".
    bool transparentBackground = false;
    bool isUnderlined = true;
    bool enableEnglishSpacing = false;
    bool fullPreview = false;
    PngBlur pngBlur;

    static Fields defaultValues();
    static bool validCameraValue(const QString& key, const QString& text);

    /// Enabling also replaces a probability that would strike nothing.
    void setStrikethroughEnabled(bool enabled);

    PaperStyle paperStyle() const;
    void setPaperStyle(PaperStyle style);

    InkLook inkLook() const;
    void setInkLook(const InkLook& look);

    /// Applies "Small ruled writing". Fonts, ink, camera fields and the blur stay.
    void smallPreset();

    /// Whether the record may be sent to the engine.
    bool valid() const;

    /// The engine's form fields for writing `text`.
    Fields form(const QString& text, FormOptions options) const;

    json::Ordered toJson() const;

    /// Merges a saved object, of this or an older version, ignoring whatever is unacceptable.
    void restore(const json::Ordered& saved);

    bool operator==(const Settings&) const = default;
};

}  // namespace talvine::desk

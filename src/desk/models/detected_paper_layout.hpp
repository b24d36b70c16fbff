#pragma once

#include <QSize>

#include <optional>

#include "base/json/fwd.hpp"
#include "desk/models/failure.hpp"
#include "desk/models/ordered_map.hpp"

namespace talvine::desk {

/// The share of the line spacing that a font is given when it has to shrink to fit the lines.
inline constexpr double kFontShareOfLine = 0.72;

/// The writing area that the engine found on a paper photo, in the photo's pixels.
struct DetectedPaperLayout {
    int left = 0;
    int right = 0;
    int top = 0;  ///< The space above the first written line.
    int bottom = 0;
    int lineSpacing = 1;
    std::optional<QSize> imageSize;

    /// Reads the engine's paper analysis.
    static Outcome<DetectedPaperLayout> fromJson(const json::Ordered& reply);

    /// The parameter values of this layout. They include a font size only when the current one,
    /// `fontSize`, would not fit between the lines.
    Fields settings(const std::optional<QString>& fontSize) const;

    /// The layout on the same picture at another size. Requires `imageSize`.
    DetectedPaperLayout scaledTo(int width, int height) const;

    bool operator==(const DetectedPaperLayout&) const = default;
};

}  // namespace talvine::desk

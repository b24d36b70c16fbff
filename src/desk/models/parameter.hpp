#pragma once

#include <QString>

#include <optional>
#include <span>

#include "base/json/fwd.hpp"

namespace talvine::desk {

/// A numeric setting: its names, its default and the texts that are acceptable for it.
struct Parameter {
    enum class Step { Whole, Tenth, Any };

    const char* key;  ///< Also the engine's form field and the JSON key.
    const char* enLabel;
    const char* zhLabel;
    double defaultValue;
    int min;
    std::optional<int> max;
    Step step = Step::Whole;

    bool integer() const { return step == Step::Whole; }
    QString defaultText() const;
    bool accepts(const QString& text) const;

    /// The text for a saved value. One out of range is refused, never clamped; the fraction of a
    /// whole-number parameter is dropped.
    std::optional<QString> valueFromDraft(const json::Ordered& stored) const;
};

/// Layout and variation, in the order of the parameter grids.
extern const std::span<const Parameter> renderParameters;
/// Those, then the ink's opacity, thickness and softness.
extern const std::span<const Parameter> storedParameters;
extern const Parameter latinFontScaleParameter;

/// The stored parameter with this key, or null.
const Parameter* findParameter(const QString& key);

}  // namespace talvine::desk

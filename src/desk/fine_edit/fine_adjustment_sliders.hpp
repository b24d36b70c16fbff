#pragma once

#include <QString>

class QWidget;

namespace talvine::desk {

class FineEditor;

struct SliderRange {
    int lowest;
    int highest;

    bool operator==(const SliderRange&) const = default;
};

/// The adjustments, in tenths, that keep the sum with the look's value valid. Both ranges also hold
/// `current`, which may have been set under another look.
SliderRange thicknessRange(double lookThickness, int current);
SliderRange softnessRange(double lookSoftness, int current);

/// "+0.5 px", "0.0 px", "-1.2 px".
QString tenthsText(int tenths);

/// The sliders for the selected glyphs. Each drag, and each key press, is one undo step.
QWidget* fineAdjustmentSliders(FineEditor* editor);

}  // namespace talvine::desk

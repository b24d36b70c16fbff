/*
 * Stores per-glyph adjustments and converts them to and from JSON. Reading goes through one helper
 * for each kind of value, and an adjustment enters the set only after `inRange` has accepted its
 * plain numbers; the colour, warp and ramp are checked by their own readers. The container is
 * keyed by glyph id but numbers its entries as they are added, so that writing can follow that
 * order. An error in one glyph fails the whole set.
 */
#include "desk/models/fine_edits.hpp"

#include <QColor>

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"
#include "desk/models/ink_page.hpp"
#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

// Takes 64 bits so that integers from JSON can be compared before they are narrowed.
constexpr bool within(std::int64_t value, int low, int high) {
    return value >= low && value <= high;
}

// Null means no colour of its own. `qRgb` makes the result opaque: [255, 0, 0] gives 0xFFFF0000.
Outcome<std::optional<std::uint32_t>> readColor(const json::Ordered& value) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) return typeError("color", "a list");
    const auto channels = asIntegers(value, 3);
    if (!channels || !std::ranges::all_of(*channels, [](auto c) { return within(c, 0, 255); })) {
        return formatError("Invalid fine edit color");
    }
    const auto channel = [&](std::size_t index) { return saturate_cast<int>((*channels)[index]); };
    return qRgb(channel(0), channel(1), channel(2));
}

Outcome<std::optional<FineWarp>> readWarp(const json::Ordered& value) {
    if (value.is_null()) return std::nullopt;
    const auto invalid = formatError("Invalid fine edit transform");
    FineWarp warp{};
    if (!value.is_array() || value.size() != warp.size()) return invalid;
    for (std::size_t index = 0; index < warp.size(); ++index) {
        const auto entry = json::as_f64(value[index]);
        // Written as a negated comparison so that NaN is refused too.
        if (!entry || !(std::abs(*entry) <= FineAdjustment::kMaxOffset)) return invalid;
        warp[index] = *entry;
    }
    return warp;
}

// The form is [[start, from], [end, to]]: [[0, 100], [80, 20]] fades from 100 percent at 0 to 20
// percent at 80.
Outcome<std::optional<FineOpacityRamp>> readRamp(const json::Ordered& value) {
    if (value.is_null()) return std::nullopt;
    const auto invalid = formatError("Invalid fine edit opacity ramp");
    if (!value.is_array() || value.size() != 2) return invalid;
    const auto upper = asIntegers(value[0], 2);
    const auto lower = asIntegers(value[1], 2);
    if (!upper || !lower) return invalid;
    const FineOpacityRamp ramp{
        saturate_cast<int>(upper->front()), saturate_cast<int>(upper->back()),
        saturate_cast<int>(lower->front()), saturate_cast<int>(lower->back())};
    // `start` must lie strictly before `end`, so a ramp of no height is refused. Values that were
    // saturated above are still out of range here.
    const bool sound = ramp.start >= 0 && ramp.start < ramp.end && ramp.end <= 100 &&
                       within(ramp.from, 0, 100) && within(ramp.to, 0, 100);
    if (!sound) return invalid;
    return ramp;
}

// Saturating keeps an oversized number out of range for `inRange`: 4294967301 becomes 2147483647
// and is refused, where wrapping would turn it into an acceptable 5.
Outcome<int> readInt(const json::Ordered& object, std::string_view key) {
    return saturate_cast<int>(TRY(requiredInteger(object, key)));
}

// `adjustmentJson` leaves out a zero thickness or softness, so a missing value has to read as 0.
// Any other value must be an integer.
Outcome<int> readIntOrZero(const json::Ordered& object, std::string_view key) {
    return json::member(object, key).is_null() ? 0 : readInt(object, key);
}

bool inRange(const FineAdjustment& a) {
    using Limit = FineAdjustment;
    // Makes a symmetric range: an angle may run from -45 to 45.
    const auto upTo = [](int value, int limit) { return within(value, -limit, limit); };
    return a.id >= 0 && upTo(a.dx, Limit::kMaxOffset) && upTo(a.dy, Limit::kMaxOffset) &&
           within(a.scale, Limit::kMinScale, Limit::kMaxScale) && upTo(a.angle, Limit::kMaxAngle) &&
           within(a.opacity, 0, 100) && upTo(a.thickness, Limit::kMaxShaping) &&
           upTo(a.softness, Limit::kMaxShaping);
}

Outcome<FineAdjustment> readAdjustment(const json::Ordered& object) {
    if (!object.is_object()) return typeError("glyphs", "a list of objects");
    FineAdjustment adjustment;
    adjustment.color = TRY(readColor(json::member(object, "color")));
    adjustment.warp = TRY(readWarp(json::member(object, "warp")));
    adjustment.id = TRY(requiredInteger(object, "id"));
    adjustment.dx = TRY(readInt(object, "dx"));
    adjustment.dy = TRY(readInt(object, "dy"));
    adjustment.scale = TRY(readInt(object, "scale"));
    adjustment.angle = TRY(readInt(object, "angle"));
    adjustment.opacity = TRY(readInt(object, "opacity"));
    adjustment.opacityRamp = TRY(readRamp(json::member(object, "opacity_ramp")));
    adjustment.thickness = TRY(readIntOrZero(object, "thickness"));
    adjustment.softness = TRY(readIntOrZero(object, "softness"));
    if (!inRange(adjustment)) return formatError("Invalid fine adjustment");
    return adjustment;
}

json::Ordered adjustmentJson(const FineAdjustment& a) {
    json::Ordered object = {{"id", a.id},       {"dx", a.dx},       {"dy", a.dy},
                            {"scale", a.scale}, {"angle", a.angle}, {"opacity", a.opacity}};
    if (const auto& ramp = a.opacityRamp) {
        // The same pairs in the same order as `readRamp` expects.
        object["opacity_ramp"] = {{ramp->start, ramp->from}, {ramp->end, ramp->to}};
    }
    if (a.thickness != 0) object["thickness"] = a.thickness;
    if (a.softness != 0) object["softness"] = a.softness;
    if (a.warp) object["warp"] = *a.warp;
    // The key is written even without a colour, as null, which `readColor` reads back as none.
    // With a colour, only red, green and blue are written, not alpha.
    object["color"] = nullptr;
    if (a.color) object["color"] = {qRed(*a.color), qGreen(*a.color), qBlue(*a.color)};
    return object;
}

}  // namespace

// The pointer stays valid until the entry is removed, but a later `set` for the same id changes
// what it shows.
const FineAdjustment* FineAdjustments::find(std::int64_t id) const {
    const auto entry = entries_.find(id);
    return entry == entries_.end() ? nullptr : &entry->second.adjustment;
}

FineAdjustment FineAdjustments::of(std::int64_t id) const {
    const FineAdjustment* adjustment = find(id);
    return adjustment ? *adjustment : defaultFineAdjustment(id);
}

// The map iterates by id, so pointers to its entries are sorted by position instead. Positions are
// unique, which makes the result definite even though the sort is not stable.
std::vector<FineAdjustment> FineAdjustments::inOrder() const {
    std::vector<const Entry*> entries;
    for (const auto& [id, entry] : entries_) {
        entries.push_back(&entry);
    }
    std::ranges::sort(entries, {}, &Entry::position);
    std::vector<FineAdjustment> adjustments(entries.size());
    std::ranges::transform(entries, adjustments.begin(), &Entry::adjustment);
    return adjustments;
}

bool FineAdjustments::set(const FineAdjustment& adjustment) {
    // `insert` leaves an existing entry alone, so the id keeps its first position: setting 7, 3
    // and then 7 again gives the order 7, 3. The number used up in that case leaves a gap, which
    // does no harm because only the order counts.
    const auto [entry, added] = entries_.insert({adjustment.id, {adjustment, nextPosition_++}});
    // For an existing id, the exchange stores the new value and hands back the old one for the
    // comparison.
    return added || std::exchange(entry->second.adjustment, adjustment) != adjustment;
}

// The position goes with the entry, so an id that is added again later moves to the end.
bool FineAdjustments::remove(std::int64_t id) {
    return entries_.erase(id) > 0;
}

Outcome<FineEdits> FineEdits::fromJson(const json::Ordered& object) {
    FineEdits edits;
    edits.key = TRY(requiredText(object, "key"));
    const json::Ordered& glyphs = json::member(object, "glyphs");
    if (!glyphs.is_array()) return typeError("glyphs", "a list");
    // The count is checked before any glyph is read, so an overlong list costs no parsing of its
    // entries.
    if (!validFineKey(edits.key) || glyphs.size() > kMaxAdjustments) {
        return formatError("Invalid fine edits");
    }
    for (const json::Ordered& glyph : glyphs) {
        // If an id occurs twice, the later adjustment wins in the place of the first. Identity
        // adjustments are kept here, whereas `FineEditHistory::apply` removes them.
        edits.adjustments.set(TRY(readAdjustment(glyph)));
    }
    return edits;
}

json::Ordered FineEdits::toJson() const {
    json::Ordered glyphs = json::Ordered::array();
    // Written in order of addition, so `fromJson` restores the same order.
    for (const FineAdjustment& adjustment : adjustments.inOrder()) {
        glyphs.push_back(adjustmentJson(adjustment));
    }
    return {{"key", key.toStdString()}, {"glyphs", std::move(glyphs)}};
}

}  // namespace talvine::desk

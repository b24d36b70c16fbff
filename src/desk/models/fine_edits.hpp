#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/json/fwd.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

/// A vertical fade. Rows above `start` take `from`, rows below `end` take `to`; all in percent.
struct FineOpacityRamp {
    int start = 0;
    int from = 100;
    int end = 100;
    int to = 100;

    bool operator==(const FineOpacityRamp&) const = default;
};

/// The first eight entries, in row order, of a projective matrix whose ninth is 1.
using FineWarp = std::array<double, 8>;

/// How one glyph differs from what the engine drew. The defaults change nothing.
struct FineAdjustment {
    static constexpr int kMaxOffset = 65535;  ///< Also bounds the entries of a warp.
    static constexpr int kMinScale = 50;
    static constexpr int kMaxScale = 200;
    static constexpr int kMaxAngle = 45;
    static constexpr int kMaxShaping = 20;  ///< Bounds thickness and softness on either side.

    std::int64_t id = 0;
    int dx = 0;  ///< Page pixels.
    int dy = 0;
    int scale = 100;    ///< Percent.
    int angle = 0;      ///< Degrees about the glyph's centre.
    int opacity = 100;  ///< Percent.
    std::optional<FineOpacityRamp> opacityRamp;
    int thickness = 0;  ///< Tenths, added to the ink look's.
    int softness = 0;
    std::optional<FineWarp> warp;
    std::optional<std::uint32_t> color;  ///< ARGB; none keeps the page's ink colour.

    bool operator==(const FineAdjustment&) const = default;
};

inline FineAdjustment defaultFineAdjustment(std::int64_t id) {
    return {.id = id};
}

/// Adjustments by glyph id, remembering the order in which the ids were first added.
class FineAdjustments {
public:
    /// Null when the glyph has no entry.
    const FineAdjustment* find(std::int64_t id) const;
    /// The glyph's entry, or its identity adjustment.
    FineAdjustment of(std::int64_t id) const;
    std::vector<FineAdjustment> inOrder() const;
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    /// Each returns whether anything changed.
    bool set(const FineAdjustment& adjustment);
    bool remove(std::int64_t id);

    /// Ignores the order.
    bool operator==(const FineAdjustments& other) const { return entries_ == other.entries_; }

private:
    struct Entry {
        FineAdjustment adjustment;
        std::uint64_t position = 0;

        bool operator==(const Entry& other) const { return adjustment == other.adjustment; }
    };

    std::map<std::int64_t, Entry> entries_;
    std::uint64_t nextPosition_ = 0;
};

/// The adjustments made to one page layout.
struct FineEdits {
    static constexpr std::size_t kMaxAdjustments = 10'000;

    QString key;
    FineAdjustments adjustments;
    std::optional<QString> rollbackKey;  ///< From the page, for the saved draft; not in the JSON.

    static Outcome<FineEdits> fromJson(const json::Ordered& object);
    json::Ordered toJson() const;

    bool operator==(const FineEdits&) const = default;
};

}  // namespace talvine::desk

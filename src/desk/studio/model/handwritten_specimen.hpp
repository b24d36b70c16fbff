#pragma once

#include "desk/services/workspace.hpp"

namespace talvine::desk::studio {

struct SpecimenTiming {
    /// For each call to the engine.
    std::chrono::milliseconds callLimit{15'000};
    std::chrono::milliseconds pollInterval{250};
};

/// Has the engine write `formula` on a small transparent page, in the user's settings and font, and
/// yields the PNG. Once `active` turns false it stops asking and yields nothing; the engine's task
/// is too short to be worth cancelling. The workspace is read before the first wait only.
Task<Outcome<std::optional<QByteArray>>> renderHandwrittenSpecimen(const Workspace& workspace,
                                                                   QString formula,
                                                                   std::function<bool()> active,
                                                                   SpecimenTiming timing = {});

}  // namespace talvine::desk::studio

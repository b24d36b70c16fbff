#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json/value.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// A fine-edit set as it is saved. An older version of the application knows neither the layout key
/// nor opacity ramps, and drops both when it saves the draft. They are therefore repeated in an
/// extension under another preference key, with digests that tell whether they still apply.
struct FineDraft {
    json::Ordered map;
    std::optional<std::string> extension;

    /// `shown` is the fine page on show, or null; it may supply the rollback key.
    static FineDraft encode(const FineEdits& edits, const FinePage* shown);

    /// Nothing when the map is no fine-edit set. An extension that does not fit is ignored.
    static std::optional<FineEdits> read(const json::Ordered& map, std::string_view extension);
};

}  // namespace talvine::desk

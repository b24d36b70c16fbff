#pragma once

#include "base/result.hpp"
#include "core/parameters.hpp"
#include "engine/forms/upload_form.hpp"

namespace talvine::engine {

/// The render settings of a generation form; unknown fields are ignored. Values are parsed strictly
/// and in a fixed order, and the first bad one is `invalid_parameter`, usually with its key as the
/// message. Ranges that depend on the page are left to the page loop.
Result<Parameters> parse_form_settings(const FormFields& fields);

/// The refusal of a generation form without the field `text`.
inline auto missing_text() {
    return fail("invalid_parameter", "缺少 text");
}

}  // namespace talvine::engine

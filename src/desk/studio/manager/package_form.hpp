#pragma once

#include <memory>

#include "base/json/fwd.hpp"
#include "desk/kit/control.hpp"

namespace talvine::desk::studio {

/// The visual form over a package's JSON, which it edits in place; keys that it does not show are
/// left alone. Typing changes no control but the one typed in.
QWidget* packageForm(const std::shared_ptr<json::Ordered>& package, const kit::Action& changed);

}  // namespace talvine::desk::studio

#pragma once

#include <QUrl>

#include "desk/kit/button.hpp"

namespace talvine::desk::kit {

/// The project's page on its code host.
QUrl projectSourceUrl();

/// A small text button that opens that page in the browser.
Button* projectSourceLink(const ThemedColor& color = {});

}  // namespace talvine::desk::kit

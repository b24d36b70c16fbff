#pragma once

#include <QUrl>

#include "desk/kit/button.hpp"

namespace talvine::desk::kit {

/// The project's page on its code host.
QUrl projectSourceUrl();

/// A small text button that hands that page to `open`.
Button* projectSourceLink(std::function<void(const QUrl&)> open, const ThemedColor& color = {});

}  // namespace talvine::desk::kit

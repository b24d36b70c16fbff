#pragma once

#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// Whether "#1" to "#9" stands at `index` of a rule's template.
constexpr bool isParameterAt(Utf16View text, std::size_t index) {
    return unitAt(text, index) == u'#' && isOneOf(unitAt(text, index + 1), u"123456789");
}

constexpr bool hasParameter(Utf16View text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isParameterAt(text, i)) return true;
    }
    return false;
}

}  // namespace talvine::prepare

#pragma once

#include <Object.h>

#include <string_view>

namespace talvine::pdf {

/// Direct objects nest no deeper in any file that is meant to be read.
inline constexpr int kMaxNesting = 32;

/// Walks `object` and the arrays and dictionaries within it, a file's own nesting and never its
/// references, until `visitor.done()`. Each array is shown to `visitor.array(array)` before its
/// elements are walked; each entry of a dictionary, or of a stream's dictionary, is given to
/// `visitor.entry(entries, key, value)`, and its value is walked when that gives true.
template <typename Visitor>
void walk_nesting(const Object& object, Visitor& visitor, int depth = 0) {
    if (depth > kMaxNesting || visitor.done()) return;
    if (object.isArray()) {
        visitor.array(object);
        for (int index = 0; index < object.arrayGetLength() && !visitor.done(); ++index)
            walk_nesting(object.arrayGetNF(index), visitor, depth + 1);
        return;
    }
    Dict* entries = object.isDict()     ? object.getDict()
                    : object.isStream() ? object.streamGetDict()
                                        : nullptr;
    if (!entries) return;
    for (int index = 0; index < entries->getLength() && !visitor.done(); ++index) {
        const Object& value = entries->getValNF(index);
        if (visitor.entry(*entries, std::string_view(entries->getKey(index)), value))
            walk_nesting(value, visitor, depth + 1);
    }
}

}  // namespace talvine::pdf

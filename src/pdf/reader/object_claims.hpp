#pragma once

#include <string_view>

namespace talvine::pdf {

/// Whether `file` claims far more objects than its bytes could hold, in a subsection of a
/// cross-reference table, the size of a trailer or a cross-reference stream, the subsections that
/// such a stream lists, or the number of an object. Poppler makes room for every object claimed
/// before it reads any, and builds its table anew from the whole file for each claimed object that
/// it cannot find.
bool claims_more_objects_than_it_holds(std::string_view file);

}  // namespace talvine::pdf

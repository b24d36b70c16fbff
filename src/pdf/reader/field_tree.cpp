#include "pdf/reader/field_tree.hpp"

#include <Object.h>
#include <XRef.h>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "pdf/reader/document.hpp"

namespace talvine::pdf {
namespace {

/// In the reads of an array entry that Poppler makes for each, about a microsecond apiece here.
/// A field of a thousand kids costs a million of them; fields nested a level deeper cost ten more
/// each. No form that people fill in comes near.
constexpr std::uint64_t kMaxReads = std::uint64_t{1} << 21;
constexpr std::uint64_t kReadsPerLevel = 10;
/// Each annotation of a page is looked for among all the fields.
constexpr std::uint64_t kMaxFields = 20'000;

/// A field whose kids are being walked.
struct Level {
    std::optional<ObjectId> id;
    Object kids;
    int next = 0;
};

}  // namespace

bool form_is_too_costly(XRef& xref) {
    const Object catalog = xref.getCatalog();
    const Object form = catalog.isDict() ? catalog.dictLookup("AcroForm") : Object();
    Object fields = form.isDict() ? form.dictLookup("Fields") : Object();
    if (!fields.isArray()) return false;

    std::uint64_t reads = 0;
    std::uint64_t count = 0;
    std::set<ObjectId> on_path;
    std::vector<Level> path;
    path.push_back({std::nullopt, std::move(fields)});
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.kids.arrayGetLength()) {
            if (level.id) on_path.erase(*level.id);
            path.pop_back();
            continue;
        }
        const Object& entry = level.kids.arrayGetNF(level.next++);
        std::optional<ObjectId> id;
        if (entry.isRef()) id = ObjectId{entry.getRefNum(), entry.getRefGen()};
        // Poppler passes over a field that is its own ancestor.
        if (id && on_path.contains(*id)) continue;
        // The fields of the form itself are read once; the kids of a field, again for each kid.
        const bool is_kid = path.size() > 1;
        reads += kReadsPerLevel * path.size() +
                 (is_kid ? static_cast<std::uint64_t>(level.kids.arrayGetLength()) : 0);
        if (++count > kMaxFields || reads > kMaxReads) return true;

        const Object field = entry.fetch(&xref);
        Object kids = field.isDict() ? field.dictLookup("Kids") : Object();
        if (!kids.isArray()) continue;
        if (id) on_path.insert(*id);
        path.push_back({id, std::move(kids)});
    }
    return false;
}

}  // namespace talvine::pdf

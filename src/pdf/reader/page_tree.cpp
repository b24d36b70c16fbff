/*
 * Walks a page tree depth first with an explicit stack, so its depth costs heap and not call
 * stack, and separately asks Poppler for every page it counts.
 */
#include "pdf/reader/page_tree.hpp"

#include <PDFDoc.h>

#include <set>
#include <vector>

#include "pdf/reader/document.hpp"

namespace talvine::pdf {
namespace {

/// A pages node of the page tree, and how far its kids have been walked.
struct TreeStep {
    ObjectId id;
    Object kids;
    int next = 0;
};

}  // namespace

bool page_tree_loops(XRef& xref, const Object& root) {
    std::set<ObjectId> on_path;
    std::set<ObjectId> walked;
    std::vector<TreeStep> path;
    // A node without a Kids array, such as a page, is never pushed or remembered, since it can't
    // lead back to anything.
    const auto enter = [&](const Object& reference) {
        const ObjectId id{reference.getRefNum(), reference.getRefGen()};
        const Object node = xref.fetch(reference.getRef());
        Object kids = node.isDict() ? node.dictLookup("Kids") : Object();
        if (!kids.isArray()) return;
        on_path.insert(id);
        path.push_back({id, std::move(kids)});
    };
    if (root.isRef()) enter(root);
    while (!path.empty()) {
        TreeStep& step = path.back();
        if (step.next == step.kids.arrayGetLength()) {
            on_path.erase(step.id);
            walked.insert(step.id);
            path.pop_back();
            continue;
        }
        // Advanced before entering the kid, as the push there may move the steps and leave `step`
        // dangling.
        const Object& kid = step.kids.arrayGetNF(step.next++);
        if (!kid.isRef()) continue;
        const ObjectId id{kid.getRefNum(), kid.getRefGen()};
        // Only a node still on the path makes a loop: if 1 lists 2 and 3, and both list 4, then 4
        // is walked under 2 and skipped under 3.
        if (on_path.contains(id)) return true;
        if (!walked.contains(id)) enter(kid.copy());
    }
    return false;
}

bool finds_its_pages(PDFDoc& file) {
    const int count = file.getNumPages();
    if (count == 0) {
        // A file cut short may have lost its tree, which is not the tree of an empty document.
        const Object catalog = file.getXRef()->getCatalog();
        const Object root = catalog.isDict() ? catalog.dictLookup("Pages") : Object();
        const Object kids = root.isDict() ? root.dictLookup("Kids") : Object();
        // A missing Kids gives false; only an array that is present and empty passes.
        return kids.isArray() && kids.arrayGetLength() == 0;
    }
    for (int number = 1; number <= count; ++number) {
        if (file.getPage(number) == nullptr) return false;
    }
    return true;
}

}  // namespace talvine::pdf

#pragma once

class Object;
class PDFDoc;
class XRef;

namespace talvine::pdf {

/// Whether a pages node is among its own descendants: such a tree has no order of pages, and
/// Poppler skips the loop where it meets it, so that the pages it counts depend on where it begins.
bool page_tree_loops(XRef& xref, const Object& root);

/// Whether every page that the document counts can be found. Poppler counts none when the count is
/// absurd, which a tree that has pages then contradicts, and when there is no tree.
bool finds_its_pages(PDFDoc& file);

}  // namespace talvine::pdf

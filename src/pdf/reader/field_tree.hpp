#pragma once

class XRef;

namespace talvine::pdf {

/// Whether Poppler would take too long to build the fields of the document's form, which it does
/// as soon as an annotation of a page is drawn or listed. It reads a field anew for each of its
/// kids, and the parents of a field for each field, so that a few kilobytes of fields can keep it
/// busy for minutes.
bool form_is_too_costly(XRef& xref);

}  // namespace talvine::pdf

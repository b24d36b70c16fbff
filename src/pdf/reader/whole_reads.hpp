#pragma once

#include <Object.h>

#include <cstdint>
#include <set>
#include <string_view>

namespace talvine::pdf {

/// Finds data that Poppler reads whole before it uses any of it, the program of an embedded font,
/// a colour profile or the code of a JPEG 2000 image, that decodes to more than a limit. Poppler
/// reads such data into one block that it doubles as the data comes, so that data of more than
/// half of the memory that the reader may take never fits; and filling the blocks on the way there
/// takes seconds, which the reader's limit on processor time, counted in the kernel's faulting of
/// pages too, may end first on a busy machine. Each such stream is decoded once, only as far as
/// the limit, and nothing of it is kept.
class WholeReads {
public:
    WholeReads(XRef& xref, std::uint64_t limit) : xref_(xref), limit_(limit) {}

    /// Looks into one object of the file, fetched as it stands there.
    void look_into(const Object& object);
    /// Whether some object looked into holds too much.
    [[nodiscard]] bool too_much() const { return too_much_; }

    // What the walk over an object's nesting asks.
    [[nodiscard]] bool done() const { return too_much_; }
    void array(const Object& array);
    bool entry(Dict& entries, std::string_view key, const Object& value);

private:
    /// Counts the stream that `entry` refers to, once however often it is named.
    void count(const Object& entry);

    XRef& xref_;
    std::uint64_t limit_;
    std::set<Ref> counted_;
    bool too_much_ = false;
};

}  // namespace talvine::pdf

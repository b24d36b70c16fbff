#pragma once

#include <string_view>

#include "support/temp_dir.hpp"

namespace talvine::test {

/// pango-view typesetting a text on the default page in the default font, as a yardstick for the
/// time a page takes.
class PangoView {
public:
    explicit PangoView(std::string_view text);

    /// Writes the page once. False when pango-view fails.
    bool run() const;

private:
    TempDir folder_;
};

}  // namespace talvine::test

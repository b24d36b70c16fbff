// Text preparation with every built-in package. The first byte chooses the table mode and the
// language; the rest is Markdown.

#include <array>

#include "base/bytes.hpp"
#include "base/utf.hpp"
#include "prepare/prepare_text.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "target.hpp"

using namespace talvine;
using prepare::TableMode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::array kModes{TableMode::Latex, TableMode::List, TableMode::Aligned,
                                TableMode::RawPipe, TableMode::Clean};
    if (size == 0) return 0;
    const bool english = data[0] % 2 == 1;
    const auto prepared = prepare::prepareHandwritingText(to_utf16(as_text({data + 1, size - 1})),
                                                          english, prepare::builtInTexPackages(),
                                                          kModes[data[0] % kModes.size()]);
    fuzz::require(prepared.has_value(), "no text is refused");
    return 0;
}

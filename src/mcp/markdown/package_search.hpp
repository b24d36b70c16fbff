#pragma once

#include <string>
#include <string_view>

#include "base/json/fwd.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"

namespace talvine::mcp::markdown {

/// The catalog of built-in and `custom` packages. An empty query lists them all in short; a command
/// finds the packages that define it; anything else is topic words, all of which must occur.
json::Value search_packages(std::string_view query, const prepare::TexPackageImport& custom);

/// A finding in one line, with the package and the command that it is about.
std::string diagnostic_text(const prepare::TexPackageDiagnostic& diagnostic);

}  // namespace talvine::mcp::markdown

#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

/// The little of the WHATWG URL standard that a server needs.
namespace talvine::engine::http {

/// Replaces each %XX by its byte. A "%" that starts no escape stays; the result need not be UTF-8.
std::string percent_decode(std::string_view text);

/// The serialised origin of an absolute URL, such as "https://example.org:8443", or "null" when its
/// scheme is not HTTP or HTTPS. The error says why the text is no URL. International host names
/// are only understood in their "xn--" form, which is what browsers send.
Result<std::string, std::string> origin_of(std::string_view url);

}  // namespace talvine::engine::http

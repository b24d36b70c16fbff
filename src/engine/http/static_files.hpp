#pragma once

#include <filesystem>

#include "engine/http/message.hpp"

namespace talvine::engine::http {

/// Serves a single-page web build: the file that the path names, a directory's `index.html`, or
/// the root's for anything else, since the page has routes of its own. A path that would leave
/// `web_dir` gets 404.
Response serve_static(const std::filesystem::path& web_dir, const Request& request);

}  // namespace talvine::engine::http

#pragma once

#include <map>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "engine/config.hpp"
#include "engine/http/message.hpp"

namespace talvine::engine {

struct UploadedFile {
    std::string file_name;
    Bytes bytes;
};

using FormFields = std::map<std::string, std::string>;

/// A form's items by name. Only the presence of a file name makes a part a file.
struct UploadForm {
    FormFields fields;
    std::map<std::string, UploadedFile> files;
};

/// How much of the body `read_upload_form` reads: none when the content type alone refuses it.
std::uint64_t upload_body_limit(const http::Request& request, const Config& config);

/// Reads a multipart or URL-encoded body, as far as `upload_body_limit` asked for it. Fails with
/// `upload_limit` or `invalid_upload`, or `queue_full` when the body could not be taken yet.
Result<UploadForm> read_upload_form(const http::Request& request, const Config& config);

}  // namespace talvine::engine

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "engine/http/message.hpp"

namespace talvine::engine::http {

/// The boundary that a `multipart/form-data` content type names.
std::optional<std::string> multipart_boundary(std::string_view content_type);

/// Walks a `multipart/form-data` body: `next_part`, then `content`, in turn. A body that is
/// incomplete is read as far as it goes, so that its faults are met in the order they were sent.
/// Failures are `invalid_upload`.
class MultipartReader {
public:
    struct Part {
        std::string name;
        std::optional<std::string> file_name;
    };

    /// `body` must outlive the reader and the contents it returns.
    MultipartReader(const Body& body, std::string_view boundary);

    /// Nothing after the last part.
    Result<std::optional<Part>> next_part();
    Result<std::string_view> content();

private:
    /// Removes what precedes `terminator`, and the terminator itself.
    Result<std::string_view> take_through(std::string_view terminator);
    Result<Part> read_headers();

    const Body& body_;
    std::string_view rest_;
    std::string delimiter_;
    bool started_ = false;
};

}  // namespace talvine::engine::http

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace talvine::engine::http {

/// A value of the form `kind; name=value; name="quoted value"`, as Content-Type and
/// Content-Disposition have it.
class HeaderValue {
public:
    explicit HeaderValue(std::string_view text);

    /// In lower case.
    const std::string& kind() const { return kind_; }
    /// The first parameter of that name, which is given in lower case.
    std::optional<std::string> parameter(const std::string& name) const;

private:
    std::string kind_;
    std::map<std::string, std::string> parameters_;
};

}  // namespace talvine::engine::http

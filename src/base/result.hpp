#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace talvine {

/// Why an operation failed. Callers branch on `code`; `message` is shown to users unchanged.
struct CoreError {
    std::string message;
    /// A snake_case literal, such as "invalid_parameter".
    std::string_view code;

    bool operator==(const CoreError&) const = default;
};

/// A value, or the error that prevented it.
template <typename T = void, typename Error = CoreError>
using Result = tl::expected<T, Error>;

/// A failure to return: `return fail("page_limit", "页数超出限制");`. `code` must be a literal.
[[nodiscard]] inline tl::unexpected<CoreError> fail(std::string_view code, std::string message) {
    return tl::unexpected(CoreError{std::move(message), code});
}

/// A failure to return, from an error of any type.
template <typename Error>
[[nodiscard]] tl::unexpected<Error> fail(Error error) {
    return tl::unexpected<Error>(std::move(error));
}

namespace detail {

template <typename T, typename Error>
T take_value(Result<T, Error>&& result) {
    if constexpr (!std::is_void_v<T>) return *std::move(result);
}

}  // namespace detail
}  // namespace talvine

/// Yields the value of a `Result`, or returns its error from the enclosing function.
///
/// Keep it out of braced initialisers and coroutines: GCC 12 does not destroy the members already
/// built when it returns from the former, and cannot compile it in the latter.
#define TRY(...)                                                                  \
    ({                                                                            \
        auto try_result_ = (__VA_ARGS__);                                         \
        if (!try_result_) return ::talvine::fail(std::move(try_result_).error()); \
        ::talvine::detail::take_value(std::move(try_result_));                    \
    })

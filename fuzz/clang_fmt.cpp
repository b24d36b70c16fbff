// The fmt library is built by GCC, which mangles the name of one of the templates that it exports
// otherwise than Clang does; code built by Clang finds it here, built from fmt's own header.

#include <fmt/format.h>

template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>&, fmt::string_view,
                                            fmt::basic_format_args<fmt::buffer_context<char>>,
                                            fmt::detail::locale_ref);

/*
 * Compares names exactly, case included; "clean" has no test of its own and reaches the default.
 */
#include "prepare/markdown/table_mode.hpp"

namespace talvine::prepare {

TableMode tableModeFromName(std::string_view name) {
    if (name == "latex") return TableMode::Latex;
    if (name == "list") return TableMode::List;
    if (name == "aligned") return TableMode::Aligned;
    return name == "raw_pipe" ? TableMode::RawPipe : TableMode::Clean;
}

}  // namespace talvine::prepare

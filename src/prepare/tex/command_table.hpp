#pragma once

#include <functional>
#include <unordered_map>

#include "prepare/tex/parser.hpp"

namespace talvine::prepare::tex {

/// Reads a command's arguments and builds its node.
using Command = std::function<Result<Node>(Parser&)>;

/// Commands by name; each row of a table gives one or more names, separated by spaces.
class CommandTable {
public:
    CommandTable(std::initializer_list<std::pair<Utf16View, Command>> rows) {
        for (const auto& [names, command] : rows) {
            for (const Utf16View name : split(names, u' ')) {
                commands_.emplace(name, command);
            }
        }
    }

    const Command* find(Utf16View name) const {
        const auto found = commands_.find(name);
        return found == commands_.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<Utf16View, Command> commands_;
};

/// A command whose node is `shape` with its one argument as the member `slot`.
template <typename Kind>
Command filling(Kind shape, Row Kind::*slot, Result<Row> (Parser::*read)() = &Parser::argument) {
    return [=](Parser& parser) -> Result<Node> {
        Kind node = shape;
        node.*slot = TRY((parser.*read)());
        return Node{std::move(node)};
    };
}

/// A command that stands for a piece of math.
inline Command abbreviation(Utf16View source) {
    return [=](Parser& parser) -> Result<Node> {
        Row content = TRY(parser.nested(source));
        return Node{std::move(content)};
    };
}

inline constexpr Font kUpright{FontFamily::Main};

/// The commands of both math and text mode.
const CommandTable& textCommands();
/// In text, these take text as their argument.
const CommandTable& textOnlyCommands();
const CommandTable& accentCommands();
const CommandTable& styleCommands();

}  // namespace talvine::prepare::tex

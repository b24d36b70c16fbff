/*
 * Keeps macros in numbered slots and searches them depth first for macros that expand into
 * themselves. `define` and `remove` keep slots and the index by command in step, `calledBy` turns
 * a rule's text into the slots it leads to, and `cycles` follows these.
 */
#include "prepare/tex_packages/macro_table.hpp"

#include <algorithm>

#include "prepare/tex/syntax.hpp"

namespace talvine::prepare {

void MacroTable::define(const TexMacroRule& rule) {
    // For a known command `emplace` changes nothing and yields the old slot, which then gets the
    // new rule.
    const auto [entry, added] = positions_.emplace(rule.command(), rules_.size());
    if (added) rules_.emplace_back();
    rules_[entry->second] = &rule;
}

void MacroTable::remove(const std::string& command) {
    // The slot stays as null so that the other indexes remain valid. Defining the command again
    // opens a new slot at the end.
    if (const auto entry = positions_.extract(command)) rules_[entry.mapped()] = nullptr;
}

std::vector<std::size_t> MacroTable::calledBy(const TexMacroRule& rule, bool chemistry) const {
    std::vector<std::size_t> called;
    // The default of an optional argument can call macros as well, so it is searched like the
    // template.
    for (const std::string& source : {rule.templateText, rule.optionalArgDefault.value_or("")}) {
        const Utf16 text = to_utf16(source);
        for (const TextRange token : tex::expandableCommands(text, chemistry)) {
            const auto entry = positions_.find(to_utf8(token.in(text)));
            if (entry != positions_.end()) called.push_back(entry->second);
        }
    }
    return called;
}

std::vector<std::vector<std::string>> MacroTable::cycles(bool chemistry) const {
    enum class State { Unvisited, OnPath, Finished };
    struct Visit {
        std::size_t macro;
        std::vector<std::size_t> called;
        std::size_t next = 0;
    };

    // The path is kept by hand, because a package may chain more macros than the stack would hold.
    std::vector<Visit> path;
    std::vector<State> states(rules_.size(), State::Unvisited);
    std::vector<std::vector<std::string>> found;
    // With \a calling \b and \b calling \a, the second visit to \a finds it on the path and
    // records \a, \b, \a. A finished macro is not walked again.
    const auto visit = [&](std::size_t macro) {
        if (states[macro] == State::Unvisited) {
            states[macro] = State::OnPath;
            path.push_back({macro, calledBy(*rules_[macro], chemistry)});
        } else if (states[macro] == State::OnPath) {
            std::vector<std::string>& cycle = found.emplace_back();
            for (auto step = std::ranges::find(path, macro, &Visit::macro); step != path.end();
                 ++step) {
                cycle.push_back(rules_[step->macro]->command());
            }
            cycle.push_back(rules_[macro]->command());
        }
    };

    for (std::size_t start = 0; start < rules_.size(); ++start) {
        if (rules_[start]) visit(start);
        while (!path.empty()) {
            Visit& current = path.back();
            if (current.next < current.called.size()) {
                // `visit` may grow `path` and leave `current` dangling, so `next` advances before
                // the call and nothing uses `current` after it.
                visit(current.called[current.next++]);
            } else {
                states[current.macro] = State::Finished;
                path.pop_back();
            }
        }
    }
    return found;
}

}  // namespace talvine::prepare

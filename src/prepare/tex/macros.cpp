/*
 * Replaces the macros that a formula defines for itself and returns the result as text. A single
 * loop takes tokens from the input: a macro call is expanded and put back in front, a definition
 * is stored and leaves no output, and the rest is written. The stack of groups follows the braces
 * written so far; it limits how far definitions reach and tracks which standard command still
 * waits for arguments.
 */
#include "prepare/tex/macros.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "prepare/tex/macro_definition.hpp"
#include "prepare/tex/parser.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/name_table.hpp"

namespace talvine::prepare::tex {
namespace {

// Stops macros that call themselves: with `\def\a{\a}`, the 501st expansion is an error.
constexpr int kMaxExpansions = 500;
/// Of the result, and in tokens of all expansions together. Each can multiply its argument, so a
/// few would suffice to fill any memory.
constexpr std::size_t kMaxExpandedLength = 64'000;
// The whole formula counts as one group, which leaves room for 99 nested pairs of braces.
constexpr std::size_t kMaxGroupDepth = 100;

enum class Definition { Def, GlobalDef, Let, NewCommand, ProvideCommand, MathOperator };

struct DefiningCommand {
    Utf16View name;
    Definition kind;
};

// LaTeX refuses to "new" a command that exists and to "renew" one that does not. But which exist
// here is not what the author's own packages had, so both simply define.
constexpr DefiningCommand kDefiningCommands[] = {
    {u"\\def", Definition::Def},
    {u"\\gdef", Definition::GlobalDef},
    {u"\\let", Definition::Let},
    {u"\\newcommand", Definition::NewCommand},
    {u"\\renewcommand", Definition::NewCommand},
    {u"\\providecommand", Definition::ProvideCommand},
    {u"\\DeclareMathOperator", Definition::MathOperator},
};

using MacroPtr = std::shared_ptr<const Macro>;

/// A pair of braces, or the whole formula.
struct Group {
    // The keys are views, so the text they point into must outlive the group.
    std::unordered_map<Utf16View, MacroPtr> macros;
    /// How many arguments the last standard command still waits for.
    std::size_t awaitedArguments = 0;
    /// Inside that command's square brackets.
    bool inOption = false;

    bool awaitsArgument() const { return awaitedArguments > 0 && !inOption; }

    void follow(const Token& token) {
        if (token.isBlank()) return;
        if (awaitedArguments == 0) {
            awaitedArguments = token.isCommand() ? standardArgumentCount(token.text.substr(1)) : 0;
        } else if (inOption || token.text == u"[") {
            // The closing "]" ends the option without using up an argument.
            inOption = token.text != u"]";
        } else {
            --awaitedArguments;
        }
    }
};

class Expander {
public:
    explicit Expander(std::span<const Token> tokens) : input_(tokens) {}

    Result<Utf16> run() && {
        while (!input_.atEnd()) {
            const Token token = input_.take();
            // Looked up before the defining commands, so a formula's own macro wins over a command
            // of the same name.
            if (const MacroPtr macro = macroOf(token)) {
                TRY(expand(*macro));
            } else if (const auto* command = findByName(kDefiningCommands, token.text)) {
                TRY(define(command->kind));
            } else {
                TRY(write(token));
            }
        }
        return std::move(output_);
    }

private:
    MacroPtr macroOf(const Token& token) const {
        if (!token.isCommand() || token.standard) return nullptr;
        // From the innermost group outwards, so a local definition hides an outer one.
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
            const auto found = group->macros.find(token.text);
            if (found != group->macros.end()) return found->second;
        }
        return nullptr;
    }

    Result<> expand(const Macro& macro) {
        if (++expansions_ > kMaxExpansions) return syntaxError("Too many macro expansions");
        Tokens expansion = TRY(macro.call(input_, tokensLeft_));
        // Cannot wrap around, as call() fails beyond `tokensLeft_`.
        tokensLeft_ -= expansion.size();
        // In "\frac\a\b" each macro is one argument, however much it stands for.
        if (groups_.back().awaitsArgument()) {
            // With `\def\a{xy}`, `\frac\a2` becomes `\frac{xy}2`; without the braces, x and y
            // would be taken as the two arguments.
            expansion.insert(expansion.begin(), {u"{"});
            expansion.push_back({u"}"});
        }
        // Put back rather than written, so that macros in the expansion are expanded in turn and
        // can take arguments from behind the call.
        input_.prepend(expansion);
        return {};
    }

    Result<> define(Definition kind) {
        const bool starred = input_.accept(u"*");
        const Token name = TRY(readMacroName(input_));
        MacroPtr macro = kind == Definition::Let
                             ? TRY(readAlias())
                             : std::make_shared<const Macro>(TRY(readMacro(kind, starred)));
        // Tested only after the definition has been read; otherwise its body would stay in the
        // input and be written out.
        if (kind == Definition::ProvideCommand &&
            (macroOf(name) || isStandardCommand(name.text.substr(1)))) {
            return {};
        }
        const bool global = kind == Definition::GlobalDef;
        // A definition left in an inner group would go on hiding the global one.
        if (global) std::ranges::for_each(groups_, [&](Group& g) { g.macros.erase(name.text); });
        (global ? groups_.front() : groups_.back()).macros[name.text] = std::move(macro);
        return {};
    }

    Result<Macro> readMacro(Definition kind, bool starred) {
        if (kind == Definition::Def || kind == Definition::GlobalDef) return readDef(input_);
        if (kind == Definition::MathOperator) return readMathOperator(input_, starred);
        return readNewCommand(input_);
    }

    /// What the next token means now, whatever becomes of it later.
    Result<MacroPtr> readAlias() {
        input_.accept(u"=");
        Tokens target = TRY(input_.argument());
        if (target.size() != 1) return syntaxError("Expected one token");
        if (MacroPtr macro = macroOf(target[0])) return macro;
        // Keeps macroOf() from looking it up again. After `\let\old\frac`, a new `\frac` can use
        // `\old` in its body without calling itself.
        target[0].standard = true;
        return std::make_shared<const Macro>(Macro{.body = std::move(target)});
    }

    Result<> write(const Token& token) {
        // Comes before the stack changes: "{" counts as one argument in the outer group, and the
        // tokens up to "}" are followed in the inner one.
        groups_.back().follow(token);
        if (token.text == u"{") groups_.emplace_back();
        if (token.text == u"}") groups_.pop_back();
        // A "}" too many pops the group of the whole formula. This has to be caught before back()
        // is used again.
        if (groups_.empty()) return syntaxError("Unexpected", token.text);
        if (groups_.size() > kMaxGroupDepth) return syntaxError("Nesting is too deep");

        // Without the space, `\alpha` followed by an x out of a macro would merge into `\alphax`.
        if (last_.blankAfter || (last_.isControlWord() && is_ascii_letter(token.text[0]))) {
            output_ += u' ';
        }
        output_ += token.text;
        last_ = token;
        if (output_.size() > kMaxExpandedLength) return syntaxError("Macros expand to too much");
        return {};
    }

    TokenStream input_;
    std::vector<Group> groups_{1};
    int expansions_ = 0;
    std::size_t tokensLeft_ = kMaxExpandedLength;
    Utf16 output_;
    Token last_;
};

bool definesMacros(Utf16View source) {
    // Compares whole tokens, so `\default` does not pass for `\def`.
    for (auto token = findTexToken(source, 0); token; token = findTexToken(source, token->end)) {
        if (findByName(kDefiningCommands, token->in(source))) return true;
    }
    return false;
}

}  // namespace

Result<Utf16> expandMacros(Utf16View source) {
    if (!definesMacros(source)) return Utf16(source);
    // The token list is a temporary that lives until the end of this statement, so the expander is
    // built and run in one go.
    return Expander(tokenize(source)).run();
}

}  // namespace talvine::prepare::tex

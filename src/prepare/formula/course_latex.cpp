/*
 * Runs the physics rewrite over the whole text, then walks the result once and replaces each
 * course command together with its arguments. A command whose arguments cannot be converted is
 * stepped over and left as written.
 */
#include "prepare/formula/course_latex.hpp"

#include "base/strings.hpp"
#include "prepare/tex/syntax.hpp"

namespace talvine::prepare {
namespace {

constexpr Utf16View kCourseCommands[] = {u"\\ce", u"\\num", u"\\si", u"\\unit", u"\\SI", u"\\qty"};

/// Where a command's arguments end, and its plain form if it has one.
struct Rewrite {
    std::size_t end;
    std::optional<Utf16> latex;
};

Rewrite rewriteQuantity(Utf16View text, const tex::TexArgument& first) {
    const auto second = tex::readTexArgument(text, first.end);
    if (!second) return {first.end, std::nullopt};
    const auto number = normalizeSiNumber(first.text);
    const auto unit = normalizeSiUnit(second->text);
    // Both halves must convert, or the command stays whole.
    if (!number || !unit) return {second->end, std::nullopt};
    return {second->end, concat(*number, u"\\,", *unit)};
}

Rewrite rewriteCommand(Utf16View text, Utf16View command, const tex::TexArgument& argument,
                       bool enableReactionArrows) {
    if (command == u"\\SI" || command == u"\\qty") return rewriteQuantity(text, argument);
    if (command == u"\\num") return {argument.end, normalizeSiNumber(argument.text)};
    if (command == u"\\si" || command == u"\\unit") {
        return {argument.end, normalizeSiUnit(argument.text)};
    }
    if (command == u"\\ce") {
        return {argument.end, normalizeChemicalFormula(argument.text, enableReactionArrows)};
    }
    return {argument.end, std::nullopt};
}

}  // namespace

Utf16 normalizeCourseLatex(Utf16View source, bool enableReactionArrows) {
    // Token positions and the rewriter refer to this string, not to `source`.
    const Utf16 text = normalizePhysicsLatex(source);
    Rewriter rewriter(text);
    std::size_t position = 0;
    while (const auto token = tex::findTexToken(text, position)) {
        const Utf16View command = token->in(text);
        position = token->end;
        // Text commands are stopped at too, but only to skip their argument: rewriteCommand gives
        // them no plain form, so a \num inside one stays as written.
        if (!is_one_of(command, kCourseCommands) && !tex::isTextCommand(command)) continue;
        const auto argument = tex::readTexArgument(text, position);
        if (!argument) continue;

        const Rewrite rewrite = rewriteCommand(text, command, *argument, enableReactionArrows);
        if (rewrite.latex) rewriter.replace(token->start, rewrite.end, *rewrite.latex);
        // Moving past the arguments keeps the replaced ranges from overlapping.
        position = rewrite.end;
    }
    return rewriter.finish();
}

}  // namespace talvine::prepare

/*
 * Expands the package commands of one formula and returns either handwritable text with drawing
 * markers or LaTeX for the preview. run fixes the order: transforms, the formula's own macros,
 * package commands, then the final rendering. expand and the rule methods call each other
 * recursively and pass the depth down, while the step count, the markers and the drawing numbers
 * are shared by the whole run. In handwriting a drawing travels as a placeholder inside \text
 * until renderSlot puts its marker in. Refusals go up through TRY as diagnostics.
 */
#include "prepare/tex_packages/expansion.hpp"

#include <new>

#include "base/strings.hpp"
#include "prepare/cancel_token.hpp"
#include "prepare/formula/course_latex.hpp"
#include "prepare/formula/formula_text.hpp"
#include "prepare/formula/grouping.hpp"
#include "prepare/tex/macros.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/tex_packages/drawing_marker.hpp"
#include "prepare/tex_packages/templates.hpp"

namespace talvine::prepare {
namespace {

/// Of the formula and of every text made from it.
constexpr std::size_t kCharacterBudget = 16'384;
/// Transform matches and command expansions together.
constexpr std::size_t kMaxSteps = 128;
// Counts nested calls of expand; depths 0 to 16 pass. It stops a command whose template leads back
// to itself before the step limit would.
constexpr int kMaxDepth = 16;
/// For all transforms of one formula. Sound patterns need microseconds.
constexpr std::chrono::milliseconds kTransformTimeBudget{250};

tl::unexpected<TexPackageDiagnostic> refuse(const char* code, const char* message,
                                            Utf16View command = {}) {
    TexPackageDiagnostic diagnostic{.code = code, .message = message};
    if (!command.empty()) diagnostic.command = to_utf8(command);
    return fail(std::move(diagnostic));
}

tl::unexpected<TexPackageDiagnostic> unsupportedFormula() {
    return refuse("formula_fallback", "Unsupported formula or drawing field");
}

Result<void, TexPackageDiagnostic> checkBudget(std::size_t length) {
    // Lengths are in UTF-16 units, and a text of exactly 16,384 still passes.
    if (length <= kCharacterBudget) return {};
    return refuse("expansion_limit", "Expanded formula exceeds character budget");
}

FormulaResult withinBudget(Utf16 text) {
    TRY(checkBudget(text.size()));
    return text;
}

/// Whether `after` would lengthen a command at the end of `before`, as "K" would "\ln".
bool runsIntoCommand(Utf16View before, Utf16View after) {
    if (!is_ascii_letter(unitAt(after, 0))) return false;
    // Walks back over the letters that end `before`. For "\ln" it stops at index 1, right after
    // the backslash, so a following "K" would change the command. For "2a" it also stops at 1, but
    // no backslash stands there, so nothing is at risk.
    std::size_t word = before.size();
    while (is_ascii_letter(unitAt(before, word - 1))) {
        --word;
    }
    return word < before.size() && isEscaped(before, word);
}

/// The validator has seen to it that a template names no argument beyond these.
FormulaResult substitute(Utf16View text, const std::vector<Utf16>& arguments) {
    TRY(checkBudget(text.size()));
    Rewriter rewriter(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isParameterAt(text, i)) continue;
        // The digit 1 selects arguments[0]. The loop reads the template and not the output, so a
        // parameter inside an inserted argument is left alone.
        rewriter.replace(i, i + 2, arguments.at(text[i + 1] - u'1'));
        // Checking after each insertion stops a long argument that is used many times before the
        // whole text has been built.
        TRY(checkBudget(rewriter.written()));
    }
    return withinBudget(rewriter.finish());
}

}  // namespace

FormulaResult Expansion::run() {
    TRY(checkBudget(original_.size()));
    // The formula's own macros go first, or a package's "\R" would rewrite the name in "\def\R{…}".
    const auto withoutOwnMacros = tex::expandMacros(TRY(transformed()));
    if (!withoutOwnMacros) return unsupportedFormula();
    const Utf16 expanded = TRY(expand(*withoutOwnMacros, 0));
    if (purpose_ == Purpose::Handwriting) return renderSlot(expanded);
    return withinBudget(normalizeCourseLatex(expanded));
}

Expansion::Step<> Expansion::countStep() {
    // Step 128 is the last that passes; the next one is refused.
    if (++steps_ <= kMaxSteps) return {};
    return refuse("expansion_limit", "Too many expansions in one formula");
}

FormulaResult Expansion::transformed() {
    try {
        // One deadline covers all the transforms. The scope ends with the try block, before a
        // handler runs, so pollCancellation below no longer sees this deadline but only the
        // caller's token.
        const CancelScope budget({.deadline = CancelToken::Clock::now() + kTransformTimeBudget});
        Utf16 text(original_);
        for (const auto& transform : packages_.transforms()) {
            // Each transform works on the result of the one before it, so the order of the
            // packages matters.
            text = TRY(applyTransform(transform, text));
        }
        return text;
    } catch (const Interrupted&) {
        pollCancellation();  // The caller's token may have been the one that expired.
        return refuse("expansion_limit", "Transforms exceed their time budget");
    } catch (const std::bad_alloc&) {
        return refuse("expansion_limit", "Transforms exceed their memory budget");
    }
}

FormulaResult Expansion::applyTransform(const CompiledTexPackages::Transform& transform,
                                        Utf16View text) {
    Rewriter rewriter(text);
    // Matches are sought in the input and not in the output, so a transform does not match its own
    // replacements.
    for (auto match = transform.pattern.search(text); match;
         match = transform.pattern.next(*match)) {
        TRY(countStep());
        rewriter.replace(match->start(), match->end(),
                         match->format(transform.replacement, kCharacterBudget));
        TRY(checkBudget(rewriter.written()));
    }
    return withinBudget(rewriter.finish());
}

FormulaResult Expansion::expand(Utf16View text, int depth, Utf16View nativePreviewCommand) {
    TRY(checkBudget(text.size()));
    if (depth > kMaxDepth) return refuse("expansion_limit", "Expansion nesting limit exceeded");

    const bool chemistry = packages_.hasCapability(kReactionArrowsCapability);
    Rewriter rewriter(text);
    for (const TextRange token : tex::expandableCommands(text, chemistry)) {
        // This command lay inside the arguments of one already replaced. In "\R{\S}" with one
        // argument, "\R" moves the position to 6, so "\S" at 3 is skipped; it was dealt with as
        // part of that argument.
        if (token.start < rewriter.position()) continue;
        // `end` starts just after the name, and the argument readers move it on. What lies between
        // token.start and call.end is replaced below.
        Call call{.text = text, .command = token.in(text), .depth = depth, .end = token.end};
        const auto* rule = packages_.findRule(call.command);

        Utf16 expansion;
        // With the capability on, "\ce" is handled here even if a package has a rule of that name.
        if (chemistry && call.command == u"\\ce") {
            expansion = TRY(expandChemistry(call));
        } else if (rule && call.command != nativePreviewCommand) {
            expansion = TRY(expandCommand(*rule, call));
        } else {
            continue;
        }
        // If "\F{x}K" expands to "\ln", the space gives "\ln K" and not the unknown command
        // "\lnK".
        if (runsIntoCommand(expansion, text.substr(call.end))) expansion += u' ';
        // The text before the command has to be in the output first, because the next check looks
        // at how the output ends. With "\ln\K" and an expansion of "K", it too gives "\ln K".
        rewriter.copyUpTo(token.start);
        if (runsIntoCommand(rewriter.output(), expansion)) expansion.insert(0, u" ");
        rewriter.replace(token.start, call.end, expansion);
        TRY(checkBudget(rewriter.written()));
    }
    return withinBudget(rewriter.finish());
}

FormulaResult Expansion::expandChemistry(Call& call) {
    const auto argument = tex::readTexArgument(call.text, call.end);
    if (!argument) return refuse("missing_argument", "Expected a chemical formula", call.command);
    if (!isSupportedReactionCondition(argument->text)) {
        return refuse("invalid_chemistry", "Unsupported reaction condition", call.command);
    }
    call.end = argument->end;

    // Commands inside the argument are expanded first, so the chemistry conversion gets to see
    // their results.
    const Utf16 chemistry = concat(u"\\ce{", TRY(expand(argument->text, call.depth + 1)), u"}");
    const Utf16 plain = normalizeCourseLatex(chemistry, true);
    // An unchanged text means that nothing was converted, which is taken as unsupported chemistry
    // and not passed on.
    if (plain == chemistry) {
        return refuse("invalid_chemistry", "Unsupported chemical formula", call.command);
    }
    // The converted text may hold package commands of its own, so it goes through expand again.
    return expand(plain, call.depth + 1);
}

FormulaResult Expansion::expandCommand(const CompiledTexPackages::Rule& rule, Call& call) {
    TRY(countStep());
    // The linear search keeps the list free of duplicates and in order of first use. A command is
    // listed before its arguments are read, so it stays listed even if they turn out to be
    // missing.
    if (std::string name = to_utf8(call.command); !is_one_of(name, usedCommands_)) {
        usedCommands_.push_back(std::move(name));
    }
    return std::visit(
        [&](const auto& each) -> FormulaResult {
            // Has to come before expandRule, which substitutes from call.arguments by index.
            TRY(readArguments(call, each.args, each.optionalArgDefault));
            return expandRule(each, call);
        },
        rule);
}

Expansion::Step<> Expansion::readArguments(Call& call, std::size_t count,
                                           const std::optional<std::string>& optionalDefault) {
    const auto take = [&](const tex::TexArgument& argument) {
        call.arguments.emplace_back(argument.text);
        call.end = argument.end;
    };
    // The optional argument becomes the first one and counts towards `count`. A rule with two
    // arguments and a default thus reads one option and one braced argument.
    if (optionalDefault) {
        if (const auto option =
                tex::readTexArgument(call.text, call.end, tex::ArgumentForm::Optional)) {
            // An opening bracket that could not be read as an option is refused. Falling back to
            // the default here would leave the bracket to be mistaken for what follows the
            // command.
            take(*option);
        } else if (trimStart(call.text.substr(call.end)).starts_with(u'[')) {
            return refuse("missing_argument", "Unclosed optional argument", call.command);
        } else {
            call.arguments.push_back(to_utf16(*optionalDefault));
        }
    }
    while (call.arguments.size() < count) {
        const auto argument = tex::readTexArgument(call.text, call.end);
        if (!argument)
            return refuse("missing_argument", "Expected a braced argument", call.command);
        take(*argument);
    }
    return {};
}

FormulaResult Expansion::expandRule(const TexMacroRule& rule, const Call& call) {
    // Arguments go in unexpanded, and the finished text is expanded as a whole, so an argument
    // used twice is also expanded twice and costs steps each time.
    return expand(TRY(substitute(to_utf16(rule.templateText), call.arguments)), call.depth + 1);
}

FormulaResult Expansion::expandRule(const TexDrawingRule& rule, const Call& call) {
    // The kind may itself be a parameter, so it can only be checked once the arguments are filled
    // in.
    const Utf16 kind = TRY(substitute(to_utf16(rule.arrowKind.value_or("")), call.arguments));
    if (rule.primitive == TexDrawingPrimitive::arrow && !latexArrow(to_utf8(kind))) {
        return refuse("invalid_arrow", "Unsupported expanded arrow kind", call.command);
    }
    return purpose_ == Purpose::Preview ? previewDrawing(rule, kind, call)
                                        : placeDrawing(rule, kind, call);
}

FormulaResult Expansion::previewDrawing(const TexDrawingRule& rule, Utf16View arrowKind,
                                        const Call& call) {
    std::vector<Utf16> arguments;
    for (const Utf16& argument : call.arguments) {
        // Expanded before they are put in, because the last expand below leaves call.command alone
        // and would pass over the same command nested in an argument.
        arguments.push_back(TRY(expand(argument, call.depth + 1)));
    }
    const Utf16 latex = TRY(substitute(previewTemplate(rule, arrowKind), arguments));
    return expand(latex, call.depth + 1, call.command);
}

FormulaResult Expansion::placeDrawing(const TexDrawingRule& rule, Utf16View arrowKind,
                                      const Call& call) {
    DrawingFields fields;
    fields.body = TRY(renderField(rule.bodyTemplate, call));
    fields.above = TRY(renderField(rule.aboveTemplate, call));
    fields.below = TRY(renderField(rule.belowTemplate, call));
    // Judges the rendered fields and not the templates: a template that is only a parameter can
    // still come out empty.
    if (!fields.suit(rule.primitive)) {
        return refuse("invalid_field", "Invalid structured drawing field", call.command);
    }
    const Utf16 marker = drawingMarkerText(rule, arrowKind, fields);
    if (marker.size() > kMaxMarkerLength) {
        return refuse("expansion_limit", "Drawing exceeds protocol limit");
    }

    Utf16 placeholder;
    do {
        // Tries further numbers until the name occurs neither in the original formula nor in the
        // current text; otherwise text that the user wrote could be swapped for a marker. The
        // closing "END" keeps number 1 from matching the beginning of number 12.
        placeholder = concat(u"TLVNDRW", decimal(nextDrawing_++), u"END");
    } while (contains(original_, placeholder) || contains(call.text, placeholder));
    markers_[placeholder] = concat(u"⟦ ", marker, u" ⟧");
    // expandableCommands skips the argument of \text, so later rounds of expansion leave the
    // placeholder intact.
    return concat(u"\\text{", placeholder, u"}");
}

FormulaResult Expansion::renderField(const std::optional<std::string>& fieldTemplate,
                                     const Call& call) {
    Utf16 latex = TRY(substitute(to_utf16(fieldTemplate.value_or("")), call.arguments));
    // A rule without this template gives an empty field, which stands for a missing part and is
    // not rendered.
    if (latex.empty()) return latex;
    return renderSlot(TRY(expand(latex, call.depth + 1)));
}

FormulaResult Expansion::renderSlot(Utf16View latex) const {
    // Cells get their markers while the formula is being laid out, and the call below handles
    // placeholders in the finished text. As fields are rendered here too, a drawing inside another
    // one's field ends up as a marker within the outer marker.
    const auto text =
        formulaText(latex, [this](Utf16View cell) { return substituteMarkers(cell); });
    if (!text) return unsupportedFormula();
    return withinBudget(substituteMarkers(*text));
}

Utf16 Expansion::substituteMarkers(Utf16View text) const {
    static const Regex placeholder(R"(TLVNDRW\d+END)");
    if (markers_.empty()) return Utf16(text);
    Rewriter rewriter(text);
    // Stops once the output is over budget. Placeholders may then remain, but withinBudget in
    // renderSlot refuses the text anyway.
    for (auto match = placeholder.search(text); match && rewriter.written() <= kCharacterBudget;
         match = placeholder.next(*match)) {
        const auto marker = markers_.find((*match)[0]);
        // A lookalike that placeDrawing did not create has no entry and stays as it is.
        if (marker != markers_.end())
            rewriter.replace(match->start(), match->end(), marker->second);
    }
    return rewriter.finish();
}

}  // namespace talvine::prepare

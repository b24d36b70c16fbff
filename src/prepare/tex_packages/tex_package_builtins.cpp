/*
 * Builds the packages that come with the program. Small factories fill one rule each, with
 * `arrow`, `box` and `stack` layered on `drawing`; a function for each package then hands its
 * metadata and a mixed list of rules to `builtIn`, which separates them by type and collects their
 * sample calls. `builtInTexPackages` assembles the list once, on first use, and
 * `findBuiltInTexPackage` searches that same list, so all callers share one set of objects. Names
 * are passed without a backslash, and templates with backslashes are raw strings, so that a
 * backslash in them is LaTeX's own.
 */
#include "prepare/tex_packages/tex_package_builtins.hpp"

#include <algorithm>
#include <variant>

#include "base/overloaded.hpp"

namespace talvine::prepare {
namespace {

using Rule = std::variant<TexMacroRule, TexDrawingRule>;

// A label that is not set stays absent in the rule, which differs from a label with no text in it.
struct Labels {
    std::optional<std::string> above{};
    std::optional<std::string> below{};
};

// Sets no default for an optional argument, so a call must supply all `args` of them. The count
// has to cover the highest parameter in `expansion`: "#1 \times 10^{#2}" needs 2.
TexMacroRule macro(const char* name, int args, const char* expansion, const char* sample) {
    return {.commandText = texCommand(name),
            .args = args,
            .templateText = expansion,
            .example = sample};
}

// Fills what all drawings have in common. Arrow kind, box style and body keep the defaults of the
// rule, and the factories below set the one that suits their primitive.
TexDrawingRule drawing(const char* name, int args, TexDrawingPrimitive primitive,
                       const Labels& labels, const char* preview, const char* sample) {
    return {.commandText = texCommand(name),
            .args = args,
            .primitive = primitive,
            .aboveTemplate = labels.above,
            .belowTemplate = labels.below,
            .previewTemplate = preview,
            .example = sample};
}

TexDrawingRule arrow(const char* name, int args, const char* kind, const Labels& labels,
                     const char* preview, const char* sample) {
    TexDrawingRule rule = drawing(name, args, TexDrawingPrimitive::arrow, labels, preview, sample);
    // Either one of `texArrowKinds` or a parameter, as in \cearrow, whose first argument names the
    // kind.
    rule.arrowKind = kind;
    return rule;
}

/// Called like \xrightarrow[below]{above}.
TexDrawingRule extensibleArrow(const char* name, const char* kind, const char* preview,
                               const char* sample) {
    // The bracket is argument 1 although it is the lower label, so the numbers run against the
    // reading order: \xrightarrow[b]{a} has #1 = b below and #2 = a above.
    TexDrawingRule rule = arrow(name, 2, kind, {.above = "#2", .below = "#1"}, preview, sample);
    // The presence of a default is what makes argument 1 optional; without it, \xrightarrow{a}
    // would lack an argument.
    rule.optionalArgDefault = "";
    return rule;
}

TexDrawingRule box(const char* name, TexBoxStyle style, const char* sample) {
    // Every style shares the preview \boxed, so a dashed or double frame shows only in the
    // drawing, not in the typeset preview.
    TexDrawingRule rule = drawing(name, 1, TexDrawingPrimitive::box, {}, R"(\boxed{#1})", sample);
    rule.boxStyle = style;
    rule.bodyTemplate = "#1";
    return rule;
}

// `body` is the base that the labels annotate. It may be a parameter, as in \stackop, or fixed
// text, as the "=" of \eqby, which then takes only the label.
TexDrawingRule stack(const char* name, int args, const char* body, const Labels& labels,
                     const char* preview, const char* sample) {
    TexDrawingRule rule = drawing(name, args, TexDrawingPrimitive::stack, labels, preview, sample);
    rule.bodyTemplate = body;
    return rule;
}

/// Completes a package with its rules, whose sample calls follow its own examples in this order.
TexPackage builtIn(TexPackage package, std::initializer_list<Rule> rules) {
    package.author = "Talvine";
    package.builtIn = true;
    package.defaultEnabled = true;
    // One mixed list keeps the samples in the order written, although macros and drawings end up
    // in separate vectors. \boxed's package has 4 examples of its own and 9 rules, so it ends with
    // 13 examples, the samples being the last 9.
    for (const Rule& rule : rules) {
        // The elements of an initializer list are const, so the rules are copied, not moved.
        std::visit(
            Overloaded{[&](const TexMacroRule& each) { package.macros.push_back(each); },
                       [&](const TexDrawingRule& each) { package.drawings.push_back(each); }},
            rule);
        package.examples.push_back(
            {std::visit([](const auto& each) { return each.example; }, rule)});
    }
    return package;
}

// The seven extensible arrows cover each entry of `texArrowKinds` once. Several previews use the
// command's own name, as \xrightarrow does; this works because a preview leaves that one command
// as written instead of expanding it again. \cearrow takes the kind as an argument:
// \cearrow{->}{T}{p} draws "->" with T above and p below.
TexPackage mhchemArrows() {
    // The capability repeats the text of `kReactionArrowsCapability`, so a change to one must be
    // made to the other. It concerns conditions on arrows inside \ce, whereas the rules below
    // define commands of their own.
    return builtIn(
        {.id = "talvine.mhchem-arrows",
         .name = "化学反应箭头 / mhchem Reaction Arrows",
         .description = "为反应式添加催化剂、温度和溶剂条件。",
         .tags = {"mhchem-arrows"},
         .capabilities = {"mhchem-reaction-arrows"},
         .examples = {{R"(\ce{2H2 + O2 ->[\Delta] 2H2O})"},
                      {R"(\ce{N2 + 3H2 <=>[Fe][500^\circ C] 2NH3})"},
                      {R"(A \xrightarrow[\text{H}_2\text{O}]{\text{cat.}} B)"}}},
        {
            extensibleArrow("xrightarrow", "->", R"(\xrightarrow[#1]{#2})",
                            R"(\xrightarrow[b]{a})"),
            extensibleArrow("xleftarrow", "<-", R"(\xleftarrow[#1]{#2})", R"(\xleftarrow[b]{a})"),
            extensibleArrow("xleftrightarrow", "<->", R"(\xleftrightarrow[#1]{#2})",
                            R"(\xleftrightarrow[b]{a})"),
            extensibleArrow("xrightleftharpoons", "<=>",
                            R"(\overset{#2}{\underset{#1}{\rightleftharpoons}})",
                            R"(\xrightleftharpoons[b]{a})"),
            extensibleArrow("xRightarrow", "=>", R"(\xRightarrow[#1]{#2})",
                            R"(\xRightarrow[b]{a})"),
            extensibleArrow("xLeftarrow", "<=", R"(\xLeftarrow[#1]{#2})", R"(\xLeftarrow[b]{a})"),
            extensibleArrow("xLeftrightarrow", "<==>", R"(\xLeftrightarrow[#1]{#2})",
                            R"(\xLeftrightarrow[b]{a})"),
            arrow("cearrow", 3, "#1", {.above = "#2", .below = "#3"},
                  R"(\overset{#2}{\underset{#3}{\rightarrow}})", R"(\cearrow{->}{T}{p})"),
        });
}

// The order of arguments differs between the stacks. \stackop{A}{n}{i} names its base first and
// puts n above A and i below, while \labeltop{n}{A} and \labelbot{i}{A} name the label first,
// which is why their body is #2. \ans and \doublebox draw the same double frame under two names.
TexPackage boxed() {
    return builtIn(
        {.id = "talvine.boxed",
         .name = "手写边框与堆叠 / mathtools Boxes & Stacks",
         .description = "标记最终答案，给等号或算子添加上下标注。",
         .tags = {"boxed"},
         .capabilities = {"override-boxed"},
         .examples = {{R"(\boxed{x^2 + \alpha})"},
                      {R"(\ans{\frac{1}{2}})"},
                      {R"(\dashedbox{E = mc^2})"},
                      {R"(\labeltop{\text{def}}{=})"}}},
        {
            box("boxed", TexBoxStyle::solid, R"(\boxed{x})"),
            box("dashedbox", TexBoxStyle::dashed, R"(\dashedbox{x})"),
            box("doublebox", TexBoxStyle::doubleLine, R"(\doublebox{x})"),
            box("ans", TexBoxStyle::doubleLine, R"(\ans{x})"),
            stack("stackop", 3, "#1", {.above = "#2", .below = "#3"},
                  R"(\overset{#2}{\underset{#3}{#1}})", R"(\stackop{A}{n}{i})"),
            stack("labeltop", 2, "#2", {.above = "#1"}, R"(\overset{#1}{#2})",
                  R"(\labeltop{n}{A})"),
            stack("labelbot", 2, "#2", {.below = "#1"}, R"(\underset{#1}{#2})",
                  R"(\labelbot{i}{A})"),
            stack("eqby", 1, "=", {.above = "#1"}, R"(\overset{#1}{=})", R"(a \eqby{(1)} b)"),
            stack("leby", 1, R"(\le)", {.above = "#1"}, R"(\overset{#1}{\le})", R"(x \leby{*} y)"),
        });
}

// Relations with a fixed label take no arguments and stand between their operands: "X_n \convp X"
// draws an arrow with P above it. \simiid is a stack, with \sim as its base, and spells out its
// label instead of calling \iid, so a change to \iid does not reach it. The distributions are
// plain macros, so \Normal{0}{1} becomes \mathcal{N}\left(0, 1\right), and the meaning of the
// second parameter is left to the writer.
TexPackage probability() {
    return builtIn(
        {.id = "talvine.probability",
         .name = "概率与统计 / Probability & Statistics",
         .description = "书写期望、协方差、独立性与常见分布。",
         .tags = {"probability"}},
        {
            macro("expect", 1, R"(\mathbb{E}\left[#1\right])", R"(\expect{X})"),
            macro("Var", 1, R"(\mathrm{Var}\left(#1\right))", R"(\Var{X})"),
            macro("Cov", 2, R"(\mathrm{Cov}\left(#1, #2\right))", R"(\Cov{X}{Y})"),
            macro("Prob", 1, R"(\mathbb{P}\left(#1\right))", R"(\Prob{A})"),
            macro("indep", 0, R"(\perp\perp)", R"(\indep)"),
            macro("iid", 0, R"(\text{i.i.d.})", R"(\iid)"),
            macro("Normal", 2, R"(\mathcal{N}\left(#1, #2\right))", R"(\Normal{0}{1})"),
            macro("Uniform", 2, R"(\mathrm{U}\left(#1, #2\right))", R"(\Uniform{0}{1})"),
            macro("Binom", 2, R"(\mathrm{B}\left(#1, #2\right))", R"(\Binom{n}{p})"),
            stack("simiid", 0, R"(\sim)", {.above = R"(\text{i.i.d.})"},
                  R"(\overset{\text{i.i.d.}}{\sim})", R"(X \simiid Y)"),
            macro("Pois", 1, R"(\mathrm{Pois}\left(#1\right))", R"(\Pois{\lambda})"),
            macro("Exp", 1, R"(\mathrm{Exp}\left(#1\right))", R"(\Exp{\lambda})"),
            macro("Bern", 1, R"(\mathrm{Bern}\left(#1\right))", R"(\Bern{p})"),
            arrow("convp", 0, "->", {.above = "P"}, R"(\xrightarrow{P})", R"(X_n \convp X)"),
            arrow("convd", 0, "->", {.above = "d"}, R"(\xrightarrow{d})", R"(X_n \convd Z)"),
            arrow("convas", 0, "->", {.above = R"(\text{a.s.})"}, R"(\xrightarrow{\text{a.s.}})",
                  R"(X_n \convas X)"),
        });
}

// \transpose and \herm expand to a bare superscript and attach to whatever stands before them:
// A\transpose becomes A^{\mathrm{T}}. After a base that already has a superscript this would make
// a double one, which TeX rejects. In \spanop the braces are escaped because they are to be seen;
// plain ones would only group.
TexPackage linearAlgebra() {
    return builtIn({.id = "talvine.linear-algebra",
                    .name = "线性代数与向量 / Linear Algebra & Vectors",
                    .description = "书写矩阵运算、向量内积和常用数集。",
                    .tags = {"linear-algebra"}},
                   {
                       macro("vect", 1, R"(\vec{#1})", R"(\vect{v})"),
                       macro("tr", 1, R"(\mathrm{tr}\left(#1\right))", R"(\tr{A})"),
                       macro("rank", 1, R"(\mathrm{rank}\left(#1\right))", R"(\rank{A})"),
                       macro("diag", 1, R"(\mathrm{diag}\left(#1\right))", R"(\diag{A})"),
                       macro("inner", 2, R"(\left\langle #1, #2 \right\rangle)", R"(\inner{u}{v})"),
                       macro("spanop", 1, R"(\mathrm{span}\left\{#1\right\})", R"(\spanop{v})"),
                       macro("transpose", 0, R"(^{\mathrm{T}})", R"(A\transpose)"),
                       macro("R", 0, R"(\mathbb{R})", R"(\R)"),
                       macro("C", 0, R"(\mathbb{C})", R"(\C)"),
                       macro("Z", 0, R"(\mathbb{Z})", R"(\Z)"),
                       macro("N", 0, R"(\mathbb{N})", R"(\N)"),
                       macro("Q", 0, R"(\mathbb{Q})", R"(\Q)"),
                       macro("herm", 0, R"(^{\mathrm{H}})", R"(A\herm)"),
                       macro("proj", 2, R"(\mathrm{proj}_{#1}#2)", R"(\proj{U}{v})"),
                       macro("kerop", 1, R"(\ker\left(#1\right))", R"(\kerop{A})"),
                       macro("imop", 1, R"(\mathrm{Im}\left(#1\right))", R"(\imop{A})"),
                   });
}

// \grad, \divg, \curl and \laplacian are operators without arguments, and their operand simply
// follows. In \evalat the \left. is an invisible delimiter that the \right| needs as its partner:
// \evalat{x^2}{0}{1} becomes \left.x^2\right|_{0}^{1}. \limitto{x}{0} f(x) fills only the
// subscript of \lim, and f(x) stays outside the macro.
TexPackage calculusPhysics() {
    return builtIn({.id = "talvine.calculus-physics",
                    .name = "微积分与物理 / Calculus & physics Extras",
                    .description = "书写变化率、微分和向量微分算子。",
                    .tags = {"calculus-physics"}},
                   {
                       macro("rateof", 2, R"(\frac{#1}{#2})", R"(\rateof{dx}{dt})"),
                       macro("grad", 0, R"(\nabla)", R"(\grad)"),
                       macro("divg", 0, R"(\nabla \cdot)", R"(\divg)"),
                       macro("curl", 0, R"(\nabla \times)", R"(\curl)"),
                       macro("laplacian", 0, R"(\Delta)", R"(\laplacian)"),
                       macro("dd", 1, R"(\mathrm{d}#1)", R"(\dd{x})"),
                       macro("evalat", 3, R"(\left.#1\right|_{#2}^{#3})", R"(\evalat{x^2}{0}{1})"),
                       macro("set", 1, R"(\left\{#1\right\})", R"(\set{x})"),
                       macro("pb", 2, R"(\left\{#1, #2\right\}_{\mathrm{PB}})", R"(\pb{q}{p})"),
                       macro("Res", 2, R"(\mathrm{Res}_{#1}\left(#2\right))", R"(\Res{z=0}{f})"),
                       macro("limitto", 2, R"(\lim_{#1 \to #2})", R"(\limitto{x}{0} f(x))"),
                   });
}

// \iffby uses the kind "<==>", the double arrow of equivalence; the shorter "<=>" would draw the
// harpoons of a chemical equilibrium. Likewise \impliesby needs "=>", since "->" is the single
// arrow. Both put their argument above the arrow and leave the space below empty.
TexPackage logicSets() {
    return builtIn({.id = "talvine.logic-sets",
                    .name = "离散数学与逻辑 / Discrete Math & Logic",
                    .description = "书写集合基数、定义关系与带理由的推论。",
                    .tags = {"logic-sets"}},
                   {
                       macro("defeq", 0, R"(\triangleq)", R"(\defeq)"),
                       macro("powerset", 1, R"(\mathcal{P}\left(#1\right))", R"(\powerset{A})"),
                       macro("card", 1, R"(\left|#1\right|)", R"(\card{S})"),
                       macro("xor", 0, R"(\oplus)", R"(\xor)"),
                       macro("st", 0, R"(\mid)", R"(\st)"),
                       arrow("impliesby", 1, "=>", {.above = "#1"}, R"(\xRightarrow{#1})",
                             R"(A \impliesby{p} B)"),
                       arrow("iffby", 1, "<==>", {.above = "#1"}, R"(\xLeftrightarrow{#1})",
                             R"(P \iffby{\text{def}} Q)"),
                       macro("bigO", 1, R"(\mathcal{O}\left(#1\right))", R"(\bigO{n})"),
                       macro("bigOmega", 1, R"(\Omega\left(#1\right))", R"(\bigOmega{n})"),
                       macro("bigTheta", 1, R"(\Theta\left(#1\right))", R"(\bigTheta{n})"),
                       macro("floor", 1, R"(\left\lfloor #1 \right\rfloor)", R"(\floor{x})"),
                       macro("ceil", 1, R"(\left\lceil #1 \right\rceil)", R"(\ceil{x})"),
                   });
}

// \qtyrange and \SIrange have the same template, so a change to one belongs in the other too. The
// dash in the ranges is not ASCII and stands inside \text. In \sci the braces hold the whole
// exponent: \sci{1.5}{-3} becomes 1.5 \times 10^{-3}, whereas without them only the minus sign
// would be raised. \degC begins with a superscript and so attaches to the number before it, as in
// 25\degC.
TexPackage siunitxExtra() {
    return builtIn(
        {.id = "talvine.siunitx-extra",
         .name = "工程单位与数值 / siunitx & Engineering",
         .description = "补充角度、数值区间、测量不确定度与科学计数法。",
         .tags = {"siunitx", "engineering"}},
        {
            macro("qtyerr", 3, R"(\left(#1 \pm #2\right)\,\mathrm{#3})",
                  R"(\qtyerr{9.81}{0.02}{m/s^2})"),
            macro("ang", 1, R"(#1^{\circ})", R"(\ang{45})"),
            macro("numrange", 2, R"(#1\text{–}#2)", R"(\numrange{1}{10})"),
            macro("qtyrange", 3, R"(#1\text{–}#2\,\mathrm{#3})", R"(\qtyrange{10}{20}{V})"),
            macro("SIrange", 3, R"(#1\text{–}#2\,\mathrm{#3})", R"(\SIrange{20}{80}{Hz})"),
            macro("uncert", 2, R"(#1 \pm #2)", R"(\uncert{9.81}{0.02})"),
            macro("sci", 2, R"(#1 \times 10^{#2})", R"(\sci{1.5}{-3})"),
            macro("degC", 0, R"(^{\circ}\mathrm{C})", R"(25\degC)"),
            macro("ohmunit", 0, R"(\Omega)", R"(4.7\,\mathrm{k}\ohmunit)"),
            macro("dbval", 1, R"(#1\,\mathrm{dB})", R"(\dbval{20})"),
        });
}

// Both arrows take the upper label first, unlike the extensible arrows, whose first argument goes
// below. The preview of \rxnstep therefore swaps the parameters: \rxnstep{T}{p} becomes
// \xrightarrow[p]{T}, with T above and p below in preview and drawing alike. The quantities are
// plain abbreviations, so \dG = \dH - T\dS becomes \Delta G = \Delta H - T\Delta S.
TexPackage thermochem() {
    return builtIn(
        {.id = "talvine.thermochem",
         .name = "热化学与电化学 / Thermochemistry & Electrochem",
         .description = "书写反应焓变、自由能、平衡常数与带条件反应步。",
         .tags = {"chemistry", "thermodynamics"},
         .examples = {{R"(\dG = \dH - T\dS)"}}},
        {
            macro("dH", 0, R"(\Delta H)", R"(\dH)"),
            macro("dG", 0, R"(\Delta G)", R"(\dG)"),
            macro("dS", 0, R"(\Delta S)", R"(\dS)"),
            macro("dU", 0, R"(\Delta U)", R"(\dU)"),
            macro("stdH", 0, R"(\Delta H^{\circ})", R"(\stdH)"),
            macro("stdG", 0, R"(\Delta G^{\circ})", R"(\stdG)"),
            macro("stdE", 0, R"(E^{\circ})", R"(\stdE)"),
            macro("Keq", 0, R"(K_{\mathrm{eq}})", R"(\Keq)"),
            macro("Ka", 0, "K_a", R"(\Ka)"),
            macro("Kb", 0, "K_b", R"(\Kb)"),
            macro("Ksp", 0, R"(K_{\mathrm{sp}})", R"(\Ksp)"),
            macro("pKa", 0, R"(\mathrm{p}K_a)", R"(\pKa)"),
            macro("pH", 0, R"(\mathrm{pH})", R"(\pH)"),
            arrow("rxnstep", 2, "->", {.above = "#1", .below = "#2"}, R"(\xrightarrow[#2]{#1})",
                  R"(A \rxnstep{T}{p} B)"),
            arrow("eqstep", 2, "<=>", {.above = "#1", .below = "#2"},
                  R"(\overset{#1}{\underset{#2}{\rightleftharpoons}})",
                  R"(\text{HA} \eqstep{K_a}{25^{\circ}\text{C}} \text{H}^+ + \text{A}^-)"),
        });
}

// The three transform pairs differ only in the letter above the same two-way arrow and take no
// arguments, because the two functions stand on either side. The space after \angle in \phasor
// matters: an argument that begins with a letter, such as x, would otherwise run into the name and
// make \anglex.
TexPackage eeSignals() {
    return builtIn({.id = "talvine.ee-signals",
                    .name = "电路与信号频域 / EE & Signal Processing",
                    .description = "书写相量、变换对箭头、有效值与常用信号函数。",
                    .tags = {"signals", "ee"}},
                   {
                       arrow("lpair", 0, "<->", {.above = R"(\mathcal{L})"},
                             R"(\xleftrightarrow{\mathcal{L}})", R"(f(t) \lpair F(s))"),
                       arrow("fpair", 0, "<->", {.above = R"(\mathcal{F})"},
                             R"(\xleftrightarrow{\mathcal{F}})", R"(x(t) \fpair X(\omega))"),
                       arrow("zpair", 0, "<->", {.above = R"(\mathcal{Z})"},
                             R"(\xleftrightarrow{\mathcal{Z}})", R"(x[n] \zpair X(z))"),
                       macro("phasor", 2, R"(#1\angle #2)", R"(\phasor{220}{30^{\circ}})"),
                       macro("rms", 1, R"(#1_{\mathrm{rms}})", R"(\rms{V})"),
                       macro("snr", 0, R"(\mathrm{SNR})", R"(\snr)"),
                       macro("sinc", 1, R"(\mathrm{sinc}\left(#1\right))", R"(\sinc{t})"),
                       macro("rect", 1, R"(\mathrm{rect}\left(#1\right))", R"(\rect{t})"),
                       macro("stepfn", 1, R"(u\left(#1\right))", R"(\stepfn{t})"),
                       macro("impfn", 1, R"(\delta\left(#1\right))", R"(\impfn{t})"),
                   });
}

// \expval and \qavg expand to the same text. \outerprod{\psi}{\phi} pairs each \left with its own
// \right, so the two halves size their delimiters separately. \dagop is a bare superscript that
// needs a base before it. The sample of \qtrans also uses \ket, which no built-in package defines,
// so converting it relies on the converter itself.
TexPackage quantumDirac() {
    return builtIn({.id = "talvine.quantum-dirac",
                    .name = "量子与张量记号 / Quantum & Tensor Notation",
                    .description = "补充期望值、外积、自旋态、张量指标与量子门演化。",
                    .tags = {"quantum", "physics"}},
                   {
                       arrow("qtrans", 1, "->", {.above = "#1"}, R"(\xrightarrow{#1})",
                             R"(\ket{\psi} \qtrans{U(t)} \ket{\psi'})"),
                       box("qgate", TexBoxStyle::solid, R"(\qgate{H})"),
                       macro("expval", 1, R"(\left\langle #1 \right\rangle)", R"(\expval{H})"),
                       macro("outerprod", 2, R"(\left|#1\right\rangle\left\langle #2\right|)",
                             R"(\outerprod{\psi}{\phi})"),
                       macro("qavg", 1, R"(\left\langle #1 \right\rangle)", R"(\qavg{A})"),
                       macro("dagop", 0, R"(^{\dagger})", R"(A\dagop)"),
                       macro("spinup", 0, R"(\left|\uparrow\right\rangle)", R"(\spinup)"),
                       macro("spindown", 0, R"(\left|\downarrow\right\rangle)", R"(\spindown)"),
                       macro("tensor", 3, "#1^{#2}_{#3}", R"(\tensor{T}{\mu}{\nu})"),
                   });
}

}  // namespace

const std::vector<TexPackage>& builtInTexPackages() {
    // A local static is initialized on the first call, even if several threads arrive together.
    // The vector is const and lives until the program ends, so references and pointers into it
    // stay valid.
    static const std::vector<TexPackage> packages{
        mhchemArrows(), boxed(),        probability(), linearAlgebra(), calculusPhysics(),
        logicSets(),    siunitxExtra(), thermochem(),  eeSignals(),     quantumDirac()};
    return packages;
}

// Matches the full id exactly: "talvine.boxed" is found, while "boxed" gives null. The result
// points into the shared list, so the caller does not own it.
const TexPackage* findBuiltInTexPackage(std::string_view id) {
    const auto found = std::ranges::find(builtInTexPackages(), id, &TexPackage::id);
    return found == builtInTexPackages().end() ? nullptr : &*found;
}

}  // namespace talvine::prepare

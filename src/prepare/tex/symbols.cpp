/*
 * Looks up what a command name, a typed character or a function name means in math, from constant
 * tables. The symbol tables are indexed once, on first use, into one map from names to symbols and
 * one from characters to atom classes, so a typed character can get its class from a command that
 * gives the same character. Both maps keep the first entry for a key, which makes the order of the
 * tables and of their groups part of the data. Delimiters and negations work on the text of a
 * symbol already found.
 */
#include "prepare/tex/symbols.hpp"

#include <unordered_map>

#include "base/strings.hpp"
#include "prepare/text/name_table.hpp"

namespace talvine::prepare::tex {
namespace {

/// Symbols of one class, as "name character name character ...".
struct SymbolGroup {
    // The same type serves kTypedCharacters, where the text is bare characters without names or
    // blanks.
    AtomClass atom;
    Utf16View text;
};

// Words are paired by position, so a missing word, or a literal that lacks the blank before the
// next one, shifts all later pairs of its group. The order of groups matters for characters listed
// twice: "†" comes first from \dag, so typed directly it is ordinary, while \dagger is still
// binary by name.
constexpr SymbolGroup kSymbolGroups[] = {
    // Greek and Hebrew letters
    {AtomClass::Ordinary,
     u"alpha α beta β gamma γ delta δ epsilon ϵ varepsilon ε zeta ζ eta η theta θ vartheta ϑ "
     u"iota ι kappa κ varkappa ϰ lambda λ mu μ nu ν xi ξ omicron ο pi π varpi ϖ rho ρ varrho ϱ "
     u"sigma σ varsigma ς tau τ upsilon υ phi ϕ varphi φ chi χ psi ψ omega ω digamma ϝ "
     u"Alpha Α Beta Β Gamma Γ Delta Δ Epsilon Ε Zeta Ζ Eta Η Theta Θ Iota Ι Kappa Κ Lambda Λ "
     u"Mu Μ Nu Ν Xi Ξ Omicron Ο Pi Π Rho Ρ Sigma Σ Tau Τ Upsilon Υ Phi Φ Chi Χ Psi Ψ Omega Ω "
     u"varGamma Γ varDelta Δ varTheta Θ varLambda Λ varXi Ξ varPi Π varSigma Σ varUpsilon Υ "
     u"varPhi Φ varPsi Ψ varOmega Ω aleph ℵ beth ℶ gimel ℷ daleth ℸ"},
    // Other ordinary symbols
    {AtomClass::Ordinary,
     u"infty ∞ partial ∂ nabla ∇ forall ∀ exists ∃ nexists ∄ emptyset ∅ varnothing ∅ neg ¬ lnot ¬ "
     u"top ⊤ bot ⊥ angle ∠ measuredangle ∡ sphericalangle ∢ triangle △ triangledown ▽ square □ "
     u"Box □ blacksquare ■ blacktriangle ▲ blacktriangledown ▼ lozenge ◊ Diamond ◊ "
     u"blacklozenge ◆ bigstar ★ prime ′ backprime ‵ degree ° hbar ℏ hslash ℏ ell ℓ wp ℘ Re ℜ "
     u"Im ℑ imath ı jmath ȷ mho ℧ eth ð complement ∁ surd √ checkmark ✓ flat ♭ natural ♮ sharp ♯ "
     u"clubsuit ♣ diamondsuit ♢ heartsuit ♡ spadesuit ♠ dag † ddag ‡ S § P ¶ AA Å copyright © "
     u"circledR ® pounds £ yen ¥ vdots ⋮ backslash \\ vert ∣ Vert ∥ | ∥ diagup ╱ diagdown ╲ "
     u"% % & & # # _ _ $ $"},
    // Characters that text mode spells out
    {AtomClass::Ordinary,
     u"textbackslash \\ textasciicircum ^ textasciitilde ~ textunderscore _ textdollar $ "
     u"textbar | textless < textgreater > textbraceleft { textbraceright } textdegree ° "
     u"textcelsius ℃ textmu μ textperthousand ‰ textendash – textemdash — textellipsis …"},
    {AtomClass::Inner,
     u"ldots … dots … dotsc … dotso … cdots ⋯ dotsb ⋯ dotsm ⋯ dotsi ⋯ ddots ⋱ iddots ⋰"},
    {AtomClass::Punctuation, u"colon : cdotp ⋅"},
    {AtomClass::Open, u"{ { lbrace { lbrack [ lparen ( langle ⟨ lfloor ⌊ lceil ⌈ lvert ∣ lVert ∥"},
    {AtomClass::Close, u"} } rbrace } rbrack ] rparen ) rangle ⟩ rfloor ⌋ rceil ⌉ rvert ∣ rVert ∥"},
    {AtomClass::Binary,
     u"pm ± mp ∓ times × div ÷ cdot ⋅ centerdot ⋅ ast ∗ star ⋆ circ ∘ bullet ∙ cap ∩ cup ∪ "
     u"Cap ⋒ Cup ⋓ uplus ⊎ sqcap ⊓ sqcup ⊔ vee ∨ lor ∨ wedge ∧ land ∧ veebar ⊻ barwedge ⊼ "
     u"setminus ∖ smallsetminus ∖ wr ≀ diamond ⋄ oplus ⊕ ominus ⊖ otimes ⊗ oslash ⊘ odot ⊙ "
     u"circledast ⊛ circledcirc ⊚ bigcirc ◯ boxplus ⊞ boxminus ⊟ boxtimes ⊠ boxdot ⊡ dagger † "
     u"ddagger ‡ amalg ⨿ bigtriangleup △ bigtriangledown ▽ triangleleft ◁ triangleright ▷ "
     u"lhd ⊲ rhd ⊳ unlhd ⊴ unrhd ⊵ ltimes ⋉ rtimes ⋊ dotplus ∔ intercal ⊺ And &"},
    // Order and equivalence
    {AtomClass::Relation,
     u"lt < gt > le ≤ leq ≤ ge ≥ geq ≥ leqslant ⩽ geqslant ⩾ leqq ≦ geqq ≧ ne ≠ neq ≠ ll ≪ gg ≫ "
     u"lll ⋘ ggg ⋙ lesssim ≲ gtrsim ≳ lessapprox ⪅ gtrapprox ⪆ lessgtr ≶ gtrless ≷ nless ≮ "
     u"ngtr ≯ nleq ≰ ngeq ≱ nleqslant ≰ ngeqslant ≱ lneq ⪇ gneq ⪈ lneqq ≨ gneqq ≩ equiv ≡ sim ∼ "
     u"thicksim ∼ backsim ∽ nsim ≁ simeq ≃ backsimeq ⋍ approx ≈ thickapprox ≈ approxeq ≊ cong ≅ "
     u"ncong ≇ asymp ≍ doteq ≐ doteqdot ≑ fallingdotseq ≒ risingdotseq ≓ triangleq ≜ circeq ≗ "
     u"propto ∝ varpropto ∝ prec ≺ succ ≻ preceq ⪯ succeq ⪰ preccurlyeq ≼ succcurlyeq ≽ nprec ⊀ "
     u"nsucc ⊁"},
    // Sets, logic and geometry
    {AtomClass::Relation,
     u"in ∈ notin ∉ ni ∋ owns ∋ notni ∌ subset ⊂ supset ⊃ subseteq ⊆ supseteq ⊇ subseteqq ⫅ "
     u"supseteqq ⫆ subsetneq ⊊ supsetneq ⊋ varsubsetneq ⊊ varsupsetneq ⊋ subsetneqq ⫋ "
     u"supsetneqq ⫌ nsubseteq ⊈ nsupseteq ⊉ Subset ⋐ Supset ⋑ sqsubset ⊏ sqsupset ⊐ "
     u"sqsubseteq ⊑ sqsupseteq ⊒ mid ∣ nmid ∤ parallel ∥ nparallel ∦ perp ⊥ vdash ⊢ dashv ⊣ "
     u"models ⊨ vDash ⊨ Vdash ⊩ nvdash ⊬ nvDash ⊭ therefore ∴ because ∵ smile ⌣ frown ⌢ "
     u"bowtie ⋈ Join ⋈ vartriangle △ vartriangleleft ⊲ vartriangleright ⊳ trianglelefteq ⊴ "
     u"trianglerighteq ⊵"},
    // Arrows
    {AtomClass::Relation,
     u"to → rightarrow → gets ← leftarrow ← leftrightarrow ↔ Rightarrow ⇒ Leftarrow ⇐ "
     u"Leftrightarrow ⇔ longrightarrow ⟶ longleftarrow ⟵ longleftrightarrow ⟷ Longrightarrow ⟹ "
     u"Longleftarrow ⟸ Longleftrightarrow ⟺ mapsto ↦ longmapsto ⟼ uparrow ↑ downarrow ↓ "
     u"updownarrow ↕ Uparrow ⇑ Downarrow ⇓ Updownarrow ⇕ nearrow ↗ searrow ↘ swarrow ↙ nwarrow ↖ "
     u"hookrightarrow ↪ hookleftarrow ↩ twoheadrightarrow ↠ twoheadleftarrow ↞ rightarrowtail ↣ "
     u"rightharpoonup ⇀ rightharpoondown ⇁ leftharpoonup ↼ leftharpoondown ↽ "
     u"rightleftharpoons ⇌ leftrightharpoons ⇋ rightleftarrows ⇄ leftrightarrows ⇆ "
     u"rightrightarrows ⇉ leftleftarrows ⇇ upuparrows ⇈ downdownarrows ⇊ nrightarrow ↛ "
     u"nleftarrow ↚ nleftrightarrow ↮ nRightarrow ⇏ nLeftarrow ⇍ nLeftrightarrow ⇎ leadsto ⇝ "
     u"rightsquigarrow ⇝ dashrightarrow ⇢ dashleftarrow ⇠ curvearrowright ↷ curvearrowleft ↶ "
     u"circlearrowright ↻ circlearrowleft ↺ upharpoonright ↾ restriction ↾"},
};

/// The classes of characters typed directly, where no command for the same character decides.
constexpr SymbolGroup kTypedCharacters[] = {
    {AtomClass::Binary, u"+−∗⋅·"}, {AtomClass::Relation, u"=<>:"},  {AtomClass::Open, u"(["},
    {AtomClass::Close, u")]!?"},   {AtomClass::Punctuation, u",;"},
};

// The keys are the characters that symbols carry, not command names. Both "|" and "∣" are listed
// because a typed bar and \mid have different text.
constexpr Mapping kNegations[] = {
    {u"=", u"≠"}, {u"<", u"≮"}, {u">", u"≯"}, {u"≤", u"≰"}, {u"≥", u"≱"}, {u"≡", u"≢"},
    {u"∼", u"≁"}, {u"≃", u"≄"}, {u"≈", u"≉"}, {u"≅", u"≇"}, {u"∈", u"∉"}, {u"∋", u"∌"},
    {u"⊂", u"⊄"}, {u"⊃", u"⊅"}, {u"⊆", u"⊈"}, {u"⊇", u"⊉"}, {u"∣", u"∤"}, {u"|", u"∤"},
    {u"∥", u"∦"}, {u"∃", u"∄"}, {u"→", u"↛"}, {u"←", u"↚"}, {u"↔", u"↮"}, {u"⇒", u"⇏"},
    {u"⇐", u"⇍"}, {u"⇔", u"⇎"}, {u"≺", u"⊀"}, {u"≻", u"⊁"}, {u"⊢", u"⊬"}, {u"⊨", u"⊭"},
};
// Combines with the character before it, so it has to be appended, not prepended.
constexpr char16_t kCombiningSolidus = u'\u0338';

// Tested one UTF-16 unit at a time, so a delimiter outside the basic plane would not work here.
constexpr Utf16View kDelimiters = u"()[]{}⟨⟩⌊⌋⌈⌉|∣∥/\\↑↓↕⇑⇓⇕";

constexpr Mapping kSums[] = {
    {u"sum", u"∑"},       {u"prod", u"∏"},    {u"coprod", u"∐"},   {u"bigcup", u"⋃"},
    {u"bigcap", u"⋂"},    {u"bigvee", u"⋁"},  {u"bigwedge", u"⋀"}, {u"bigoplus", u"⨁"},
    {u"bigotimes", u"⨂"}, {u"bigodot", u"⨀"}, {u"biguplus", u"⨄"}, {u"bigsqcup", u"⨆"},
};
constexpr Mapping kIntegrals[] = {
    {u"int", u"∫"},  {u"iint", u"∬"},  {u"iiint", u"∭"},  {u"iiiint", u"⨌"},
    {u"oint", u"∮"}, {u"oiint", u"∯"}, {u"oiiint", u"∰"},
};

constexpr Utf16View kPlainFunctions[] = {
    u"sin",    u"cos",    u"tan",    u"cot",    u"sec",    u"csc",    u"cosec", u"tg",   u"ctg",
    u"arcsin", u"arccos", u"arctan", u"arccot", u"arcsec", u"arccsc", u"arctg", u"sinh", u"cosh",
    u"tanh",   u"coth",   u"sech",   u"csch",   u"sh",     u"ch",     u"th",    u"exp",  u"log",
    u"ln",     u"lg",     u"arg",    u"deg",    u"dim",    u"hom",    u"ker",   u"sgn",
};
// Kept apart from kPlainFunctions because the list a name is in decides where its scripts go; a
// name in both would count as plain.
constexpr Utf16View kFunctionsWithLimits[] = {
    u"lim", u"limsup", u"liminf", u"max", u"min",    u"sup",
    u"inf", u"det",    u"gcd",    u"Pr",  u"argmax", u"argmin",
};

// The keys are views into the literals of the tables above, which live as long as the program, so
// nothing has to own them.
struct SymbolIndex {
    std::unordered_map<Utf16View, Symbol> byName;
    std::unordered_map<Utf16View, AtomClass> byCharacter;

    SymbolIndex() {
        // These go in first, and emplace() leaves an existing key alone, so they settle the class
        // of a typed character that a command also yields: ":" is a relation here, although \colon
        // lists it as punctuation.
        for (const auto& [atom, characters] : kTypedCharacters) {
            for (std::size_t i = 0; i < characters.size(); ++i) {
                // Each UTF-16 unit becomes a key, so kTypedCharacters can hold only characters of
                // one unit.
                byCharacter.emplace(characters.substr(i, 1), atom);
            }
        }
        for (const auto& [atom, pairs] : kSymbolGroups) {
            const std::vector<Utf16View> words = split(pairs, u' ');
            // Steps over name and character together; the bound keeps words[i + 1] in range and
            // ignores an unpaired last word.
            for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
                byName.emplace(words[i], Symbol{Utf16(words[i + 1]), atom});
                byCharacter.emplace(words[i + 1], atom);
            }
        }
    }
};

// Built on the first call, which C++ guards against concurrent callers, and constant from then on.
const SymbolIndex& symbolIndex() {
    static const SymbolIndex index;
    return index;
}

}  // namespace

// A backslash before a blank has to be handled apart, since blanks separate the words of the
// tables and cannot be names there. The class comes from the group of the name, so \colon gives
// punctuation where a typed ":" gives a relation.
std::optional<Symbol> symbolNamed(Utf16View name) {
    if (name.size() == 1 && isSpace(name[0])) return Symbol{u" "};
    const auto found = symbolIndex().byName.find(name);
    if (found == symbolIndex().byName.end()) return std::nullopt;
    return found->second;
}

Symbol symbolOfCharacter(Utf16View character) {
    static constexpr Mapping kMathForms[] = {{u"-", u"−"}, {u"*", u"∗"}, {u"~", u" "}};
    // Replaced before the lookup, because the class is filed under the math form: "-" becomes "−"
    // and is then found as binary, while "-" itself has no entry. Characters in neither table,
    // such as "x" or "7", are ordinary.
    if (const Mapping* form = findByName(kMathForms, character)) character = form->value;
    const auto found = symbolIndex().byCharacter.find(character);
    const bool known = found != symbolIndex().byCharacter.end();
    return {Utf16(character), known ? found->second : AtomClass::Ordinary};
}

// "=" becomes "≠", and a symbol without an entry, such as "x", keeps its text with the solidus
// after it. The class does not change, so a negated relation is still spaced as one.
Symbol negated(Symbol symbol) {
    const Mapping* negation = findByName(kNegations, symbol.text);
    symbol.text = negation ? Utf16(negation->value) : symbol.text + kCombiningSolidus;
    return symbol;
}

std::optional<Utf16> asDelimiter(const Symbol& symbol) {
    static constexpr Mapping kAliases[] = {{u".", u""}, {u"<", u"⟨"}, {u">", u"⟩"}, {u"‖", u"∥"}};
    if (const Mapping* alias = findByName(kAliases, symbol.text)) return Utf16(alias->value);
    if (symbol.text.size() == 1 && isOneOf(symbol.text[0], kDelimiters)) return symbol.text;
    return std::nullopt;
}

// The two tables differ in their limits: scripts of \sum go over and under it in display size,
// those of \int stay at its side. An unknown name gives nothing, which is no error here.
std::optional<NaryOperator> naryOperatorNamed(Utf16View name) {
    if (const Mapping* sum = findByName(kSums, name)) {
        return NaryOperator{.symbol = Utf16(sum->value), .limits = Limits::InDisplay};
    }
    if (const Mapping* integral = findByName(kIntegrals, name)) {
        return NaryOperator{.symbol = Utf16(integral->value), .limits = Limits::Never};
    }
    return std::nullopt;
}

// An empty result means that the name is no function, which is not the same as Limits::Never:
// "sin" gives Never, "lim" gives InDisplay and "foo" gives nothing. Whole names are compared, so
// "lim" does not match "limsup".
std::optional<Limits> functionLimits(Utf16View name) {
    if (is_one_of(name, kPlainFunctions)) return Limits::Never;
    if (is_one_of(name, kFunctionsWithLimits)) return Limits::InDisplay;
    return std::nullopt;
}

}  // namespace talvine::prepare::tex

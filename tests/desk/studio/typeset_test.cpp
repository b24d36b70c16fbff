/*
 * Typesets formulas and checks the geometry of the resulting box rather than drawn pixels. Lengths
 * are in ems and y grows downwards from the baseline, so ink above the baseline has a negative y.
 * Outlines must first be mapped by their placement before they can be compared with the box. Most
 * expectations relate one formula's size to another's, so they do not depend on the exact glyph
 * widths of the font.
 */
#include "desk/studio/typeset/typeset.hpp"

#include <gtest/gtest.h>

#include "desk/models/convert.hpp"
#include "desk/studio/model/package_display.hpp"
#include "desk/studio/model/starter_templates.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"

namespace talvine::desk {
namespace {

// A formula that fails to typeset makes value() throw, which fails the calling test at once.
typeset::Box box(const QString& latex) {
    return typeset::typesetFormula(utf16View(latex)).value();
}

QRectF inkBounds(const typeset::Box::Ink& ink) {
    return ink.placement.mapRect(ink.outline.boundingRect());
}

TEST(Typeset, EveryShippedExampleTypesets) {
    studio::Packages packages = prepare::builtInTexPackages();
    std::ranges::copy(studio::starterTemplates(), std::back_inserter(packages));
    // The loop takes a copy because the examples are replaced below, so that each one is typeset
    // alone and a failure names the formula at fault.
    for (prepare::TexPackage package : packages) {
        std::vector<prepare::TexPackageExample> examples = package.examples;
        for (const auto& macro : package.macros) {
            examples.push_back({macro.example});
        }
        for (const auto& drawing : package.drawings) {
            examples.push_back({drawing.example});
        }
        for (const auto& example : examples) {
            if (example.input.empty()) continue;
            package.examples = {example};
            const QString latex = studio::specimenFormula(package);
            const auto typeset = typeset::typesetFormula(utf16View(latex));
            EXPECT_TRUE(typeset && !typeset->inks.empty()) << latex.toStdString();
        }
    }
}

TEST(Typeset, TheBoxHoldsAllTheInk) {
    for (const char* latex :
         {R"(\frac{a^2}{\sqrt[3]{b_i}})", R"(\sum_{i=1}^{n} \int_0^\infty f'(x))",
          R"(\overbrace{a+b}^{\text{中文}} \xrightarrow[below]{above} \boxed{\hat x})",
          R"(\begin{cases} 1 & x \ne 0 \\ 0 \end{cases})",
          R"(\begin{array}{|c:r|} \hline 1 & 2 \\ \hline \end{array})"}) {
        const typeset::Box whole = box(latex);
        const QRectF room =
            QRectF(0, -whole.ascent, whole.width, whole.height()).adjusted(-0.1, -0.1, 0.1, 0.1);
        for (const auto& ink : whole.inks) {
            EXPECT_FALSE(ink.outline.isEmpty()) << latex;
            EXPECT_TRUE(room.contains(inkBounds(ink))) << latex;
        }
    }
}

TEST(Typeset, DelimitersGrowWithTheirContent) {
    // The font has variants, then pieces for a brace, and nothing more for an angle.
    for (const char* delimiter : {"(", R"(\{)", R"(\langle)", "|"}) {
        for (const int height : {2, 9}) {
            // The rule stands on the baseline and is 2 or 9 em high, so the left delimiter must
            // reach about that far up. It is read as the first ink; the right one is empty.
            const typeset::Box fenced =
                box(QString(R"(\left%1 \rule{1em}{%2em} \right.)").arg(delimiter).arg(height));
            const double reach = -inkBounds(fenced.inks.front()).top();
            EXPECT_NEAR(reach, height, 0.5) << delimiter;
        }
    }
}

TEST(Typeset, ASignIsNotSpacedLikeAnOperator) {
    EXPECT_NEAR(box("-1").width, box("{-}1").width, 1e-9);
    // A binary minus has 4/18 em on either side, 8/18 in all. Braces turn it into an ordinary
    // symbol without that space.
    EXPECT_NEAR(box("2-1").width - box("2{-}1").width, 8.0 / 18, 1e-9);
}

TEST(Typeset, SizeCommandsScaleTheRestOfTheirGroup) {
    const QString formula = R"(\frac{x^2}{y}+\sqrt{z}\,\big|)";
    // The later command replaces the earlier one instead of multiplying with it, so the whole
    // formula is 1.2 times its normal size.
    const typeset::Box large = box(R"(\tiny \large)" + formula);
    EXPECT_NEAR(large.width, 1.2 * box(formula).width, 1e-4);
    EXPECT_NEAR(large.height(), 1.2 * box(formula).height(), 1e-4);
    // The macro takes the size in force where it is used: 0.5 inside the braces and 1 after them,
    // 1.5 digits in all.
    EXPECT_NEAR(box(R"(\def\one{1}{\tiny\one}\one)").width, 1.5 * box("1").width, 1e-4);
}

TEST(Typeset, WhatCannotBeShownYieldsNothing) {
    // In turn: a missing argument, an unknown command, nesting 5000 deep, and a width of 100 times
    // 99 em.
    for (const QString& latex : {QString(R"(\frac{1})"), QString(R"(\nosuchcommand)"),
                                 QString(5000, '{'), QString(R"(\hspace{99em})").repeated(100)}) {
        EXPECT_FALSE(typeset::typesetFormula(utf16View(latex))) << latex.left(20).toStdString();
    }
}

}  // namespace
}  // namespace talvine::desk

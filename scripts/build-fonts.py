#!/usr/bin/env python3
"""Builds Talvine's fonts from installed font packages. Run by scripts/setup.

    build-fonts.py NODE_MODULES OUTPUT

OUTPUT/font_assets holds the handwriting fonts, OUTPUT/builtin the Latin and math fonts that are
compiled into the library, and OUTPUT/licenses a notice for each.
"""

import sys
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from functools import partial
from pathlib import Path

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


@dataclass(frozen=True)
class Recipe:
    output: str
    source: str  # Absolute, or relative to node_modules; a folder holds the slices of a web font.
    family: str = ""  # A merged or subset font must not keep the name of its source.
    latin_from: str = ""  # The font whose LATIN characters replace the source's.
    borrowed: str = ""  # Characters that the source lacks, to be taken from SPARE_SYMBOLS.
    only: str = ""  # The characters to keep; empty keeps all.
    license_file: str = ""  # Empty for the SIL Open Font License.
    credit: str = ""  # Who made the source, where its own name table does not say.
    em_punctuation: bool = False  # Whether its full-width punctuation needs the em box it lacks.
    lift: int = 0  # Thousandths of an em by which the source's glyphs rise to sit as the others do.


def fontsource(name):
    return f"@fontsource/{name}/files/{name}-chinese-simplified-400-normal.woff2"


JIANGXI_ZHUOKAI = "@chinese-fonts/jxzk/dist/江西拙楷"
GOOGLE = "@expo-google-fonts"
CAVEAT = f"{GOOGLE}/caveat/400Regular/Caveat_400Regular.ttf"
HANDLEE = f"{GOOGLE}/handlee/Handlee_400Regular.ttf"
KALAM = f"{GOOGLE}/kalam/400Regular/Kalam_400Regular.ttf"
MATH = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf"
SPARE_SYMBOLS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # Under the same licence.
MATH_LICENSE = "/usr/share/doc/fonts-dejavu-extra/copyright"
OFL_TEXT = "@fontsource/ma-shan-zheng/LICENSE"


def between(first, last):
    return "".join(map(chr, range(ord(first), ord(last) + 1)))


# What formulas need beyond the handwriting fonts: arrows, operators and brackets, but not the
# markers' own ⟦ and ⟧.
FORMULA_SYMBOLS = ("ϵϰϱℶℷℸ℘ℜℑ⁗◊⌈⌉⌊⌋⌢⌣"
                   + between("←", "⋿") + between("⟨", "⟿") + between("⨀", "⫿"))

RECIPES = [
    # The Chinese fonts' own Latin is easily misread (f as F, I as 9, ÷ as −), hence the merging.
    Recipe("font_assets/晴川手书.ttf", JIANGXI_ZHUOKAI, "Talvine Qingchuan",
           latin_from=f"{GOOGLE}/kalam/300Light/Kalam_300Light.ttf",
           license_file="@chinese-fonts/jxzk/LICENSE",
           credit="Jiangxi Zhuokai (江西拙楷), a handwritten regular script by Huang Yuchen.",
           em_punctuation=True, lift=50),
    Recipe("font_assets/松风手写体.ttf", fontsource("zcool-kuaile"), "Talvine Songfeng",
           latin_from=HANDLEE),
    Recipe("font_assets/浓墨楷书.ttf", fontsource("ma-shan-zheng"), "Talvine Nongmo", latin_from=KALAM),
    Recipe("font_assets/疾风行书.ttf", fontsource("zhi-mang-xing"), "Talvine Jifeng", latin_from=CAVEAT),
    Recipe("font_assets/霞鹜文楷.ttf", "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf"),
    Recipe("builtin/handlee.ttf", HANDLEE),
    Recipe("builtin/caveat.ttf", CAVEAT),
    Recipe("builtin/indie_flower.ttf", f"{GOOGLE}/indie-flower/400Regular/IndieFlower_400Regular.ttf"),
    Recipe("builtin/kalam.ttf", KALAM),
    Recipe("builtin/shadows_into_light.ttf",
           f"{GOOGLE}/shadows-into-light/400Regular/ShadowsIntoLight_400Regular.ttf"),
    Recipe("builtin/math_script.ttf", MATH, "Talvine Math Script",
           only="𝒜ℬ𝒞𝒟ℰℱ𝒢ℋℐ𝒥𝒦ℒℳ𝒩𝒪𝒫𝒬ℛ𝒮𝒯𝒰𝒱𝒲𝒳𝒴𝒵", license_file=MATH_LICENSE),
    Recipe("builtin/math_symbol.ttf", MATH, "Talvine Math Symbol", borrowed="⇠⇢",
           only="𝔸𝔹ℂ𝔻𝔼𝔽𝔾ℍ𝕀𝕁𝕂𝕃𝕄ℕ𝕆ℙℚℝ𝕊𝕋𝕌𝕍𝕎𝕏𝕐ℤ" + FORMULA_SYMBOLS, license_file=MATH_LICENSE),
]

# What stands among Latin letters must come from the same hand: ASCII, accented letters, quotation
# marks and arithmetic. Greek letters, ≤ and √ are left out, so that the simulated pen draws them.
LATIN = {*range(0x20, 0x7F), *range(0xC0, 0x250), *map(ord, "‘’“”¡¿«»°±·−∂∞≈")}

# Full-width marks, which stand against the character before them or the one after them.
CLOSING_MARKS, OPENING_MARKS = "，。、：；！？）》」』】〕〉", "（《「『【〔〈"

COPYRIGHT, FAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY = 0, 1, 3, 4, 6, 16


def merge(font, donor, codes):
    """Gives `font` the outlines of `donor` for those of the code points that the donor has."""
    scale = font["head"].unitsPerEm / donor["head"].unitsPerEm
    donor_glyphs, donor_names = donor.getGlyphSet(), donor.getBestCmap()
    outlines, metrics, names = font["glyf"], font["hmtx"], dict(font.getBestCmap())
    for code in sorted(codes & donor_names.keys()):
        source = donor_glyphs[donor_names[code]]
        recording = DecomposingRecordingPen(donor_glyphs)
        source.draw(recording)
        pen = TTGlyphPen(None)
        recording.replay(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
        glyph = pen.glyph()
        glyph.recalcBounds(outlines)

        name = names[code] = f"merged{code:04X}"
        outlines[name] = glyph
        metrics[name] = (round(source.width * scale), glyph.xMin)
    font.setGlyphOrder(outlines.glyphOrder)
    FontBuilder(font=font).setupCharacterMap(names)
    # These tables describe the replaced glyphs, or have a row for each glyph.
    for tag in ("GSUB", "GPOS", "GDEF", "vhea", "vmtx"):
        if tag in font:
            del font[tag]


def lift_glyphs(font, thousandths):
    """Raises every outline, and so the composite glyphs made of them, by a share of the em."""
    rise = round(font["head"].unitsPerEm * thousandths / 1000)
    outlines = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = outlines[name]
        if glyph.numberOfContours > 0:
            glyph.coordinates.translate((0, rise))
            glyph.recalcBounds(outlines)


def widen_punctuation(font):
    """Sets full-width marks drawn in narrow boxes in a box of one em, as the characters around
    them are, against the side of the character that they belong to."""
    em = font["head"].unitsPerEm
    glyph_set, names = font.getGlyphSet(), font.getBestCmap()
    outlines, metrics = font["glyf"], font["hmtx"]
    for marks, share in ((CLOSING_MARKS, 0), (OPENING_MARKS, 1)):
        for name in {names[ord(c)] for c in marks if ord(c) in names}:
            width = metrics[name][0]
            if width >= em:
                continue
            shift = (em - width) * share
            recording = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(recording)
            pen = TTGlyphPen(None)
            recording.replay(TransformPen(pen, (1, 0, 0, 1, shift, 0)))
            glyph = pen.glyph()
            glyph.recalcBounds(outlines)
            outlines[name] = glyph
            metrics[name] = (em, glyph.xMin)


def ensure_missing_glyph(font):
    """Gives a blank missing-glyph shape a box, so that a character no font has does not vanish."""
    name = font.getGlyphName(0)
    if font["glyf"][name].numberOfContours != 0:
        return
    unit = font["head"].unitsPerEm / 100
    pen = TTGlyphPen(None)
    for contour in ([(10, 0), (10, 70), (50, 70), (50, 0)], [(14, 4), (46, 4), (46, 66), (14, 66)]):
        first, *rest = [(round(x * unit), round(y * unit)) for x, y in contour]
        pen.moveTo(first)
        for point in rest:
            pen.lineTo(point)
        pen.closePath()
    font["glyf"][name] = pen.glyph()
    font["hmtx"][name] = (round(60 * unit), round(10 * unit))


def keep_only(font, characters):
    options = subset.Options(layout_features=[], name_IDs=["*"], notdef_outline=True)
    options.drop_tables += ["MATH", "FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)


def rename(font, family):
    names = font["name"]
    for name_id in (FAMILY, UNIQUE_ID, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY):
        names.removeNames(nameID=name_id)
        text = family.replace(" ", "") if name_id == POSTSCRIPT_NAME else family
        names.setName(text, name_id, platformID=3, platEncID=1, langID=0x409)


def license_notice(recipe, sources, modules):
    paragraphs = [recipe.credit, *(font["name"].getDebugName(COPYRIGHT) for font in sources)]
    ofl = (modules / OFL_TEXT).read_text(encoding="utf-8")
    ofl = ofl[ofl.index("This Font Software is licensed"):]
    if recipe.license_file:
        paragraphs.append((modules / recipe.license_file).read_text(encoding="utf-8"))
    if not recipe.license_file or recipe.latin_from:  # The Latin hands are all under the OFL.
        paragraphs.append(ofl)
    return "\n\n".join(filter(None, paragraphs))


def load(path):
    """Reads a font file, or joins the slices of a web font that a folder holds into one font."""
    if not path.is_dir():
        return TTFont(path, recalcTimestamp=False)
    first, *rest = sorted(path.glob("*.woff2"))
    font = TTFont(first, recalcTimestamp=False)
    for slice_path in rest:
        piece = TTFont(slice_path)
        merge(font, piece, set(piece.getBestCmap()))
    return font


def build(recipe, modules, output):
    donor = SPARE_SYMBOLS if recipe.borrowed else recipe.latin_from
    sources = [load(modules / path) for path in (recipe.source, donor) if path]
    target = output / recipe.output
    notice = output / "licenses" / f"{target.stem}.txt"
    for path in (target, notice):
        path.parent.mkdir(parents=True, exist_ok=True)
    notice.write_text(license_notice(recipe, sources, modules), encoding="utf-8")

    font = sources[0]
    if recipe.lift:
        lift_glyphs(font, recipe.lift)
    if recipe.latin_from:
        merge(font, sources[1], LATIN)
        ensure_missing_glyph(font)
    if recipe.em_punctuation:
        widen_punctuation(font)
    if recipe.borrowed:
        merge(font, sources[1], set(map(ord, recipe.borrowed)))
    if recipe.only:
        keep_only(font, recipe.only)
    if recipe.family:
        rename(font, recipe.family)
    font.flavor = None  # Plain TrueType, also when the source is WOFF2.
    font.save(target)


def main():
    modules, output = map(Path, sys.argv[1:])
    with ProcessPoolExecutor() as pool:
        list(pool.map(partial(build, modules=modules, output=output), RECIPES))


if __name__ == "__main__":
    main()

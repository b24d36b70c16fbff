#!/usr/bin/env python3
"""Counts the line breaks of running prose that fall inside a sentence in the text that the PDF
import gives for each PDF of a folder, the shared corpus by default.

    bench/pdf/sentence_breaks.py [--rules] [--fixed-pitch] [TALVINE_PDF [DOCUMENTS [TEXTS]]]

TALVINE_PDF is the reader to run (build/bin/talvine-pdf by default), DOCUMENTS the folder of the
PDFs; TEXTS, when given, also receives each file's text. With --rules, build/bin/pdf_breaks tells
for each break inside a sentence the rule of the import that kept it, and the rules are counted.
With --fixed-pitch, each file's figures are followed by how many of its breaks inside a sentence
fall between two lines set in a fixed-pitch face, as within code and listings, how many between a
line in such a face and one that is not, as from prose into a listing, and how many could not be
found in the lines that build/bin/pdf_breaks reads with their fonts. A line is set in a
fixed-pitch face where more than half of its letters are in a font that the PDF says is
fixed-pitch (by the flag of its descriptor) or whose widths give all its letters one width,
Chinese, Japanese and Korean letters counting as not; the count of breaks inside a sentence is the
same with it or without it.

A line of prose holds at least five words, mostly of letters, a Chinese or Japanese character
counting as a word. Its break falls inside a sentence where it ends in no mark that ends a
sentence or a clause, and the next line of prose within a few lines goes on with a small letter,
or the line itself ends in a comma or a hyphen, or, as long as the longest lines around it,
between two Chinese or Japanese characters: the lines of a running head or a table in between do
not hide the break. Lines mostly of capitals, as running heads, are no prose.

Some breaks inside a sentence are the document's own and are not counted: one before an item of
a list (a bullet, a box, "a.", "2.", "(b)" or "[4]"), as the items "a. ..., or" and "b. ..." of
one sentence each take a line, and one before a formula set on a line of its own, which holds a
relation or a script, as "x = y" or "R^{k}", on one of its lines (a fraction sets its numerator
first), after the running heads and page numbers. A running head is a line mostly of capitals,
a page number, or a line of no prose that the text repeats on several pages, as "Instructions
for Form 1040NR"; the item test too looks past those. The last line of prose of a text breaks
into no other, whatever follows it, as a footer of the last page, and is not counted. Verse is
no running prose: a run of Chinese or Japanese lines between blank lines, at least four, most of
which end no sentence, fewer than half of which are as long as the longest, and fewer than a
quarter of which hold figures, as the cells of a table do.
"""

import json
import os
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
# The real documents lie beside the checkout, as the tests find them.
CORPUS = Path(os.environ.get("TALVINE_CORPUS_DIR") or ROOT.parent / "shared" / "corpus") / "documents"
LIMITS = {"max_pixels": 40_000_000, "max_text_chars": 1_000_000, "max_pages": 1000,
          "max_file_bytes": 100_000_000, "max_archive_bytes": 1_000_000_000}
ENDS = set(".!?…:;。！？：；")
CLOSERS = set("\"')]}”’」』）】")
LOOK_AHEAD = 4
REPEATS = 3
ITEM = re.compile(r"([•●○■□▪◦‣❏–—-]|\(?[0-9]{1,3}[.)]|\(?[a-z][.)]|\([ivx]+\)|\[[0-9]+\])\s")
RELATIONS = ("=", "≤", "≥", "≠", "≈", "∈", "∉", "⊂", "⊆", "→", "⇒", "≡", "∼", "^{", "_{")
VERSE_LINES = 4


def is_cjk(c):
    return "\u2e80" <= c <= "\u9fff" or "\uac00" <= c <= "\ud7af" or "\uf900" <= c <= "\ufaff"


def is_unspaced(c):
    """Chinese and Japanese, which put no space between words, unlike Korean."""
    return ("\u3040" <= c <= "\u9fff" or "\uf900" <= c <= "\ufaff") and unicodedata.category(c) == "Lo"


def is_prose(line):
    words = sum(1 for c in line if is_cjk(c)) + len(
        [w for w in re.split(r"\s+", line) if any(c.isalpha() and not is_cjk(c) for c in w)])
    inked = [c for c in line if not c.isspace()]
    letters = [c for c in inked if c.isalpha()]
    capitals = sum(1 for c in letters if c.isupper())
    return words >= 5 and len(letters) >= 0.5 * len(inked) and capitals < 0.6 * len(letters)


def is_furniture(line, repeated):
    """A running head or a page number, between a sentence and the text it goes on with."""
    letters = [c for c in line if c.isalpha()]
    return (not letters or sum(1 for c in letters if c.isupper()) >= 0.6 * len(letters)
            or line in repeated)


def ends_sentence(line):
    end = line.rstrip()
    while end and end[-1] in CLOSERS:
        end = end[:-1]
    return not end or end[-1] in ENDS


def set_apart(after, repeated):
    """Whether the lines after a line start with an item of a list or a formula of its own."""
    shown = [line for line in after if not is_furniture(line, repeated)]
    items = [line for line in after if line not in repeated]
    if items and ITEM.match(items[0]):
        return True
    formula = []
    for line in shown:
        if is_prose(line):
            break
        formula.append(line)
    return bool(formula) and any(sign in line for line in formula for sign in RELATIONS)


def verse_lines(lines):
    """The positions of the lines of verse among `lines`, which blank lines part into runs."""
    verse = set()
    start = 0
    for end in [i for i, line in enumerate(lines) if not line] + [len(lines)]:
        run = [i for i in range(start, end) if any(is_unspaced(c) for c in lines[i])]
        if len(run) >= VERSE_LINES:
            longest = max(len(lines[i]) for i in run)
            open_lines = sum(1 for i in run if not ends_sentence(lines[i]))
            full = sum(1 for i in run if len(lines[i]) >= 0.9 * longest)
            # The cells of a table of codes and amounts hold figures.
            figures = sum(1 for i in run if any(c.isdigit() for c in lines[i]))
            if 2 * open_lines > len(run) and 2 * full < len(run) and 4 * figures < len(run):
                verse.update(run)
        start = end + 1
    return verse


def inside_sentence(line, following, full, after, repeated):
    if ends_sentence(line) or set_apart(after, repeated):
        return False
    end = line.rstrip()
    while end and end[-1] in CLOSERS:
        end = end[:-1]
    if end[-1] in ",-‐" or (full and is_unspaced(end[-1]) and following
                            and is_unspaced(following[0][0])):
        return True
    return any(next_line[0].islower() for next_line in following[:1])


def breaks(text):
    all_lines = [line.strip() for line in text.split("\n")]
    verse = verse_lines(all_lines)
    lines = [line for i, line in enumerate(all_lines) if line and i not in verse]
    repeats = {}
    for line in lines:
        repeats[line] = repeats.get(line, 0) + 1
    repeated = {line for line, count in repeats.items() if count >= REPEATS and not is_prose(line)}
    prose = [index for index, line in enumerate(lines) if is_prose(line)]
    counted = inside = 0
    kept = []
    for index, line in enumerate(lines[:-1]):
        if not is_prose(line) or index == prose[-1]:
            continue
        counted += 1
        after = lines[index + 1:index + 1 + LOOK_AHEAD]
        ahead = [later for later in after if is_prose(later)]
        # Chinese and Japanese show no small letters: there a break inside a sentence is one
        # after a full line, as long as the longest around it, unlike verse.
        around = lines[max(0, index - 3):index + 4]
        full = len(line) >= 15 and len(line) >= 0.9 * max(len(other) for other in around)
        if inside_sentence(line, ahead, full, after, repeated):
            inside += 1
            kept.append((line, lines[index + 1]))
    return counted, inside, kept


def logged_breaks(pdf, with_fonts=False):
    """The breaks that the import kept, as (rule, line, next line), and with `with_fonts` the
    printed lines that pdf_breaks reads with their fonts, as (text, mask of fixed pitch)."""
    command = [ROOT / "build/bin/pdf_breaks"] + (["--fonts"] if with_fonts else []) + [pdf]
    rows = [row.split("\t") for row in
            subprocess.run(command, capture_output=True, check=True).stdout.decode().split("\n")]
    logged = [(rule, line.strip(), following.strip())
              for joined, rule, line, following in (row for row in rows if len(row) == 4)
              if joined == "kept"]
    fonts = [(text, mask) for kind, mask, text in (row for row in rows if len(row) == 3)
             if kind == "fonts"]
    return logged, fonts


def logged_pair(logged, line, following):
    """The logged break between `line` and `following`, or None."""
    return next((entry for entry in logged if entry[1] and entry[2] and line.endswith(entry[1])
                 and following.startswith(entry[2])), None)


def rules_of(kept, logged):
    """The rule that kept each break of `kept`, as the import logs its breaks."""
    found = []
    for line, following in kept:
        entry = logged_pair(logged, line, following)
        found.append(entry[0] if entry else "(not logged)")
    return found


# Left out where lines are compared with their fonts: spaces, which the readers place apart,
# and the marks of scripts and the invisible marks about runs of code, which only the import
# writes.
UNCOMPARED = set("\ufffe\uffff")
# Enough of a line's end or start to find it where the readers part its line differently.
KEY_CHARACTERS = 12


def without_scripts(text):
    """`text` with the marks "^{", "_{" and their "}" that the import writes about a script
    taken out, and its braces as printed kept."""
    out, open_marks = [], []
    i = 0
    while i < len(text):
        if text[i] in "^_" and text[i + 1:i + 2] == "{":
            open_marks.append(True)
            i += 2
            continue
        if text[i] == "{":
            open_marks.append(False)
        elif text[i] == "}" and open_marks and open_marks.pop():
            i += 1
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


def compared(text, mask=None):
    """`text` as lines are compared, with the mask character of each character kept; the
    import's text, which comes without a mask, is taken without its marks of scripts."""
    out, out_mask = [], []
    if mask is None:
        text = without_scripts(text)
    for i, c in enumerate(text):
        for d in unicodedata.normalize("NFKC", c):
            if not d.isspace() and d not in UNCOMPARED and unicodedata.category(d) != "Cf":
                out.append(d)
                out_mask.append(mask[i] if mask else "")
    return "".join(out), "".join(out_mask)


class FontLines:
    """The printed lines of a PDF with the pitch of the font of each character."""

    def __init__(self, fonts):
        texts, masks = [], []
        for text, mask in fonts:
            if len(mask) != len(text):
                mask = "p" * len(text)
            text, mask = compared(text, mask)
            texts.append(text)
            masks.append(mask)
        self.text = "\n".join(texts)
        self.mask = "\n".join(masks)

    def pitch_of(self, line, at_end):
        """Whether `line` is set in a fixed-pitch face; None where it is not found."""
        key = compared(line)[0]
        found = self.text.find(key) if key else -1
        if found < 0 and len(key) > KEY_CHARACTERS:
            key = key[-KEY_CHARACTERS:] if at_end else key[:KEY_CHARACTERS]
            found = self.text.find(key)
        if found < 0:
            return None
        # Chinese, Japanese and Korean glyphs look alike in every face, and their fonts often
        # call themselves fixed-pitch: they count as letters of no fixed pitch, so that prose
        # with a command in a typewriter face is not taken for code.
        letters = [self.mask[i] == "f" and not is_cjk(self.text[i])
                   for i in range(found, found + len(key)) if self.text[i].isalpha()]
        return bool(letters) and 2 * sum(letters) > len(letters)


def fixed_pitch_breaks(kept, logged, font_lines):
    """How many breaks of `kept` fall between two lines in a fixed-pitch face, how many between
    one such line and another, and how many could not be found in `font_lines`."""
    fixed = beside = missing = 0
    for line, following in kept:
        entry = logged_pair(logged, line, following)
        end, start = (entry[1], entry[2]) if entry else (line, following)
        before = font_lines.pitch_of(end, at_end=True)
        after = font_lines.pitch_of(start, at_end=False)
        if before is None or after is None:
            missing += 1
        elif before and after:
            fixed += 1
        elif before or after:
            beside += 1
    return fixed, beside, missing


def pitch_figures(pitch):
    fixed, beside, missing = pitch
    return f"  {fixed:4} fixed-pitch {beside:4} one side {missing:4} not found"


def main():
    with_rules = "--rules" in sys.argv[1:]
    with_pitch = "--fixed-pitch" in sys.argv[1:]
    arguments = [argument for argument in sys.argv[1:]
                 if argument not in ("--rules", "--fixed-pitch")]
    reader = Path(arguments[0]) if arguments else ROOT / "build/bin/talvine-pdf"
    documents = Path(arguments[1]) if len(arguments) > 1 else CORPUS
    folder = Path(arguments[2]) if len(arguments) > 2 else None
    rules = {}
    if not documents.is_dir():
        sys.exit(f"{documents} is missing")
    total_counted = total_inside = 0
    total_pitch = [0, 0, 0]
    for pdf in sorted(documents.glob("*.pdf")):
        run = subprocess.run([reader, json.dumps(LIMITS)], input=pdf.read_bytes(),
                             capture_output=True, check=True)
        value = json.loads(run.stdout).get("value")
        # The reader marks the scripts that it writes, which the import then drops.
        text = re.sub("[\ufffe\uffff]", "", value["text"]) if value else ""
        if folder:
            (folder / f"{pdf.stem}.txt").write_text(text)
        counted, inside, kept = breaks(text)
        pitch = (0, 0, 0)
        if (with_rules or with_pitch) and kept:
            logged, fonts = logged_breaks(pdf, with_fonts=with_pitch)
            if with_rules:
                for rule in rules_of(kept, logged):
                    rules[rule] = rules.get(rule, 0) + 1
            if with_pitch:
                pitch = fixed_pitch_breaks(kept, logged, FontLines(fonts))
        total_counted += counted
        total_inside += inside
        total_pitch = [total + count for total, count in zip(total_pitch, pitch)]
        if counted:
            print(f"{pdf.name:40} {inside:4} of {counted:4}  {100 * inside / counted:5.1f} %"
                  + (pitch_figures(pitch) if with_pitch else ""))
    print(f"{'all':40} {total_inside:4} of {total_counted:4}  "
          f"{100 * total_inside / max(total_counted, 1):5.1f} %"
          + (pitch_figures(total_pitch) if with_pitch else ""))
    for rule, count in sorted(rules.items(), key=lambda item: -item[1]):
        print(f"  kept by {rule:36} {count:4}")


if __name__ == "__main__":
    main()

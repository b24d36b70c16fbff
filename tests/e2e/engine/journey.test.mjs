// A client's whole way, in which each reply feeds the next request.

import assert from "node:assert/strict";
import { File } from "node:buffer";
import { execFileSync } from "node:child_process";
import test from "node:test";

import { SIDECAR, startEngine } from "./engine.mjs";

const QUESTION = "Name the four seasons.";
const WORKSHEET = `%PDF-1.4
1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj
2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj
3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R
  /Resources <</Font <</F <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>>>>>>> endobj
4 0 obj <</Length 53>> stream
BT /F 12 Tf 20 150 Td (${QUESTION}) Tj ET
endstream endobj
trailer <</Root 1 0 R>>`;

const RULING = { first: 100, last: 700, spacing: 50 };

function convert(args, input) {
  return execFileSync("convert", args, { input, maxBuffer: Infinity });
}

/** A JPEG of a ruled sheet in uneven light. */
function paperPhoto() {
  const lines = [];
  for (let y = RULING.first; y <= RULING.last; y += RULING.spacing) lines.push(`line 50,${y} 550,${y}`);
  const pen = ["-stroke", "#777", "-strokewidth", "2", "-draw", lines.join(" ")];
  return convert(["-size", "600x800", "gradient:#f4f4f4-#dcdcdc", ...pen, "jpeg:-"]);
}

/** The top and bottom of a picture's red ink. */
function redRows(picture) {
  const rgb = convert(["-", "-resize", "600x800!", "-depth", "8", "rgb:-"], picture);
  const rows = [];
  for (let at = 0; at < rgb.length; at += 3) {
    if (rgb[at] - rgb[at + 1] > 80) rows.push(Math.floor(at / (3 * 600)));
  }
  return { top: rows[0], bottom: rows.at(-1) };
}

test("a document is written on a photographed sheet, fine-edited and exported", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  const file = new File([WORKSHEET], "worksheet.pdf");
  const { text } = (await engine.postForm("/api/textfileprocess", { file })).json;
  assert.equal(text.trim(), QUESTION);

  const photo = paperPhoto();
  const sheet = (await engine.postForm("/api/imagefileprocess", { file: photo })).json;
  assert.equal(sheet.lineSpacing, RULING.spacing);

  const job = {
    text,
    background_image: photo,
    font_size: 36,
    line_spacing: sheet.lineSpacing,
    left_margin: sheet.marginLeft,
    right_margin: sheet.marginRight,
    top_margin: sheet.layoutTopMargin,
    bottom_margin: sheet.layoutBottomMargin,
    fine_edit: true,
  };
  const [{ fine }] = (await engine.render(job)).json.layers;
  assert.equal(fine.glyphs.length, QUESTION.replaceAll(" ", "").length);

  const [[id]] = fine.glyphs;
  const exported = async (dy) => {
    const glyphs = [{ id, dx: 0, dy, scale: 100, angle: 0, opacity: 100, color: [220, 0, 0] }];
    const fine_edits = JSON.stringify({ key: fine.key, glyphs });
    const pdf = (await engine.render({ ...job, fine_edits, pdf_save: true })).body;
    return execFileSync("pdftoppm", ["-png", "-r", "72", "-"], { input: pdf, maxBuffer: Infinity });
  };
  const inPlace = redRows(await exported(0));
  assert.ok(Math.abs(inPlace.bottom - RULING.first) < 15, `it ends at ${inPlace.bottom}`);
  const moved = redRows(await exported(200));
  assert.ok(Math.abs(moved.top - inPlace.top - 200) <= 1, `it went from ${inPlace.top} to ${moved.top}`);
});

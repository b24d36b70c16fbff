// The routes that answer at once: versions, fonts and imports.

import assert from "node:assert/strict";
import { File } from "node:buffer";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import { crc32 } from "node:zlib";

import { BACKEND_DIR, ENDLESS, QUICK, SIDECAR, assertError, startEngine, tempDir } from "./engine.mjs";

const FONT_DIR = path.join(BACKEND_DIR, "font_assets");

test("a stand-alone engine describes itself and keeps the machine's fonts private", async (t) => {
  const engine = await startEngine(t);
  assert.equal(
    (await engine.get("/api/health")).body.toString(),
    '{"algorithm_version":"1","engine_name":"talvine-core","rendering_available":true,"status":"ok"}',
  );
  assert.deepEqual((await engine.get("/api/version")).json, {
    capabilities: {
      export_blur: true,
      fine_edit: true,
      local_fonts: false,
      preview_page: true,
      task_cancellation: true,
      task_submission_id: true,
    },
    version: fs.readFileSync(path.join(BACKEND_DIR, "VERSION"), "utf8").trim(),
  });
  const fonts = fs.readdirSync(FONT_DIR).filter((name) => name.endsWith(".ttf"));
  assert.deepEqual((await engine.get("/api/fonts_info")).json, fonts.sort());
  for (const target of ["/api/local_fonts", "/api/local_fonts/read"]) {
    assert.equal((await engine.postJson(target, "{}")).status, 404);
  }
});

test("a sidecar lists and hands out the user's fonts", async (t) => {
  const font = fs.readFileSync(path.join(FONT_DIR, "疾风行书.ttf"));
  const userDir = tempDir({ "mine.ttf": font });
  const engine = await startEngine(t, { ...SIDECAR, TALVINE_USER_FONT_DIR: userDir });
  assert.equal((await engine.get("/api/version")).json.capabilities.local_fonts, true);

  const { fonts, ...page } = (await engine.postJson("/api/local_fonts", '{"source":"user"}')).json;
  assert.deepEqual(page, { total: 1, next_offset: null, user_dir: userDir });
  const file = await engine.postJson("/api/local_fonts/read", JSON.stringify({ id: fonts[0].id }));
  assert.equal(file.headers["content-type"], "application/octet-stream");
  assert.ok(file.body.equals(font));

  assertError(await engine.postJson("/api/local_fonts", '{"limit":0}'), 400, "invalid_font");
  assertError(await engine.postJson("/api/local_fonts/read", '{"id":"/etc/passwd"}'), 400, "invalid_font");
});

test("a JSON body is refused by what is wrong with it", async (t) => {
  const engine = await startEngine(t, { ...SIDECAR, HANDWRITING_MAX_FILE_BYTES: "100" });
  const cases = [
    ['["", "bundled"]', "application/problem+json; charset=utf-8", 200],
    ["{}", "text/plain", 415],
    [`{"query":"${"a".repeat(300)}"}`, undefined, 413],
    ["{", undefined, 400],
    ['{"offset":2.0}', undefined, 422],
    ['{"query":"a","query":"b"}', undefined, 422],
    ['{"page":1}', undefined, 422],
  ];
  for (const [body, type, status] of cases) {
    assert.equal((await engine.postJson("/api/local_fonts", body, type)).status, status, body);
  }
});

test("a picture of ruled paper is measured", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_PIXELS: "2000000" });
  const sheet = { text: "", width: 1000, height: 1400, font_size: 40, line_spacing: 70 };
  const draw = async (more) => (await engine.render({ ...sheet, full_preview: false, ...more })).body;
  const analyse = (items) => engine.postForm("/api/imagefileprocess", items);

  const ruled = await draw({ text: "一", isUnderlined: true });
  const { json, body } = await analyse({ file: ruled });
  assert.deepEqual(Object.keys(json), [
    "marginLeft", "marginRight", "marginTop", "marginBottom", "lineSpacing", "layoutTopMargin",
    "layoutBottomMargin", "imageWidth", "imageHeight", "deskewAngleDegrees", "confidence",
  ], body.toString());
  assert.deepEqual([json.lineSpacing, json.imageWidth, json.imageHeight], [70, 1000, 1400]);

  assertError(await analyse({ file: await draw({ text: "一" }) }), 400, "identification_unreliable");
  assertError(await analyse({ file: Buffer.from("no picture") }), 400, "invalid_image");
  assertError(await analyse({ file: "not a file", other: ruled }), 400, "invalid_upload", "缺少 file");
  const strict = await startEngine(t, { HANDWRITING_MAX_PIXELS: "1000" });
  assertError(await strict.postForm("/api/imagefileprocess", { file: ruled }), 413, "image_limit");
});

test("writing on a photographed sheet starts after its margin rule", async (t) => {
  const engine = await startEngine(t);
  const lines = [];
  for (let y = 200; y <= 1250; y += 70) lines.push(`line 60,${y} 940,${y}`);
  const sheet = (margin) => {
    const rule = margin ? ["-stroke", "#d74b50", "-draw", "line 160,0 160,1400"] : [];
    const pen = ["-stroke", "#5f87cd", "-strokewidth", "3", "-draw", lines.join(" "), ...rule];
    return execFileSync("convert", ["-size", "1000x1400", "xc:#f6eed7", ...pen, "-attenuate", "0.3", "+noise", "Gaussian", "jpeg:-"]);
  };
  const marginLeft = async (margin) =>
    (await engine.postForm("/api/imagefileprocess", { file: sheet(margin) })).json.marginLeft;
  assert.ok(Math.abs((await marginLeft(false)) - 60) <= 3);
  const afterRule = (await marginLeft(true)) - 160;
  assert.ok(afterRule > 2 && afterRule < 70, `it starts ${afterRule} px after the rule`);
});

test("a document's name picks its format, and its text is limited", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_TEXT_CHARS: "5" });
  const upload = (name, content) => engine.postForm("/api/textfileprocess", { file: new File([content], name) });
  assert.equal((await upload("笔记.txt", "你好")).body.toString(), '{"text":"你好","warnings":[]}');
  assertError(await upload("a.txt", "123456"), 413, "text_limit");
  assertError(await upload("a.exe", "x"), 400, "unsupported_document");
  assertError(await upload("a.docx", "x"), 400, "invalid_document");
});

/** A ZIP archive of the [name, content] entries, stored. */
function zipOf(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, content] of entries) {
    const [nameBytes, data] = [Buffer.from(name), Buffer.from(content)];
    const fields = Buffer.alloc(26);
    fields.writeUInt16LE(20, 0);
    fields.writeUInt32LE(crc32(data), 10);
    fields.writeUInt32LE(data.length, 14);
    fields.writeUInt32LE(data.length, 18);
    fields.writeUInt16LE(nameBytes.length, 22);
    const local = Buffer.concat([Buffer.from("PK\x03\x04", "latin1"), fields, nameBytes, data]);
    const central = Buffer.alloc(46);
    central.write("PK\x01\x02", 0, "latin1");
    central.writeUInt16LE(20, 4);
    fields.copy(central, 6);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, nameBytes);
    locals.push(local);
    offset += local.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.write("PK\x05\x06", 0, "latin1");
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

/** A Word document of a line of text and a picture. */
function docxOf(picture) {
  const document = `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>
    <w:p><w:r><w:t>图</w:t></w:r></w:p><w:p><w:r><w:drawing><a:blip r:embed="p"/></w:drawing></w:r></w:p>
    </w:body></w:document>`;
  const relationships = `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
    <Relationship Id="p" Target="media/p.png"
      Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"/></Relationships>`;
  return zipOf([
    ["word/document.xml", document],
    ["word/_rels/document.xml.rels", relationships],
    ["word/media/p.png", picture],
  ]);
}

/** `png` with a sound header whose pixels cannot be inflated; the chunk's checksum agrees. */
function withBrokenPixels(png) {
  const broken = Buffer.from(png);
  const type = broken.indexOf("IDAT");
  const length = broken.readUInt32BE(type - 4);
  broken[type + 6] = 0xff; // the first block of the compressed pixels is of the reserved type
  broken.writeUInt32BE(crc32(broken.subarray(type, type + 4 + length)), type + 4 + length);
  return broken;
}

test("a Word picture that cannot be drawn refuses its document at the import", async (t) => {
  const engine = await startEngine(t);
  const png = execFileSync("convert", ["-size", "60x40", "gradient:navy-gold", "png:-"]);
  const upload = (picture) => engine.postForm("/api/textfileprocess", { file: new File([docxOf(picture)], "a.docx") });
  const sound = await upload(png);
  assert.equal(sound.status, 200, sound.body.toString());
  assert.equal(sound.json.text, `图\n\n![插图](data:image/png;base64,${png.toString("base64")})\n`);
  assert.ok((await engine.render({ ...QUICK, text: sound.json.text })).status === 200);

  assertError(await upload(withBrokenPixels(png)), 400, "invalid_image", "IDAT: invalid block type");
});

/** A PDF of one line of Helvetica. */
function pdfOf(line) {
  const content = `BT /F 12 Tf 20 150 Td (${line}) Tj ET`;
  return `%PDF-1.4
1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj
2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj
3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R
  /Resources <</Font <</F <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>>>>>>> endobj
4 0 obj <</Length ${content.length}>> stream
${content}
endstream endobj
trailer <</Root 1 0 R>>`;
}

test("a document's slashes are written as slashes, and typed ones as fractions", async (t) => {
  const engine = await startEngine(t);
  const prose = "IDE/ATA input/output";
  const file = new File([pdfOf(prose)], "a.pdf");
  const { text } = (await engine.postForm("/api/textfileprocess", { file })).json;
  assert.equal(text.replace(/\u2063[\u2060\u2064]/g, ""), prose);
  // A fraction draws its numerator and denominator as one glyph.
  const glyphs = async (written) =>
    (await engine.render({ ...QUICK, text: written, fine_edit: true })).json.layers[0].fine.glyphs.length;
  assert.equal(await glyphs(text), prose.replaceAll(" ", "").length);
  assert.ok((await glyphs(prose)) < prose.replaceAll(" ", "").length);
});

test("a page of a PDF becomes a background", async (t) => {
  const engine = await startEngine(t);
  const file = (await engine.render({ ...QUICK, text: "一\n---\n二", pdf_save: true })).body;
  const open = (fields) => engine.postForm("/api/pdfpageprocess", { file, ...fields });
  const { json } = await open({ pageIndex: "+1" });
  assert.deepEqual(Object.keys(json), [
    "pageCount", "pageIndex", "width", "height", "pageWidthPt", "pageHeightPt", "backgroundPng",
    "lines", "warnings",
  ]);
  assert.deepEqual([json.pageCount, json.pageIndex, json.pageWidthPt], [2, 1, QUICK.width]);
  assertError(await open({ pageIndex: "2" }), 400, "invalid_parameter", "PDF 页码超出范围");
  assertError(await open({ mode: "Fill" }), 400, "invalid_parameter", "PDF 导入模式无效");
});

test("the limits on archives and pages hold for what is imported", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_ARCHIVE_BYTES: "100" });
  const twoPages = { ...QUICK, text: "一\n---\n二" };
  // A ZIP result is not limited, and unpacks to more than a document may.
  const archive = new File([(await engine.render({ ...twoPages, preview: false })).body], "a.docx");
  assertError(await engine.postForm("/api/textfileprocess", { file: archive }), 413, "archive_limit");

  const file = (await engine.render({ ...twoPages, pdf_save: true })).body;
  const strict = await startEngine(t, { HANDWRITING_MAX_PAGES: "1" });
  assertError(await strict.postForm("/api/pdfpageprocess", { file }), 413, "page_limit");
});

test("imports never wait for a render permit, and other routes need none", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1" });
  const busy = await engine.submit(ENDLESS);
  await engine.rendering(busy);
  const upload = { file: Buffer.from("x") };
  for (const route of ["textfileprocess", "imagefileprocess", "pdfpageprocess"]) {
    assertError(await engine.postForm(`/api/${route}`, upload), 503, "queue_full", "工作线程繁忙，请稍后重试");
  }
  assert.equal((await engine.get("/api/health")).status, 200);

  await engine.cancel(busy);
  await engine.finished(busy);
  assertError(await engine.postForm("/api/imagefileprocess", upload), 400, "invalid_image");
  assert.equal((await engine.render(QUICK)).status, 200, "the import gave its permit back");
});

// What each kind of job delivers.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import { inflateRawSync } from "node:zlib";

import { BACKEND_DIR, GENERATE, QUICK, assertError, startEngine } from "./engine.mjs";

const THREE_PAGES = { ...QUICK, text: "一\n---\n二\n---\n三", seed: 7 };
const ONE_PNG = { ...QUICK, seed: 7, full_preview: false };

function pngSize(png) {
  assert.equal(png.toString("latin1", 1, 4), "PNG");
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

const decode = (base64) => Buffer.from(base64, "base64");
const describe = ({ headers }) => [headers["content-type"], headers["content-disposition"]];

/** The [name, content] of each entry, by the local headers. */
function unzip(archive) {
  const entries = [];
  for (let at = 0; archive.readUInt32LE(at) === 0x04034b50; ) {
    const nameEnd = at + 30 + archive.readUInt16LE(at + 26);
    const end = nameEnd + archive.readUInt32LE(at + 18);
    entries.push([archive.toString("utf8", at + 30, nameEnd), inflateRawSync(archive.subarray(nameEnd, end))]);
    at = end;
  }
  return entries;
}

test("a list, a single page, a ZIP and a PDF hold the same pages", async (t) => {
  const engine = await startEngine(t);
  const list = await engine.render(THREE_PAGES);
  assert.deepEqual(describe(list), ["application/json", undefined]);
  assert.ok(list.body.toString().startsWith('{"status":"success","images":["'));
  const pages = list.json.images.map(decode);
  assert.deepEqual(pages.map(pngSize), [[400, 300], [400, 300], [400, 300]]);

  const first = await engine.render({ ...THREE_PAGES, full_preview: false });
  assert.deepEqual(describe(first), ["image/png", undefined]);
  assert.deepEqual(first.body, pages[0]);
  const second = await engine.render({ ...THREE_PAGES, preview_page: 2 });
  assert.deepEqual(second.json.images.map(decode), [pages[1]]);

  const zip = await engine.render({ ...THREE_PAGES, preview: false });
  assert.deepEqual(describe(zip), ["application/zip", "attachment; filename=images.zip"]);
  assert.deepEqual(unzip(zip.body), pages.map((page, index) => [`${index}.png`, page]));

  const pdf = await engine.render({ ...THREE_PAGES, preview: false, pdf_save: true });
  assert.deepEqual(describe(pdf), ["application/pdf", "attachment; filename=images.pdf"]);
  assert.match(pdf.body.toString("latin1"), /^%PDF-.*\/Count 3\b.*%%EOF\s*$/s);
});

test("layers carry ink or glyphs, and give way to a blur", async (t) => {
  const engine = await startEngine(t);
  const layered = { ...THREE_PAGES, ink_layers: true };
  const members = async (more) => (await engine.render({ ...layered, ...more })).json.layers.map(Object.keys);
  assert.deepEqual(await members({ export_blur_px: 0 }), Array(3).fill(["paper", "ink"]));
  assert.deepEqual(await members({ fine_edit: true, camera_make: "Acme", preview_page: 3 }), [
    ["paper", "camera_exif", "fine"],
  ]);

  // A preview of the first page says that more follow, so that it is not taken for the whole text.
  const firstPages = [
    [{}, undefined],
    [{ full_preview: false }, true],
    [{ full_preview: false, text: "一" }, undefined],
  ];
  for (const [more, follow] of firstPages) {
    const { json } = await engine.render({ ...layered, ...more });
    assert.equal(json.more_pages, follow, JSON.stringify(more));
  }

  const sharp = (await engine.render(THREE_PAGES)).json.images;
  const blurred = (await engine.render({ ...layered, export_blur_px: 1 })).json.images;
  assert.equal(blurred.length, 3);
  assert.notEqual(blurred[0], sharp[0]);
});

test("the seed is random unless it is given or fine edits need it", async (t) => {
  const engine = await startEngine(t);
  for (const [more, repeats] of [[{}, false], [{ seed: 0 }, true], [{ fine_edit: true }, true]]) {
    const [a, b] = await Promise.all([1, 2].map(() => engine.render({ ...QUICK, ...more })));
    assert.equal(a.body.equals(b.body), repeats, JSON.stringify(more));
  }
});

test("uploads choose the font and the paper", async (t) => {
  const engine = await startEngine(t);
  const name = "浓墨楷书.ttf";
  const font_file = fs.readFileSync(path.join(BACKEND_DIR, "font_assets", name));
  const plain = (await engine.render(ONE_PNG)).body;
  const named = (await engine.render({ ...ONE_PNG, font_option: name })).body;
  assert.ok(!named.equals(plain));
  assert.ok((await engine.render({ ...ONE_PNG, font_file, font_option: "unchecked" })).body.equals(named));

  const { width, height, ...unsized } = ONE_PNG;
  const onPaper = await engine.render({ ...unsized, background_image: plain });
  assert.deepEqual(pngSize(onPaper.body), [width, height]);
});

test("a URL-encoded form renders like a multipart one", async (t) => {
  const engine = await startEngine(t);
  const { json } = await engine.request("POST", GENERATE, {
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams(ONE_PNG).toString(),
  });
  await engine.finished(json.task_id);
  assert.deepEqual((await engine.result(json.task_id)).body, (await engine.render(ONE_PNG)).body);
});

test("a job that cannot be rendered fails its task and leaves no file", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_PAGES: "2" });
  const cases = [
    [THREE_PAGES, "page_limit"],
    [{ ...QUICK, width: 5000, height: 5000 }, "image_limit"],
    [{ ...QUICK, font_size: "nan" }, "invalid_parameter"],
    [{ ...QUICK, left_margin: 350 }, "invalid_layout"],
    [{ ...QUICK, font_option: "../font_assets/晴川手书.ttf" }, "invalid_font"],
    [{ ...QUICK, font_file: Buffer.from("no font") }, "invalid_font"],
    [{ text: "a", background_image: Buffer.from("no picture") }, "invalid_image"],
  ];
  for (const [items, code] of cases) {
    const id = await engine.submit(items);
    const status = await engine.finished(id);
    assert.deepEqual([status.task_status, status.error_code], ["failed", code]);
    assertError(await engine.result(id), 500, "task_failed", status.error_message);
  }
  assert.deepEqual(engine.resultFiles(), []);
});

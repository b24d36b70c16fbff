// How records look in the database and in replies.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { startServer, tempDir } from './server.mjs';

/** A white 24-bit BMP file; `width` is a multiple of four, so that its rows need no padding. */
function blankSheet(width, height) {
  const header = Buffer.alloc(54);
  header.write('BM');
  header.writeUInt32LE(header.length, 10);
  header.writeUInt32LE(40, 14);
  header.writeUInt32LE(width, 18);
  header.writeUInt32LE(height, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  const file = path.join(tempDir(), 'sheet.bmp');
  fs.writeFileSync(file, Buffer.concat([header, Buffer.alloc(3 * width * height, 255)]));
  return file;
}

test('guides read alike in both forms, and their spacing is stored short but replied wide', async (t) => {
  const server = await startServer(t);
  const paper_path = blankSheet(600, 800);
  const paperOf = async (paper_guides) =>
    (await server.ok('save_section', { markdown: 'a', paper_path, paper_guides })).paper;

  const guides = [
    { row: 0, left: [50, 100], right: [550, 100] },
    { row: 10, left: [50, 661], right: [550, 661] },
  ];
  const paper = await paperOf(guides);
  assert.equal(paper.line_spacing, 56.099998474121094);
  assert.deepEqual(await paperOf(guides.map(Object.values)), paper);

  await server.close();
  const stored = fs.readFileSync(path.join(server.home, 'drafts.sqlite3'));
  assert.ok(stored.includes('"line_spacing":56.1,'));
});

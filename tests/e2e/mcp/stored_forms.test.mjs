// How records look in the database and in replies.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { blankSheet } from './blank_sheet.mjs';
import { startServer } from './server.mjs';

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

// A client's whole way: homework on a photographed sheet, from the text to the delivered file.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import test from 'node:test';

import { pixelRows, ruledPhoto } from './pictures.mjs';
import { previewedDraft } from './previewed_draft.mjs';
import { startServer } from './server.mjs';

const HOMEWORK = String.raw`# 自由落体

1. 由 $h = \frac{1}{2} g t^2$ 得 $t = \sqrt{9} = 3$ s

2. The stone lands at **30** metres a second.

答：石子下落三秒。`;

const isBlue = ([red, , blue]) => blue - red > 60;

function countPixels(png, matches) {
  let count = 0;
  for (const row of pixelRows(png)) {
    for (let at = 0; at < row.length; at += 4) count += matches(row.subarray(at, at + 3));
  }
  return count;
}

test('homework is written on a photograph, reviewed, corrected and exported', async (t) => {
  const writer = await startServer(t);
  const draft = await previewedDraft(writer, HOMEWORK, {
    paper_path: ruledPhoto({ degrees: 2 }),
    paper_scene: 'photographed',
    style: { homework: true },
  });
  const { draft_id } = draft;

  const { evidence, ruled_row_check } = await draft.review();
  assert.deepEqual([evidence.alignment, evidence.photo_size], ['tracked_rulings', [800, 1000]]);
  // The stacked fraction is written smaller, inside its row, as every other line is.
  assert.equal(ruled_row_check.possible_contact_cells, 0);
  // The writing starts at the rulings' left ends, which the pen's spread may just pass.
  assert.ok(evidence.changed_pixels_outside_reference < 50);
  assert.ok(evidence.ruled_rows.rows.length >= 4);

  const heading = await draft.glyphs({ limit: 4 });
  await draft.adjust({ ids: heading.map((glyph) => glyph.id), color: '#1030C0' });
  const unchecked = await writer.ok('export_handwriting', { draft_id });
  assert.deepEqual(unchecked.review.unreviewed_pages, [{ section: 1, page: 1 }]);
  await draft.review();
  await writer.close();

  const server = await startServer(t, { home: writer.home });
  const pdf = await server.ok('export_handwriting', { draft_id });
  assert.deepEqual(pdf.review.unreviewed_pages, []);
  assert.equal(pdf.review.pdf_pixels.pages_matching_latest_review, 1);
  assert.equal(execFileSync('qpdf', ['--show-npages', pdf.path]).toString(), '1\n');

  const bluePixelsAt = async (revision) => {
    const zip = await server.ok('export_handwriting', { draft_id, revision, format: 'zip' });
    return countPixels(execFileSync('unzip', ['-p', zip.path, '0.png']), isBlue);
  };
  assert.equal(await bluePixelsAt(1), 0);
  assert.ok((await bluePixelsAt(2)) > 100);
});

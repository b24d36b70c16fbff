// The checks of writing on a photographed sheet.

import assert from 'node:assert/strict';
import { randomInt } from 'node:crypto';
import test from 'node:test';

import { greyBitmap, rectangle, ruledPhoto } from './pictures.mjs';
import { previewedDraft } from './previewed_draft.mjs';
import { imagesOf, startServer, textOf } from './server.mjs';

const ROWS = ['天地玄黄宇宙', '寒来暑往秋收', '云腾致雨露结', '金生丽水玉出'].join('\n\n');
const CIRCUIT = String.raw`\begin{circuitikz}\draw (0,0) to[R] (2,0) -- (2,1) -- (0,1) -- (0,0);\end{circuitikz}`;
const SOFT_ON_THE_RIGHT = { blurAt: (x) => 0.7 + (2.3 * x) / 800 };

function onPhoto(server, markdown, sheet) {
  return previewedDraft(server, markdown, { paper_path: ruledPhoto(sheet), paper_scene: 'photographed' });
}

/** Every call that a reply proposes, as [key, arguments]. */
function proposedCalls(value, key) {
  if (value === null || typeof value !== 'object') return [];
  if (key && 'draft_id' in value) return [[key, value]];
  return Object.entries(value).flatMap(([name, child]) => proposedCalls(child, Array.isArray(value) ? key : name));
}

const HOMEWORK = String.raw`# 练习

1. 由 $v = g t$ 得 $v = 30$ m/s。

2. 解方程 $x^2 + 1 = 5$，得 $x = 2$。

3. The stone lands at **30** metres a second.

答：石子下落三秒。`;

test('homework on a turned, tilted or bowed sheet is written inside its rows', async (t) => {
  const server = await startServer(t);
  const sheets = [
    { degrees: 0 },
    { degrees: 4, grain: 4 },
    { degrees: 1, tilt: 0.12, shadow: 50 },
    { degrees: -2, bow: 14, grain: 3 },
    { degrees: 3, tilt: 0.1, bow: 10, shadow: 40, grain: 3 },
  ];
  for (const sheet of sheets) {
    const { draft_id } = await server.ok('save_section', {
      markdown: HOMEWORK,
      paper_path: ruledPhoto(sheet),
      style: { homework: true, seed: 3 },
    });
    const { evidence, ruled_row_check } = await server.ok('preview_handwriting', { draft_id, view: 'review' });
    const flagged = evidence.ruled_rows.rows.filter((row) => row.status === 'ink_near_or_across_ruling');
    assert.deepEqual(flagged, [], JSON.stringify(sheet));
    assert.ok(ruled_row_check.occupied_cells >= 5, JSON.stringify(sheet));
  }
});

test('a glyph moved onto a ruling is found in its row', async (t) => {
  const draft = await onPhoto(await startServer(t), ROWS);
  const ids = (await draft.glyphs()).map((glyph) => glyph.id);
  const clear = await draft.review();
  assert.equal(clear.ruled_row_check.possible_contact_cells, 0);
  assert.equal(clear.evidence.changed_pixels_outside_reference, 0);
  const row = clear.evidence.ruled_rows.rows[2];
  assert.equal(row.status, 'sampled_clearance');
  assert.ok(Math.abs(row.guide_to_paper_center_dy_px) < 2);

  await draft.adjust({ ids: [ids[14]], dy: 10 });
  const { ruled_row_check } = await draft.preview();
  assert.equal(ruled_row_check.possible_contact_cells, 1);
  assert.equal(ruled_row_check.inspect_row.row, row.row);
  assert.equal(ruled_row_check.rows[2].status, 'ink_near_or_across_ruling');
});

test('dark writing on faint rulings, a scaled row and a turned drawing are reported', async (t) => {
  const draft = await onPhoto(await startServer(t), `${ROWS}\n\n${CIRCUIT}`, { contrast: 50 });
  const secondRow = await draft.glyphs({ offset: 6, limit: 6 });
  const [circuit] = await draft.glyphs({ drawings_only: true });
  await draft.adjust({ ids: secondRow.map((glyph) => glyph.id), scale: 125 });
  await draft.adjust({ ids: [circuit.id], angle: 5 });

  const { evidence, diagram_perspective_check, next_step } = await draft.review();
  assert.equal(evidence.local_paper_ink.samples[0].status, 'writing_darker_than_sampled_marks');
  assert.equal(evidence.adjacent_rows.larger_to_smaller_scale_ratio.toFixed(2), '1.25');
  assert.ok(evidence.illustration_contrast.illustration.darkened_pixels > 100);
  const [item] = diagram_perspective_check.items;
  assert.deepEqual(item.axis_difference_deg_top_bottom_left_right.map(Math.round), [5, 5, 5, 5]);
  assert.ok(next_step.endsWith(diagram_perspective_check.guidance));
});

test('a sheet that is blurred on one side gets a finish that is softer there', async (t) => {
  const server = await startServer(t);
  const sharp = await (await onPhoto(server, ROWS)).review();
  assert.equal(sharp.paper_focus_check.status, 'no_clear_softening_in_samples');

  const draft = await onPhoto(server, ROWS, SOFT_ON_THE_RIGHT);
  const review = await draft.review();
  assert.equal(review.paper_focus_check.status, 'spatial_variation');
  const { from, to } = review.png_finish_comparison.softer_area.gradient.export_blur_gradient;
  assert.ok(from.x > 0.75 && from.sigma_px > 0 && to.x < 0.25 && to.sigma_px === 0);
  assert.ok(review.photo_ink_adjustment.focus);

  // Another process has to sample the stored paper again.
  const other = await startServer(t, { home: server.home });
  const image = await other.ok('preview_handwriting', { draft_id: draft.draft_id });
  assert.deepEqual(image.paper_focus_check, review.paper_focus_check);
});

test('every call that a preview proposes is accepted', async (t) => {
  const server = await startServer(t);
  const draft = await onPhoto(server, `${ROWS}\n\n${CIRCUIT}`, SOFT_ON_THE_RIGHT);
  const calls = proposedCalls([await draft.review(), await draft.preview()].map(({ draft_id, ...reply }) => reply));
  assert.deepEqual([...new Set(calls.map(([key]) => key))].sort(), [
    'clear',
    'describe_arguments',
    'gradient',
    'layout_arguments',
    'native_image_arguments',
    'photo_review_arguments',
    'preview_arguments',
  ]);
  for (const [key, args] of calls) {
    const reply = await server.ok(key === 'describe_arguments' ? 'describe_controls' : 'preview_handwriting', args);
    if (key === 'layout_arguments') assert.ok(reply.glyphs.length > 0);
  }
});

test('a connection that preserves reviews shows the checks without filing any', async (t) => {
  const server = await startServer(t, { env: { TALVINE_MCP_PRESERVE_REVIEWS: '1' } });
  const draft = await onPhoto(server, ROWS);
  assert.match(await draft.refused({ view: 'review' }), /^此连接保留原有检查记录/);

  const image = await draft.call();
  const { local_paper_ink_check, photo_review_arguments } = image.structuredContent;
  assert.equal(photo_review_arguments, undefined);
  assert.match(textOf(image), /版本 1\nlocal_paper_ink_check \{.*\nruled_row_check \{.*\n底纸边缘原尺寸检查 \{/);
  const local = await draft.preview(local_paper_ink_check.samples[0].preview_arguments);
  assert.equal(local.local_paper_ink_check.samples[0].role, 'selected_writing');

  const paper = await draft.call({ view: 'paper' });
  assert.deepEqual(paper.structuredContent, { width: 800, height: 1000, revision: 1 });
  assert.equal(imagesOf(paper).length, 1);
});

test('a photograph whose PNG would make the client hang up arrives as a JPEG of the same size', async (t) => {
  const grainy = greyBitmap(2400, 3200, () => randomInt(200, 240));
  const draft = await previewedDraft(await startServer(t), ROWS, { paper_path: grainy, paper_scene: 'artwork' });
  const typeOf = (result) => result.content.find((item) => item.type === 'image').mimeType;

  const page = await draft.call();
  assert.equal(typeOf(page), 'image/jpeg');
  assert.match(textOf(page), /shown as JPEG/);
  const [jpeg] = imagesOf(page);
  const frame = jpeg.indexOf('ffc0', 0, 'hex');
  assert.deepEqual([jpeg.readUInt16BE(frame + 7), jpeg.readUInt16BE(frame + 5)], [2400, 3200]);

  assert.equal(typeOf(await draft.call({ export_blur_px: 0, region: rectangle(100, 100, 600, 400) })), 'image/png');
});

// Changing the controls, the font and the guides of a draft.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { blankSheet } from './blank_sheet.mjs';
import { backend, imagesOf, startServer, tempDir } from './server.mjs';

/** A server with one draft, and calls of `tune_handwriting` on it from a given revision. */
async function startDraft(t, save = {}) {
  const server = await startServer(t);
  const { draft_id, paper } = await server.ok('save_section', { markdown: '你好', ...save });
  const via = (send) => (expected_revision, args) =>
    send('tune_handwriting', { draft_id, expected_revision, changes: {}, ...args });
  const page = async (revision) =>
    imagesOf(await server.call('preview_handwriting', { draft_id, revision, view: 'image' }))[0];
  return { server, draft_id, paper, page, tune: via(server.ok), refused: via(server.refused) };
}

/** A copy of a font that is not the default one. */
function copyFont(to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(path.join(backend, 'font_assets', '疾风行书.ttf'), to);
  return to;
}

test('only a real change makes a revision', async (t) => {
  const { tune, refused } = await startDraft(t);
  const readback = { readback_variation: ['perturb_x_sigma', 'perturb_y_sigma'] };
  const changes = { variation: { perturb_x_sigma: 2.5, perturb_y_sigma: 1 } };
  const tuned = await tune(1, { changes, ...readback, note: '字'.repeat(320) });
  assert.deepEqual([tuned.changed, tuned.revision, tuned.fine_layout], [true, 2, 'inspect_again']);
  assert.deepEqual(tuned.effective_changes, { perturb_x_sigma: { before: 1, after: 2.5 } });

  const again = await tune(2, { changes, ...readback });
  assert.deepEqual([again.changed, again.revision, again.effective_changes], [false, 2, {}]);

  const cleared = await tune(2, { changes: { perturb_x_sigma: null } });
  assert.deepEqual(cleared.controls, { perturb_y_sigma: 1 });
  assert.match(await refused(2, { changes }), /^Revision conflict/);
});

test('a refused tune says why and saves nothing', async (t) => {
  const { tune, refused } = await startDraft(t);
  const dir = tempDir();
  const font = copyFont(path.join(dir, 'hand.ttf'));
  execFileSync('mkfifo', [path.join(dir, 'pipe.ttf')]);
  fs.symlinkSync(font, path.join(dir, 'link.ttf'));
  fs.writeFileSync(path.join(dir, 'text.otf'), 'no font');
  for (const [args, reason] of [
    [{}, /^Supply controls, font_path or paper_guides$/],
    [{ note: 'a'.repeat(321) }, /^Note exceeds 320 characters$/],
    [{ font_path: 'hand.ttf' }, /^Supply an absolute TTF or OTF path$/],
    [{ font_path: font, changes: { font: null } }, /^Choose font_path or font$/],
    [{ font_path: path.join(dir, 'pipe.ttf') }, /^Invalid font file or size$/],
    [{ font_path: path.join(dir, 'link.ttf') }, /^Invalid font file or size$/],
    [{ font_path: path.join(dir, 'text.otf') }, /^invalid_font: /],
    [{ changes: { font: 'upload:1:hand.ttf' } }, /^Unknown font for this draft$/],
    [{ changes: { seed: 1 }, readback_variation: ['seed'] }, /^readback_variation must name/],
    [{ paper_guides: [] }, /^Import stationery before supplying guides$/],
    [{ changes: { photo_ink_light: 0 } }, /^Photo ink lighting and focus require/],
  ]) {
    assert.match(await refused(1, args), reason);
  }
  assert.equal((await tune(1, { changes: { seed: 1 } })).revision, 2);
});

test('glyph adjustments can be protected from a reflow, and an ink tune is none', async (t) => {
  const { server, draft_id, tune, refused } = await startDraft(t);
  const nudge = { draft_id, expected_revision: 1, section: 1, page: 1, ids: [0], dx: 5 };
  await server.ok('adjust_glyphs', nudge);
  const careful = { preserve_local_adjustments: true };
  const faded = await tune(2, { ...careful, changes: { ink_opacity: 80 } });
  assert.equal(faded.fine_layout, 'preserved');
  assert.match(await refused(3, { ...careful, changes: { seed: 1 } }), /^Reflow would stop/);
  await tune(3, { changes: { seed: 1 } });
});

test('an imported font renders after its file is deleted', async (t) => {
  const { server, tune, page } = await startDraft(t);
  const font_path = copyFont(path.join(tempDir(), 'hand.TTF'));
  const personal = copyFont(path.join(server.home, 'fonts', 'mine.ttf'));
  const [id] = (await server.ok('list_fonts', { source: 'user', refresh: true })).fonts;

  assert.equal((await tune(1, { font_path })).controls.font, 'upload:2:hand.TTF');
  assert.match((await tune(2, { changes: { font: id } })).controls.font, /^upload:3:/);
  const created = await server.ok('save_section', { markdown: '你好', style: { font: id } });
  fs.rmSync(font_path);
  fs.rmSync(personal);
  await tune(3, { changes: { font: 'upload:2:hand.TTF' } });

  assert.notDeepEqual(await page(2), await page(1));
  assert.deepEqual(await page(3), await page(2));
  assert.deepEqual(await page(4), await page(2));
  await server.ok('preview_handwriting', { draft_id: created.draft_id, view: 'image' });
});

test('guides replace tuned margins, and an empty list restores the import', async (t) => {
  const sheet = { paper_path: blankSheet(600, 800), paper_scene: 'clean_notes' };
  const { paper, tune } = await startDraft(t, sheet);
  await tune(1, { changes: { left_margin: 9, top_margin: 9, line_spacing: 70, seed: 1 } });

  const paper_guides = [
    { row: 0, left: [50, 100], right: [550, 110] },
    { row: 10, left: [50, 600], right: [550, 610] },
  ];
  const guided = await tune(2, { paper_guides, changes: { left_margin: 60 } });
  assert.deepEqual(guided.controls, { left_margin: 60, seed: 1 });
  assert.deepEqual([guided.paper.alignment, guided.paper.scene], ['manual_guides', 'clean_notes']);

  const restored = await tune(3, { paper_guides: [] });
  assert.deepEqual([restored.paper, restored.controls], [paper, { seed: 1 }]);
});

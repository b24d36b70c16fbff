import assert from 'node:assert/strict';
import test from 'node:test';

import { imagesOf, startServer, textOf } from './server.mjs';

async function startDraft(t) {
  const server = await startServer(t);
  const { draft_id } = await server.ok('save_section', { markdown: '天地玄黄' });
  return {
    server,
    draft_id,
    nudge: (expected_revision, more) => ({
      draft_id,
      expected_revision,
      section: 1,
      page: 1,
      ...more,
    }),
    glyphs: async () =>
      (await server.ok('preview_handwriting', { draft_id, view: 'layout' })).glyphs,
    image: async (revision) =>
      imagesOf(await server.call('preview_handwriting', { draft_id, revision }))[0],
  };
}

test('a placement lands on its points and survives a change of ink', async (t) => {
  const { server, draft_id, nudge, glyphs, image } = await startDraft(t);
  const original = await image();
  const [{ id }] = await glyphs();
  const target_quad = [
    [300, 500],
    [380, 505],
    [378, 545],
    [302, 540],
  ];
  const placed = await server.call(
    'adjust_glyphs',
    nudge(1, { ids: [id], expected_texts: ['天'], target_quad }),
  );
  assert.match(
    textOf(placed),
    /^Saved revision 2\. Exact four-corner warp\..* use natural_line\.$/,
  );
  assert.equal(placed.structuredContent.placement.mode, 'target_quad');

  await server.ok('tune_handwriting', {
    draft_id,
    expected_revision: 2,
    changes: { ink: '#204080' },
    preserve_local_adjustments: true,
  });
  const [{ current_photo_quad }] = await glyphs();
  assert.deepEqual(
    current_photo_quad.map((corner) => corner.map(Math.round)),
    target_quad,
  );
  assert.ok(original.equals(await image(1)));
  assert.ok(!original.equals(await image(2)));
});

test('an adjustment names the head revision, an existing section and a short note', async (t) => {
  const { server, nudge } = await startDraft(t);
  const line = { ids: [0, 1], natural_line: { start: [100, 500], end: [700, 500] } };
  const saved = await server.call('adjust_glyphs', nudge(1, { ...line, note: '字'.repeat(320) }));
  assert.match(
    textOf(saved),
    /^Saved revision 2\. Natural line at 100% uniform size uses \d+\.0 of 600\.0 /,
  );

  for (const [request, refusal] of [
    [nudge(1, line), /^Revision conflict/],
    [nudge(2, { ...line, section: 2 }), /^Unknown section$/],
    [nudge(2, { ...line, page: 2 }), /^Section has 1 pages; requested 2 \(revision 2/],
    [nudge(2, { ...line, note: 'x'.repeat(321) }), /^Note exceeds 320 characters$/],
  ]) {
    assert.match(await server.refused('adjust_glyphs', request), refusal);
  }
});

// Creating drafts and saving their sections.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { blankSheet } from './blank_sheet.mjs';
import { startServer, textOf } from './server.mjs';

/** Creates a draft, and returns the result of the save with the style that was stored. */
async function create(server, args) {
  const result = await server.call('save_section', { markdown: '作业', ...args });
  assert.equal(result.isError, false, textOf(result));
  const reply = result.structuredContent;
  const { style } = await server.ok('read_section', { draft_id: reply.draft_id });
  return { reply, style, text: textOf(result) };
}

test('every earlier revision reads back unchanged, also after a restart', async (t) => {
  const first = await startServer(t);
  const { draft_id } = await first.ok('save_section', { markdown: '# 一' });
  await first.ok('save_section', { draft_id, expected_revision: 1, markdown: '二' });
  const rewrite = { draft_id, expected_revision: 2, section: 1, markdown: '**三**' };
  const saved = await first.ok('save_section', rewrite);
  assert.deepEqual([saved.revision, saved.section, saved.sections], [3, 1, 2]);
  assert.equal(
    await first.refused('save_section', rewrite),
    'Draft is at revision 3. Review it before updating.',
  );
  await first.close();

  const server = await startServer(t, { home: first.home });
  const source = async (revision, section) =>
    (await server.ok('read_section', { draft_id, revision, section, view: 'source' })).markdown;
  assert.deepEqual(
    [await source(1, 1), await source(2, 1), await source(3, 1), await source(3, 2)],
    ['# 一', '# 一', '**三**', '二'],
  );
});

test('of two processes editing from one revision, exactly one commits', async (t) => {
  const saver = await startServer(t);
  const tuner = await startServer(t, { home: saver.home });
  const { draft_id } = await saver.ok('save_section', { markdown: 'a' });
  for (let expected_revision = 1; expected_revision <= 10; expected_revision++) {
    const base = { draft_id, expected_revision };
    const results = await Promise.all([
      saver.call('save_section', { ...base, section: 1, markdown: 'b' }),
      tuner.call('tune_handwriting', { ...base, changes: { seed: expected_revision } }),
    ]);
    const refusals = results.filter((result) => result.isError).map(textOf);
    assert.equal(refusals.length, 1);
    assert.match(refusals[0], /^(Revision conflict|Draft is at revision)/);
  }
});

test('a refused save says why and leaves no draft', async (t) => {
  const server = await startServer(t, { env: { TALVINE_MCP_MAX_HOME_BYTES: '0' } });
  const paper_path = blankSheet(600, 800);
  const update = { draft_id: 'x', expected_revision: 1 };
  for (const [args, reason] of [
    [{ markdown: '\n\t' }, /^Supply nonempty section source/],
    [{ markdown: 'a\0' }, /^Supply nonempty section source/],
    [{ markdown: '<!-- a -->' }, /^Markdown produced no printable text$/],
    [{ markdown: '字'.repeat(100_001) }, /^Section too long$/],
    [{ paper_scene: 'artwork' }, /require paper_path at creation$/],
    [{ ...update, title: 't', tex_packages: [] }, /^tex_packages is set only on creation/],
    [{ ...update, title: 't' }, /^An update needs expected_revision/],
    [{ draft_id: 'x' }, /^An update needs expected_revision/],
    [update, /^Unknown draft$/],
    [{ section: 2 }, /^A new draft starts at section 1$/],
    [{ title: '题'.repeat(151) }, /^Title too long$/],
    [{ style: { ink: 'red' } }, /^ink must be #RRGGBB$/],
    [{ style: { ink_thickness: 0.05 } }, /^ink_thickness must be/],
    [{ style: { font_size: 73 } }, /^font_size must be 16..72$/],
    [{ style: { font: 'nothing.ttf' } }, /^invalid_font: /],
    [{ paper_path, style: { paper: 'grid' } }, /^Choose either paper_path or a paper preset$/],
    [{ paper_path }, /^Storage limit: 1440054 requested, 0 available/],
  ]) {
    assert.match(await server.refused('save_section', { markdown: 'a', ...args }), reason);
  }
  assert.deepEqual((await server.ok('list_drafts')).drafts, []);

  // Markdown alone is not held to the storage limit.
  await create(server, { title: '题'.repeat(150), expected_revision: 0, section: 1 });
});

test('homework brings its own defaults, which explicit choices override', async (t) => {
  const server = await startServer(t);
  const plain = await create(server, {});
  assert.equal(plain.reply.experience_search, undefined);
  assert.equal(plain.reply.formula_review, undefined);

  const homework = await create(server, { markdown: '$x^2$', style: { homework: true } });
  assert.notEqual(homework.style.font, plain.style.font);
  assert.equal(homework.style.relaxed_handwriting, true);
  assert.equal(homework.style.illustration_uses_pen, true);
  assert.deepEqual(homework.reply.experience_search.arguments.tags, ['homework', 'formula']);
  assert.match(homework.text, /search_homework_experience \{.*\n.* preview_handwriting \{/);
  await server.ok('preview_handwriting', homework.reply.formula_review.arguments);

  const choices = { homework: true, font: plain.style.font, relaxed_handwriting: false };
  const chosen = await create(server, { style: choices });
  assert.deepEqual(chosen.style, { ...chosen.style, ...choices });
});

test("the paper's scene decides the style's defaults and the guidance", async (t) => {
  const server = await startServer(t);
  const paper_path = blankSheet(600, 800);

  const unknown = await create(server, { paper_path });
  assert.equal(unknown.reply.paper.alignment, 'unverified');
  assert.ok(unknown.text.includes(unknown.reply.placement_guidance));
  assert.ok(unknown.reply.paper_focus_check);
  assert.equal(unknown.reply.photo_ink_preview_arguments.view, 'review');

  const cutOut = await create(server, { paper_path, style: { transparent_background: true } });
  assert.equal(cutOut.reply.paper.scene, 'artwork');
  assert.equal(cutOut.reply.paper.scene_source, 'transparent_output');
  assert.equal(cutOut.reply.paper_focus_check, undefined);

  const notes = { paper_path, paper_scene: 'clean_notes', style: { homework: true } };
  const steady = await create(server, notes);
  assert.equal(steady.style.relaxed_handwriting, false);
  assert.equal(steady.reply.experience_search, undefined);
  assert.match(steady.text, /未测得可靠横线/);
});

test('writing shrinks to level ruled rows unless its size was chosen', async (t) => {
  const server = await startServer(t);
  const ruled = { paper_path: blankSheet(600, 800, 40), paper_scene: 'photographed' };
  const fitted = await create(server, ruled);
  assert.equal(fitted.style.font_size, 29);
  assert.ok(fitted.reply.ruled_layout_guidance);
  assert.equal((await create(server, { ...ruled, style: { font_size: 34 } })).style.font_size, 34);
});

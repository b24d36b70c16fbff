// Listing drafts, and the views of read_section.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { review, saveHomework } from './homework.mjs';
import { startServer, textOf } from './server.mjs';

test('the listing leads from an empty store to its last page', async (t) => {
  const server = await startServer(t);
  const listing = async (args) => textOf(await server.call('list_drafts', args));
  assert.match(await listing(), /^## 本地稿件\n尚无已存稿件。/);
  assert.equal(await listing({ offset: 3 }), '## 本地稿件');

  const ids = [];
  for (let n = 0; n < 21; n++) {
    ids.push((await server.ok('save_section', { markdown: 'a', title: `稿${n}` })).draft_id);
  }
  assert.ok((await listing()).endsWith(`\n下一页：\`before_draft_id="${ids[1]}"\``));
  assert.equal(
    await listing({ before_draft_id: ids[1] }),
    `## 本地稿件\n- 稿0 · \`${ids[0]}\` · 版本 1 · 1 节`,
  );
});

test('text views give the source with the settings of their revision', async (t) => {
  const server = await startServer(t);
  const { draft_id, tex_package_ids } = await server.ok('save_section', { markdown: '一二😀四' });
  await server.ok('tune_handwriting', { draft_id, expected_revision: 1, changes: { seed: 5 } });

  const excerpt = await server.call('read_section', { draft_id, revision: 1, offset: 1, limit: 2 });
  assert.equal(
    textOf(excerpt),
    `稿件 \`${draft_id}\` · 版本 1 · 第 1 节 · 从第 1 个字符起（共 4 个）\n\n二😀`,
  );
  assert.equal(excerpt.structuredContent.controls, undefined);

  const summary = await server.ok('read_section', { draft_id, view: 'summary' });
  assert.deepEqual(
    [summary.controls, summary.tex_package_ids, summary.markdown],
    [{ seed: 5 }, tex_package_ids, undefined],
  );
});

test('each view refuses the arguments of the others', async (t) => {
  const server = await startServer(t);
  const { draft_id } = await server.ok('save_section', { markdown: 'a' });
  const review = { view: 'review' };
  for (const [args, reason] of [
    [{ feedback_origin: 'user_quote' }, 'feedback_origin requires view=trajectory'],
    [{ page: 1 }, 'page and before_text require view=review'],
    [{ cursor: 'c' }, 'cursor requires view=trajectory'],
    [{ review_id: 'r' }, 'review_id requires view=review'],
    [{ view: 'trajectory', before_text: 'a' }, 'page and before_text require view=review'],
    [{ view: 'trajectory', review_id: 'r' }, 'review_id requires view=review'],
    [review, 'Supply review_id or page'],
    [{ ...review, cursor: 'c' }, 'cursor and feedback_origin require view=trajectory'],
    [{ ...review, limit: 1 }, 'view=review does not use offset or limit'],
    [{ ...review, section: 1 }, 'Supply page with section or before_text, or review_id alone'],
    [{ ...review, page: 1, review_id: 'r' }, 'Use page or review_id, not both'],
    [{ ...review, page: 1, before_text: 'a', revision: 1 }, 'Use before_text or revision, not both'],
  ]) {
    assert.equal(await server.refused('read_section', { draft_id, ...args }), reason);
  }
});

test('a receipt is found for the last page as it was before a passage was added', async (t) => {
  const server = await startServer(t);
  const markdown = '一行字\n\n'.repeat(12);
  const { draft_id } = await server.ok('save_section', { markdown, style: { font_size: 72 } });
  const rewrite = { draft_id, expected_revision: 1, section: 1, markdown: '后加的一句话' };
  await server.ok('save_section', rewrite);

  const lastPage = (args) =>
    server.ok('read_section', { draft_id, view: 'review', page: 'last', ...args });
  assert.equal((await lastPage()).page, 1);
  const receipt = await lastPage({ before_text: '后加的一句话' });
  assert.ok(receipt.page > 1);
  assert.deepEqual([receipt.revision, receipt.latest_draft_revision], [1, 2]);
  assert.deepEqual(receipt.before_text_match, { section: 1, introduced_revision: 2 });
  assert.match(receipt.receipt_summary, /^末页页码根据当前环境重新分页得出.*\n第 1 版/);
});

test('a note stays with the reviewed revision, in its receipt and in the trajectory', async (t) => {
  const server = await startServer(t);
  const draft = await saveHomework(server, 1);
  const { draft_id } = draft;
  const review_id = await review(server, draft);
  await server.ok('save_section', { draft_id, expected_revision: 1, markdown: 'More' });
  const note = { origin: 'user_quote', text: '太淡' };
  await server.ok('annotate_review', { draft_id, review_id, ...note });

  const receipt = await server.ok('read_section', { draft_id, view: 'review', review_id });
  assert.deepEqual(receipt.feedback, [note]);
  const { events } = await server.ok('read_section', { draft_id, view: 'trajectory' });
  assert.deepEqual(
    events.map((event) => `${event.revision} ${event.action}`),
    ['2 save_section', '1 review_feedback', '1 page_review', '1 save_section'],
  );
});

test('a connection that preserves reviews takes no notes', async (t) => {
  const note = { draft_id: 'd', review_id: 'r', origin: 'user_quote', text: '太淡' };
  const server = await startServer(t, { env: { TALVINE_MCP_PRESERVE_REVIEWS: '1' } });
  assert.match(await server.refused('annotate_review', note), /^此连接保留原有检查记录/);
});

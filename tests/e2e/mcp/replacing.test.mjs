// Exchanging one line of a section without sending the rest.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { startServer, tempDir } from './server.mjs';

const PICTURE =
  '![图](data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==)';

/** Saves `markdown` as a new draft, and returns the arguments that replace its line "old line". */
async function replacement(server, markdown) {
  const { draft_id } = await server.ok('save_section', { markdown });
  return { draft_id, expected_revision: 1, section: 1, old_text: 'old line', new_text: '新的一行' };
}

test('an inline picture survives byte for byte, and punctuation needs a retry', async (t) => {
  const server = await startServer(t);
  const args = await replacement(server, `你好，世界。\n\n${PICTURE}\n\nold line`);
  assert.match(await server.refused('replace_section_text', args), /plus retry_plain=true/);

  const saved = await server.ok('replace_section_text', { ...args, retry_plain: true });
  assert.equal(saved.revision, 2);
  const read = await server.ok('read_section', { draft_id: args.draft_id, view: 'source' });
  assert.equal(read.markdown, `你好，世界。\n\n${PICTURE}\n\n新的一行`);
});

test('what cannot be proved harmless is refused', async (t) => {
  const server = await startServer(t);
  for (const [markdown, changes, reason] of [
    ['old line', { new_text: 'old line', section: 0 }, /^Replacement is unchanged$/],
    ['old line', { section: 0 }, /^Use a saved draft/],
    ['old line', { new_text: 'a\nb' }, /^Use a single plain-text paragraph. Nothing was saved./],
    ['old line', { new_text: 'a'.repeat(161) }, /^Ordinary punctuation or a long/],
    ['other', {}, /^No exact source match/],
    ['old line\n\nold lines', {}, /^Source match is ambiguous/],
    ['哈哈哈', { old_text: '哈哈' }, /^Source match is ambiguous/],
    ['old line\r\n\r\nb', {}, /^Match is not a whole plain-text line/],
    ['old line\n\na\nb', {}, /^Only standalone one-line paragraphs/],
    ['# a\n\nold line', {}, /^Unsupported markup/],
    [`${PICTURE} a\n\nold line`, {}, /^Only single-line embedded images/],
  ]) {
    const args = { ...(await replacement(server, markdown)), ...changes };
    assert.match(await server.refused('replace_section_text', args), reason);
    assert.equal((await server.ok('read_section', { draft_id: args.draft_id })).revision, 1);
  }
});

test('a section that would now be prepared differently is left alone', async (t) => {
  const first = await startServer(t);
  const args = await replacement(first, 'other line\n\nold line');

  const worker = path.join(tempDir(), 'worker.js');
  fs.writeFileSync(
    worker,
    `self.onmessage = ({ data }) => postMessage({ result: data.text.replace('other', 'OTHER'),
                                                  saved_packages_validated: true });`,
  );
  const later = await startServer(t, { home: first.home, env: { TALVINE_MARKDOWN_WORKER: worker } });
  assert.match(await later.refused('replace_section_text', args), /^Cannot prove only the requested/);
});

// The text worker and the TeX packages that it knows.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { startServer, tempDir } from './server.mjs';

function writeFile(content) {
  const file = path.join(tempDir(), 'file');
  fs.writeFileSync(file, content);
  return file;
}

const defining = (id, template) => ({
  id,
  name: id,
  macros: [{ command: '\\mine', args: 1, template }],
});
const customFile = () =>
  writeFile(JSON.stringify([defining('user.one', 'first#1'), defining('user.two', 'second#1')]));

test('packages are listed in short, and found by topic or command', async (t) => {
  const server = await startServer(t);
  const search = async (query) => (await server.ok('list_tex_packages', { query })).packages;

  const all = await search('');
  assert.equal(all.length, 10);
  assert.ok(all.every((entry) => entry.default_enabled && entry.description && !entry.example));
  const [topic, ...otherTopics] = await search(' Laplace transform ');
  assert.deepEqual([topic.id, otherTopics], ['talvine.ee-signals', []]);
  assert.match(topic.example, /\\lpair/);
  assert.deepEqual((await search('cearrow')).map((entry) => entry.command), ['\\cearrow']);
  assert.deepEqual(
    (await search('chemistry')).map((entry) => entry.id),
    ['talvine.mhchem-arrows', 'talvine.thermochem'],
  );
  assert.deepEqual(await search('laplace chemistry'), []);
  assert.equal(
    await server.refused('list_tex_packages', { query: '字'.repeat(22) }),
    'TeX query exceeds 64 bytes',
  );
});

test('the custom file is read only on request, and within limits', async (t) => {
  const query = { query: '\\mine', include_custom: true };
  const withFile = (file) => startServer(t, { env: { TALVINE_MCP_TEX_PACKAGE_FILE: file } });
  const server = await withFile(customFile());
  assert.deepEqual((await server.ok('list_tex_packages', { query: '\\mine' })).packages, []);
  const [found] = (await server.ok('list_tex_packages', query)).packages;
  assert.deepEqual([found.id, found.syntax], ['user.one', '\\mine{arg1}']);

  const cases = [
    [undefined, /^No custom TeX package file is configured/],
    ['packages.json', /must be an absolute path to a regular JSON file$/],
    [writeFile(Buffer.from([0xff])), /^Read TALVINE_MCP_TEX_PACKAGE_FILE as UTF-8: /],
    [writeFile(' '.repeat(262_145)), /exceeds 256 KiB$/],
  ];
  for (const [file, reason] of cases) {
    assert.match(await (await withFile(file)).refused('list_tex_packages', query), reason);
  }
});

test('a draft keeps its custom packages after their file is deleted', async (t) => {
  const file = customFile();
  const server = await startServer(t, { env: { TALVINE_MCP_TEX_PACKAGE_FILE: file } });
  const tex_packages = [['user.two'], { custom: 'user.one' }, { custom: 'user.two' }];
  const markdown = '$\\mine{x}$';
  const first = await server.ok('save_section', { markdown, tex_packages });
  assert.equal(first.prepared_chars, 'secondx'.length, 'the last choice wins');
  assert.equal(first.tex_package_warning_count, 1);

  fs.rmSync(file);
  const { draft_id } = first;
  const second = await server.ok('save_section', { draft_id, expected_revision: 1, markdown });
  assert.equal(second.prepared_chars, 2 * first.prepared_chars);
});

test('the server outlives a script that throws or never ends', async (t) => {
  const script = `self.onmessage = ({ data: { mcpTex: { query } } }) => {
    if (query === 'throw') throw new Error('broken');
    while (query === 'loop');
    postMessage({ catalog: { query } });
  };`;
  const server = await startServer(t, { env: { TALVINE_MARKDOWN_WORKER: writeFile(script) } });
  const failure = (query) => server.refused('list_tex_packages', { query });
  assert.match(await failure('throw'), /^Markdown worker failed: Error: broken/);

  const endless = failure('loop');
  const ping = server.client.ping().then(() => 'answered');
  assert.equal(await Promise.race([ping, endless]), 'answered');
  assert.match(await endless, /^Markdown worker failed: .*interrupted/);
  assert.deepEqual(await server.ok('list_tex_packages', { query: 'next' }), { query: 'next' });
});

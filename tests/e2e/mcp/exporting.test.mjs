import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { imagesOf, require, startServer, textOf } from './server.mjs';

const { ProgressNotificationSchema } = require('@modelcontextprotocol/sdk/types.js');

const LINE = '曲曲折折的荷塘上面';
const STRIP = { height: 200 };

const exportedFiles = (server) => fs.readdirSync(path.join(server.home, 'exports'));
const zipNames = (file) => execFileSync('unzip', ['-Z1', file]).toString().trim().split('\n');
const zipEntry = (file, name) => execFileSync('unzip', ['-p', file, name]);

/** A draft of one section for each count of pages, on a page size that holds `linesOnAPage`. */
async function draftOfPages(server, counts, { style, size = STRIP, linesOnAPage = 1 } = {}) {
  let head;
  for (const count of counts) {
    const markdown = Array(count * linesOnAPage)
      .fill(LINE)
      .join('\n');
    const saved = await server.ok('save_section', { markdown, ...(head ?? { style }) });
    head = { draft_id: saved.draft_id, expected_revision: saved.revision };
  }
  await server.ok('tune_handwriting', { ...head, changes: size });
  return head.draft_id;
}

/** Starts an export that takes many seconds, and resolves once its first page is written. */
async function startLongExport(server, options = {}) {
  const size = { width: 2400, height: 3400 };
  const draft_id = await draftOfPages(server, [120], { size, linesOnAPage: 58 });
  return new Promise((resolve, reject) => {
    const onprogress = () => resolve({ draft_id, ended });
    const ended = server
      .call('export_handwriting', { draft_id, format: 'zip' }, { ...options, onprogress })
      .then((result) => reject(new Error(textOf(result))), reject);
  });
}

test('a ZIP holds the previewed pages of all sections, also after a restart', async (t) => {
  const first = await startServer(t);
  const draft_id = await draftOfPages(first, [2, 1]);
  const previews = [];
  for (const [section, page] of [
    [1, 1],
    [1, 2],
    [2, 1],
  ]) {
    previews.push(
      ...imagesOf(await first.call('preview_handwriting', { draft_id, section, page })),
    );
  }
  await first.ok('preview_handwriting', { draft_id, section: 1, page: 2, view: 'review' });
  await first.close();

  const server = await startServer(t, { home: first.home });
  const progress = [];
  // The client's own handler drops a notification that it reads together with the reply.
  server.client.setNotificationHandler(ProgressNotificationSchema, ({ params }) =>
    progress.push(params.message),
  );
  const zip = await server.ok(
    'export_handwriting',
    { draft_id, format: 'zip' },
    { onprogress() {} },
  );
  assert.deepEqual(
    progress,
    [1, 2, 3].map((count) => `${count} pages rendered`),
  );
  assert.deepEqual(zipNames(zip.path), ['0.png', '1.png', '2.png']);
  previews.forEach((png, index) =>
    assert.ok(png.equals(zipEntry(zip.path, `${index}.png`)), `page ${index}`),
  );
  assert.equal(zip.review.zip_pixels.pages_matching_latest_review, 1);
  assert.deepEqual(zip.review.unreviewed_pages, [
    { section: 1, page: 1 },
    { section: 2, page: 1 },
  ]);

  const blurred = await server.ok('export_handwriting', {
    draft_id,
    format: 'zip',
    export_blur_px: 1,
  });
  assert.ok(!previews[0].equals(zipEntry(blurred.path, '0.png')));
  assert.equal(blurred.review.zip_pixels.before_blur.pages_matching_latest_review, 1);
  assert.match(
    await server.refused('export_handwriting', { draft_id, export_blur_px: 1 }),
    /^Nonzero PNG blur/,
  );
  assert.equal(
    await server.refused('export_handwriting', { draft_id, format: 'zip', export_blur_px: 3 }),
    'export_blur_px must be a Gaussian sigma from 0 to 2 original image pixels.',
  );
});

test('a small file comes with the reply, and a large one is left to be fetched', async (t) => {
  const server = await startServer(t);
  const draft_id = await draftOfPages(server, [2], { style: { homework: true } });
  const small = await server.call('export_handwriting', {
    draft_id,
    include_file: true,
    export_blur_px: 0,
  });
  const { path: file, file_transfer, experience_reflection } = small.structuredContent;
  assert.deepEqual(
    small.content.map((item) => item.type),
    ['text', 'resource', 'text', 'text'],
  );
  assert.deepEqual(small.content[1].resource, {
    uri: `talvine-export:///${path.basename(file)}`,
    mimeType: 'application/pdf',
    blob: fs.readFileSync(file, 'base64'),
  });
  assert.deepEqual(file_transfer, { status: 'included', max_bytes: 524288 });
  assert.equal(experience_reflection.reviewed_pages, 0);
  assert.equal(execFileSync('qpdf', ['--show-npages', file]).toString().trim(), '2');

  const large = await server.ok('export_handwriting', {
    draft_id: await draftOfPages(server, [190]),
    include_file: true,
  });
  assert.equal(large.file_transfer.status, 'too_large');
  assert.equal(large.experience_reflection, undefined);
});

test('the page limit and the storage limit bound the whole export, which then leaves nothing', async (t) => {
  const server = await startServer(t);
  const draft_id = await draftOfPages(server, [100, 100, 1]);
  assert.match(
    await server.refused('export_handwriting', { draft_id, format: 'zip' }),
    /^page_limit/,
  );

  const { home_file_bytes } = await server.ok('storage_usage');
  const env = { TALVINE_MCP_MAX_HOME_BYTES: String(home_file_bytes + 300_000) };
  const limited = await startServer(t, { home: server.home, env });
  const refusal = await limited.refused('export_handwriting', { draft_id, format: 'zip' });
  assert.match(refusal, /Storage limit: export requests end offset \d+, budget \d+;/);
  assert.deepEqual(exportedFiles(server), []);
  assert.deepEqual((await server.ok('plan_cleanup', { draft_id })).entries, []);
});

test('a running export blocks only large writes, and cancelling it leaves nothing', async (t) => {
  const server = await startServer(t);
  const other = await startServer(t, { home: server.home });
  const cancel = new AbortController();
  const { draft_id } = await startLongExport(server, { signal: cancel.signal });

  await server.ok('list_drafts');
  assert.match(await server.refused('plan_cleanup', { draft_id }), /^Storage busy/);
  assert.match(await other.refused('export_handwriting', { draft_id }), /^Storage busy/);
  assert.equal(exportedFiles(server).length, 1);

  cancel.abort();
  // This waits its turn behind the export, and so until that has ended.
  await server.ok('preview_handwriting', { draft_id });
  assert.deepEqual(exportedFiles(server), []);
  assert.deepEqual((await server.ok('plan_cleanup', { draft_id })).entries, []);
});

test('cleanup removes what a killed export left, and no delivered file', async (t) => {
  const killed = await startServer(t);
  const delivered = await killed.ok('export_handwriting', {
    draft_id: await draftOfPages(killed, [1]),
  });
  const { draft_id, ended } = await startLongExport(killed);
  process.kill(killed.pid, 'SIGKILL');
  await ended;

  const server = await startServer(t, { home: killed.home });
  const { plan_id, entries } = await server.ok('plan_cleanup', { draft_id });
  assert.deepEqual(
    entries.map((entry) => [entry.class, entry.revision]),
    [['abandoned_temp', 2]],
  );
  const stranger = { plan_id, candidate_ids: [delivered.export_id] };
  assert.equal(
    await server.refused('apply_cleanup', stranger),
    'Selection contains an ineligible ID',
  );

  const applied = await server.ok('apply_cleanup', { plan_id, candidate_ids: [entries[0].id] });
  assert.equal(applied.removed_file_bytes, entries[0].bytes);
  assert.deepEqual(exportedFiles(server), [path.basename(delivered.path)]);
  await server.ok('read_section', { draft_id, revision: 2 });
});

// Start-up, the handshake and the JSON-RPC layer, on raw lines where the official client would
// never send them.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { program, startServer, tempDir } from './server.mjs';

const request = (id, method, params) => JSON.stringify({ method, params, jsonrpc: '2.0', id });
const initialize = (protocolVersion = '2025-06-18') => request(0, 'initialize', { protocolVersion });

/** Runs the server on `lines` until it ends. `replies` are by id. */
function converse(lines, env = { TALVINE_MCP_HOME: tempDir() }, cwd = undefined) {
  const run = spawnSync(program, { input: lines.join('\n'), env, cwd, encoding: 'utf8' });
  const messages = run.stdout.split('\n').filter(Boolean).map(JSON.parse);
  return { ...run, replies: new Map(messages.map((message) => [message.id, message])) };
}

test('the instructions follow the two switches', async (t) => {
  const cases = [
    [{}, 6380, 'When correcting', 'read_section(view=trajectory).'],
    [{ TALVINE_MCP_PRESERVE_REVIEWS: '1', TALVINE_MCP_RSI: 'true' }, 6260, 'This connection', ').'],
    [{ TALVINE_MCP_PRESERVE_REVIEWS: '1', TALVINE_MCP_RSI: '1' }, 6467, 'This', 'preview evidence.'],
  ];
  for (const [env, length, start, end] of cases) {
    const { client } = await startServer(t, { env });
    const text = client.getInstructions();
    assert.equal(text.length, length);
    assert.ok(text.startsWith(start) && text.endsWith(end));
    assert.equal(client.getServerVersion().name, 'talvine-mcp');
    assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  }
});

test('a supported protocol version is echoed, and any other gets the newest', () => {
  const settled = (version) => converse([initialize(version)]).replies.get(0).result.protocolVersion;
  assert.equal(settled('2024-11-05'), '2024-11-05');
  assert.equal(settled('2020-01-01'), '2026-07-28');
});

test('a request that names the newest version needs no handshake', () => {
  const version = { 'io.modelcontextprotocol/protocolVersion': '2026-07-28' };
  const _meta = { ...version, 'io.modelcontextprotocol/clientCapabilities': {} };
  const { status, replies } = converse([
    request(1, 'tools/list'),
    request(2, 'tools/list', { _meta: version }),
    request(3, 'tools/list', { _meta }),
    request(4, 'ping', { _meta }),
    request(5, 'server/discover', { _meta }),
  ]);
  assert.equal(status, 0);
  assert.deepEqual([1, 2, 4].map((id) => replies.get(id).error.code), [-32600, -32602, -32601]);
  assert.equal(replies.get(3).result.ttlMs, 0);
  assert.equal(replies.get(3).result.cacheScope, 'public');
  assert.equal(replies.get(5).result.supportedVersions.length, 5);
});

test('every request is answered, however broken, and calls finish after the input ends', () => {
  const deep = '['.repeat(100_000) + ']'.repeat(100_000);
  const { status, stderr, replies } = converse([
    initialize(),
    '',
    'not JSON',
    '{"jsonrpc":"2.0","method":"notifications/initialized"}',
    request(1, 'prompts/list'),
    request(2, 'tools/call', { name: 'nothing' }),
    request(3, 'tools/call', { name: 'list_tex_packages', arguments: [] }),
    request(4, 'tools/call', [1]),
    request(5, 'tools/call', { id: 9, text: 'half \ud800 a pair, "id":9}' }),
    `{"jsonrpc":"2.0","method":"ping","params":{"deep":${deep}},"id":"six"}`,
    '{"jsonrpc":"2.0","id":7}',
    request(8, 'ping') + '\r',
    request(9, 'tools/call', { name: 'list_tex_packages' }),
  ]);
  // Ten ids, and the null of the line that is not JSON.
  assert.deepEqual([status, stderr, replies.size], [0, '', 11]);
  assert.deepEqual(replies.get(1).error, { code: -32601, message: 'prompts/list' });
  assert.deepEqual(replies.get(2).error, { code: -32602, message: 'tool not found' });
  assert.deepEqual(
    [3, 4, 5, 'six', 7].map((id) => replies.get(id).error.code),
    [-32602, -32602, -32700, -32700, -32600],
  );
  assert.deepEqual(replies.get(8).result, {});
  assert.equal(replies.get(9).result.isError, false);
});

test('a line that is no request is answered under a null id, and the next is served', () => {
  const { status, stdout, replies } = converse([
    initialize(),
    'not JSON',
    '{}',
    '[]',
    `[${request(1, 'ping')}]`,
    '{"jsonrpc":"2.0","method":"notifications/initialized"',
    '{"jsonrpc":"2.0","method":"notifications/initialized","params":[]}',
    request(2, 'ping'),
  ]);
  assert.equal(status, 0);
  const unnamed = stdout.split('\n').filter(Boolean).map(JSON.parse).filter((m) => m.id === null);
  assert.deepEqual(unnamed.map((m) => m.error.code), [-32700, -32600, -32600, -32600, -32700]);
  assert.deepEqual(replies.get(2).result, {});
  assert.equal(replies.has(1), false);
});

test('a line too long is refused under the id found before the cut, and the next is served', () => {
  const long = 'x'.repeat(64 << 20);
  const { status, replies } = converse([
    initialize(),
    `{"jsonrpc":"2.0","id":7,"method":"ping","params":{"pad":"${long}"}}`,
    request(8, 'tools/call', { name: 'save_section', arguments: { markdown: long } }),
    request(9, 'ping'),
  ]);
  assert.equal(status, 0);
  assert.deepEqual(replies.get(7).error, {
    code: -32700,
    message: 'Parse error: line longer than 67108864 bytes',
  });
  assert.equal(replies.has(8), false);
  assert.deepEqual(replies.get(9).result, {});
});

/** The server's answers to `lines` by id, and its peak resident memory in bytes once all are in. */
async function answersAndPeak(lines) {
  const server = spawn(program, { env: { TALVINE_MCP_HOME: tempDir() } });
  const replies = new Map();
  let pending = '';
  await new Promise((resolve) => {
    server.stdout.on('data', (chunk) => {
      const received = (pending + chunk).split('\n');
      pending = received.pop();
      for (const message of received.map(JSON.parse)) replies.set(message.id, message);
      if (replies.size === lines.length) resolve();
    });
    for (const line of lines) server.stdin.write(line + '\n');
  });
  const status = fs.readFileSync(`/proc/${server.pid}/status`, 'utf8');
  server.stdin.end();
  await once(server, 'exit');
  return { replies, peak: Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) * 1024 };
}

test('a line of many small values is refused under its id, in under 4 times its size', async () => {
  const bytes = 60 << 20;
  const many = (element) => `[${`${element},`.repeat(Math.floor(bytes / (element.length + 1)))}0]`;
  const cases = [
    [many('0'), false],
    [many('{}'), false],
    [many('[]'), false],
    [many('[[0,0],{"a":[[]]}]'), false],
    [many('['.repeat(120) + ']'.repeat(120)), false],
    [`"${'x'.repeat(bytes)}"`, true],
  ];
  for (const [pad, served] of cases) {
    const line = `{"jsonrpc":"2.0","id":7,"method":"ping","params":{"pad":${pad}}}`;
    const { replies, peak } = await answersAndPeak([initialize(), line, request(8, 'ping')]);
    const label = pad.slice(0, 24);
    if (served) {
      assert.deepEqual(replies.get(7).result, {}, label);
    } else {
      assert.equal(replies.get(7).error.code, -32700, label);
      assert.match(replies.get(7).error.message, /^Parse error: more than 262144 values at /, label);
    }
    assert.deepEqual(replies.get(8).result, {}, label);
    assert.ok(peak < 4 * line.length, `${label}: ${peak >> 20} MiB`);
  }
});

test('thousands of pipelined calls are all answered, on a few threads', async () => {
  const calls = 2000;
  const server = spawn(program, { env: { TALVINE_MCP_HOME: tempDir() } });
  const status = () => fs.readFileSync(`/proc/${server.pid}/status`, 'utf8');
  const threads = () => Number(/Threads:\s+(\d+)/.exec(status())[1]);
  let most = 0;
  const sampler = setInterval(() => (most = Math.max(most, threads())), 5);

  const texts = new Map();
  let pending = '';
  const answered = new Promise((resolve) => {
    server.stdout.on('data', (chunk) => {
      const lines = (pending + chunk).split('\n');
      pending = lines.pop();
      for (const { id, result } of lines.map(JSON.parse)) {
        if (id !== 0) texts.set(id, result.content[0].text);
      }
      if (texts.size === calls) resolve();
    });
  });
  // The render gate lets them through one by one, and each finds no draft.
  const args = { draft_id: 'missing', expected_revision: 1, section: 1, page: 1, ids: [0], dx: 0 };
  const lines = [initialize()];
  for (let id = 1; id <= calls; ++id) {
    lines.push(request(id, 'tools/call', { name: 'adjust_glyphs', arguments: args }));
  }
  server.stdin.write(lines.join('\n') + '\n');
  await answered;
  clearInterval(sampler);
  server.stdin.end();

  assert.deepEqual(new Set(texts.values()), new Set(['Unknown draft']));
  assert.ok(most > 1 && most <= 64, `${most} threads`);
});

test('a bad environment exits 1 with nothing on standard output', () => {
  const empty = tempDir();
  const cases = [
    [{ TALVINE_MCP_HOME: undefined }, 'Set TALVINE_MCP_HOME to a writable directory\n'],
    [{ TALVINE_MCP_PRESERVE_REVIEWS: '' }, 'TALVINE_MCP_PRESERVE_REVIEWS must be 0 or 1\n'],
    [{ TALVINE_MCP_WARN_BYTES: '-1' }, 'TALVINE_MCP_WARN_BYTES must be an unsigned byte count\n'],
    [{ TALVINE_FONT_DIR: empty }, `No fonts in ${empty}\n`],
    [
      { TALVINE_FONT_DIR: path.join(empty, 'none') },
      'Set TALVINE_FONT_DIR to your font_assets directory\n\nCaused by:\n    No such file',
    ],
    [{ TALVINE_MARKDOWN_WORKER: path.join(empty, 'none') }, 'Build the Markdown worker with python'],
  ];
  for (const [env, start] of cases) {
    const run = converse([initialize()], { TALVINE_MCP_HOME: tempDir(), ...env });
    assert.deepEqual([run.status, run.stdout], [1, '']);
    assert.ok(run.stderr.startsWith(`Error: ${start}`), run.stderr);
  }
  assert.equal(converse([]).status, 1, 'the input ended before the handshake');
});

test('conversions are traced to standard error on request, but listings are not', () => {
  const lines = [
    initialize(),
    request(1, 'tools/call', { name: 'save_section', arguments: { markdown: '$x^2$' } }),
    request(2, 'tools/call', { name: 'list_tex_packages' }),
  ];
  const trace = (TALVINE_TRACE_TEXT) =>
    converse(lines, { TALVINE_MCP_HOME: tempDir(), TALVINE_TRACE_TEXT }).stderr;
  assert.equal(
    trace('1'),
    '{"error":null,"event":"text_preparation","prepared":"x²","source":"$x^2$"}\n',
  );
  assert.equal(trace('true'), '');
});

test('the default home is in the per-user data directory, also for a blank TALVINE_MCP_HOME', () => {
  for (const env of [{}, { TALVINE_MCP_HOME: '' }]) {
    const HOME = tempDir();
    const working = tempDir();
    assert.equal(converse([initialize()], { HOME, ...env }, working).status, 0);
    for (const name of ['drafts.sqlite3', 'exports']) {
      assert.ok(fs.existsSync(path.join(HOME, '.local/share/Talvine/mcp', name)), name);
    }
    assert.deepEqual(fs.readdirSync(working), []);
  }
});

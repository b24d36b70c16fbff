// Starts the staged talvine-mcp on a temporary home and talks to it with the official client.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const cache =
  process.env.TALVINE_CACHE_DIR ||
  path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'), 'talvine');

/** Loads the npm packages that scripts/setup installs. */
export const require = createRequire(path.join(cache, 'npm', 'package.json'));

const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = require('@modelcontextprotocol/sdk/client/stdio.js');

const stage =
  process.env.TALVINE_STAGE_DIR ?? fileURLToPath(new URL('../../../build/stage', import.meta.url));
export const backend = path.join(stage, 'backend');
export const program = path.join(backend, 'talvine-mcp');

const temporaryDirs = [];
process.on('exit', () => {
  for (const dir of temporaryDirs) fs.rmSync(dir, { recursive: true, force: true });
});

/** An empty directory that is removed when the tests end. */
export function tempDir() {
  temporaryDirs.push(fs.mkdtempSync(path.join(os.tmpdir(), 'talvine-mcp-')));
  return temporaryDirs.at(-1);
}

/** The text items of a tool result, one a line. */
export function textOf(result) {
  return result.content.flatMap((item) => (item.type === 'text' ? [item.text] : [])).join('\n');
}

/** The images of a tool result, as PNG files. */
export function imagesOf(result) {
  return result.content.flatMap((item) =>
    item.type === 'image' ? [Buffer.from(item.data, 'base64')] : [],
  );
}

/**
 * Starts a server that stops when test `t` ends. Pass the `home` of another to share or reopen its
 * drafts, and `env` for more variables.
 */
export async function startServer(t, { home = tempDir(), env = {} } = {}) {
  const transport = new StdioClientTransport({
    command: program,
    env: { TALVINE_MCP_HOME: home, TALVINE_USER_FONT_DIR: path.join(home, 'fonts'), ...env },
  });
  const client = new Client({ name: 'talvine-tests', version: '1' });
  await client.connect(transport);
  t.after(() => client.close());

  /** The whole result. `options` are the client's: `onprogress`, `signal`, `timeout`. */
  const call = (name, args = {}, options = {}) =>
    client.callTool({ name, arguments: args }, undefined, options);

  return {
    home,
    client,
    pid: transport.pid,
    call,
    close: () => client.close(),

    /** The structured content of a call that must succeed. */
    async ok(name, args, options) {
      const result = await call(name, args, options);
      assert.equal(result.isError, false, `${name}: ${textOf(result)}`);
      return result.structuredContent;
    },

    /** The text of a call that must fail. */
    async refused(name, args, options) {
      const result = await call(name, args, options);
      assert.equal(result.isError, true, `${name} succeeded: ${textOf(result)}`);
      return textOf(result);
    },
  };
}

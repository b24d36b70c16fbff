// What the server offers.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { require, startServer } from './server.mjs';

const Ajv2020 = require('ajv/dist/2020');

async function listTools(t, env) {
  const { client } = await startServer(t, { env });
  return (await client.listTools()).tools;
}

test('21 tools are listed by name, and none betrays the improvement tasks', async (t) => {
  const tools = await listTools(t, {});
  const names = tools.map((tool) => tool.name);
  assert.equal(names.length, 21);
  assert.deepEqual(names, [...names].sort());
  assert.doesNotMatch(JSON.stringify(tools), /rsi_/);

  const hinted = (hint) => tools.filter((tool) => tool.annotations?.[hint]);
  assert.equal(hinted('readOnlyHint').length, 9);
  assert.deepEqual(hinted('destructiveHint').map((tool) => tool.name), ['apply_cleanup']);
  assert.equal(tools.filter((tool) => !tool.annotations).length, 7);
});

test('with improvement tasks there are 27, each with a valid JSON Schema', async (t) => {
  const tools = await listTools(t, { TALVINE_MCP_RSI: '1' });
  assert.equal(tools.length, 27);
  assert.equal(tools.filter((tool) => tool.inputSchema.properties.rsi_decision_id).length, 4);
  // Compiling checks a schema against the meta-schema, and resolves its references.
  const ajv = new Ajv2020({ strict: false, validateFormats: false });
  for (const tool of tools) assert.doesNotThrow(() => ajv.compile(tool.inputSchema), tool.name);
});

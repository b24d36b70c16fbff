// How the arguments of a call are admitted and read.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startServer } from './server.mjs';

test('while improvement tasks are off, their tools and keys are refused', async (t) => {
  const server = await startServer(t);
  const off = '实验 RSI 未启用；如确实需要，请在启动 Talvine MCP 时设置 TALVINE_MCP_RSI=1。';
  assert.equal(await server.refused('start_rsi_task'), off);
  assert.equal(await server.refused('read_section', { rsi_task_id: null }), off);
  assert.equal(await server.refused('nothing', { rsi_decision_id: 't/1' }), off);
  await assert.rejects(server.call('Start_RSI_Task', { a: { rsi_task_id: 1 } }), /tool not found/);
});

test('unreadable arguments give an error result with the exact reason', async (t) => {
  const server = await startServer(t);
  const cases = [
    ['save_section', {}, 'missing field `markdown`'],
    ['describe_controls', { revision: -1 }, 'invalid value: integer `-1`, expected u32'],
    ['storage_usage', { plan_id: '' }, 'unknown field `plan_id`, expected `draft_id`'],
    ['save_section', { paper_mode: 'x' }, 'unknown variant `x`, expected `photo` or `flatten`'],
    ['tune_handwriting', { changes: null }, 'invalid type: null, expected a map'],
    [
      'save_section',
      { paper_guides: [[0, [1, 2]]] },
      'invalid length 2, expected struct Guide with 4 elements',
    ],
  ];
  for (const [name, args, reason] of cases) {
    assert.equal(await server.refused(name, args), `failed to deserialize parameters: ${reason}`);
  }
});

test('the control catalog has 6 groups and 45 controls', async (t) => {
  const server = await startServer(t);
  const { groups } = await server.ok('describe_controls');
  assert.deepEqual(groups, ['camera', 'ink', 'layout', 'strike', 'typography', 'variation']);
  const described = await Promise.all(groups.map((group) => server.ok('describe_controls', { group })));
  assert.equal(described.flatMap(({ controls }) => Object.keys(controls)).length, 45);
});

import assert from 'node:assert/strict';
import { createHash, randomInt } from 'node:crypto';
import { test } from 'node:test';

import { review, saveHomework } from './homework.mjs';
import { greyBitmap } from './pictures.mjs';
import { startServer, textOf } from './server.mjs';

const env = { TALVINE_MCP_RSI: '1' };
const sha256 = (text) => createHash('sha256').update(text).digest('hex');

async function startTask(server, draft, policy_id = 'pilot-v1') {
  const { task_id } = await server.ok('start_rsi_task', {
    ...draft,
    policy_id,
    objective: 'Legible at a glance',
    decision_provider: 'tests',
  });
  return task_id;
}

/** The arguments of a decision about revision 1, unless `rest` names another. */
const decision = (task_id, expected_step, action, rest) => ({
  task_id,
  expected_step,
  action,
  revision: 1,
  reason: 'As seen',
  ...rest,
});

/** A task that selects its draft as it is. */
async function closedTask(server, draft, policy_id) {
  const task_id = await startTask(server, draft, policy_id);
  const review_ids = [await review(server, draft)];
  await server.ok('advance_rsi_task', decision(task_id, 0, 'select', { review_ids }));
  return task_id;
}

test('a task goes from bound previews and a bound edit to a matching delivery', async (t) => {
  const server = await startServer(t, { env });
  const draft = await saveHomework(server, 1);
  const { draft_id } = draft;
  const task_id = await startTask(server, draft);
  const read = () => server.ok('read_rsi_task', { task_id });

  const looked = await server.call('preview_handwriting', { ...draft, rsi_task_id: task_id });
  const { evidence_id } = looked.structuredContent;
  assert.ok(textOf(looked).endsWith(`\nTask preview evidence_id: ${evidence_id}`));
  const [{ evidence_id: storedId, ...receipt }] = (await read()).preview_evidence;
  assert.equal(storedId, evidence_id);
  assert.equal(evidence_id, `preview-${sha256(JSON.stringify(receipt))}`);
  const image = looked.content.find((item) => item.type === 'image');
  assert.deepEqual(receipt.images, [{ base64_sha256: sha256(image.data), mime_type: 'image/png' }]);
  assert.equal(Object.keys(receipt.request).length, 17);

  const revise = { review_ids: [evidence_id], tool: 'tune_handwriting', instruction: 'Larger' };
  const { decisions } = await server.ok('advance_rsi_task', decision(task_id, 0, 'revise', revise));
  const bound = { draft_id, expected_revision: 1, rsi_decision_id: decisions[0].decision_id };

  const before = await read();
  const otherTask = await startTask(server, draft);
  for (const [tool, args, message] of [
    ['save_section', { ...bound, markdown: 'More' }, /^RSI edit does not match/],
    ['advance_rsi_task', decision(task_id, 0, 'stop'), /^Task is closed or step changed/],
    ['advance_rsi_task', decision(otherTask, 0, 'revise', revise), /^Evidence does not belong/],
    ['preview_handwriting', { draft_id, rsi_task_id: task_id }, /^Specify the candidate revision/],
    ['preview_handwriting', { draft_id, revision: 2, rsi_task_id: task_id }, /^Preview requires/],
    ['export_handwriting', { draft_id, rsi_task_id: task_id }, /^RSI task has no selected/],
  ]) {
    assert.match(await server.refused(tool, args), message);
  }
  assert.deepEqual(await read(), before);

  await server.ok('tune_handwriting', { ...bound, changes: { font_size: 48 } });
  const checked = await server.ok('preview_handwriting', {
    draft_id,
    revision: 2,
    view: 'review',
    rsi_task_id: task_id,
  });
  const select = (review_ids) => decision(task_id, 1, 'select', { revision: 2, review_ids });
  assert.match(
    await server.refused('advance_rsi_task', select([evidence_id])),
    /^Evidence does not/,
  );
  const selected = await server.ok(
    'advance_rsi_task',
    select([checked.evidence_id, checked.review_id]),
  );

  const { export_id } = await server.ok('export_handwriting', selected.export_arguments);
  const task = await read();
  assert.deepEqual(task.deliveries, [
    { export_id, format: 'pdf', pixel_matched: true, revision: 2 },
  ]);
  assert.deepEqual(task.candidate_revisions, [1, 2]);
  assert.deepEqual(
    task.preview_evidence.map((each) => each.review_id),
    [null, checked.review_id],
  );
});

test('a receipt names the pictures that the client received, also when they had to shrink', async (t) => {
  const server = await startServer(t, { env });
  const grainy = greyBitmap(2480, 3508, () => randomInt(200, 240));
  const { draft_id, revision } = await server.ok('save_section', {
    markdown: '天地玄黄宇宙',
    paper_path: grainy,
    paper_scene: 'artwork',
  });
  const task_id = await startTask(server, { draft_id, revision });

  const looked = await server.call('preview_handwriting', { draft_id, revision, rsi_task_id: task_id });
  const { evidence_id } = looked.structuredContent;
  assert.deepEqual(looked.content.at(-1), { type: 'text', text: `Task preview evidence_id: ${evidence_id}` });
  const images = looked.content.filter((item) => item.type === 'image');
  assert.deepEqual(new Set(images.map((image) => image.mimeType)), new Set(['image/jpeg']));
  const [receipt] = (await server.ok('read_rsi_task', { task_id })).preview_evidence;
  assert.deepEqual(
    receipt.images,
    images.map((image) => ({ base64_sha256: sha256(image.data), mime_type: image.mimeType })),
  );
});

test('of two processes deciding at one step, exactly one advances the task', async (t) => {
  const first = await startServer(t, { env });
  const servers = [first, await startServer(t, { home: first.home, env })];
  const task_id = await startTask(first, await saveHomework(first, 1));
  for (let step = 0; step < 5; step++) {
    const look = decision(task_id, step, 'request_evidence', { instruction: 'Look' });
    const results = await Promise.all(servers.map((each) => each.call('advance_rsi_task', look)));
    assert.deepEqual(results.filter((result) => result.isError).map(textOf), [
      'Task is closed or step changed; call read_rsi_task before retrying',
    ]);
  }
});

test('a child policy is published once, binds its tasks and is validated on new cases', async (t) => {
  const server = await startServer(t, { env });
  const sourceDraft = await saveHomework(server, 1);
  const parent = await server.ok('read_rsi_policy', { policy_id: 'pilot-v1' });
  const child = {
    policy_id: 'brief-v2',
    parent_policy_id: 'pilot-v1',
    source_task_ids: [await closedTask(server, sourceDraft)],
    rules: { ...parent.rules, max_steps: 2 },
  };
  const { policy_id } = child;
  assert.deepEqual(await server.ok('publish_rsi_policy', child), child);
  assert.match(
    await server.refused('publish_rsi_policy', child),
    /already exists and is immutable/,
  );

  const validation = (task_id) => ({ policy_id, task_ids: [task_id], conclusion: 'As good' });
  for (const draft of [sourceDraft, await saveHomework(server, 1)]) {
    const task_id = await closedTask(server, draft, policy_id);
    assert.match(
      await server.refused('validate_rsi_policy', validation(task_id)),
      /must be separate/,
    );
  }

  const heldOut = await saveHomework(server, 2);
  const task_id = await startTask(server, heldOut, policy_id);
  const look = (step) => decision(task_id, step, 'request_evidence', { instruction: 'Look' });
  await server.ok('advance_rsi_task', look(0));
  assert.match(await server.refused('advance_rsi_task', look(1)), /^Decision budget reached/);
  const { evidence_id } = await server.ok('preview_handwriting', {
    ...heldOut,
    view: 'layout',
    rsi_task_id: task_id,
  });
  await server.ok('advance_rsi_task', decision(task_id, 1, 'stop', { review_ids: [evidence_id] }));

  const report = await server.ok('validate_rsi_policy', validation(task_id));
  const { stopped, total_steps, total_previews } = report.observed;
  assert.deepEqual([stopped, total_steps, total_previews], [1, 2, 1]);
  assert.deepEqual((await server.ok('read_rsi_policy', { policy_id })).recent_validations, [
    report,
  ]);
});

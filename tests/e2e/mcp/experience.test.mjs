import assert from 'node:assert/strict';
import { test } from 'node:test';

import { review, saveHomework } from './homework.mjs';
import { startServer } from './server.mjs';

/** Reviews and exports a draft. `evidence` is what the experience tools take. */
async function deliver(server, draft, exportArguments = {}) {
  const reviews = [{ revision: draft.revision, review_id: await review(server, draft) }];
  const receipt = await server.ok('export_handwriting', { ...draft, ...exportArguments });
  return { receipt, evidence: { ...draft, export_id: receipt.export_id, reviews } };
}

/** The arguments that record `lessons` from a delivery. */
function recording({ reviews, ...delivery }, lessons) {
  const defaults = { tags: ['formula'], action: 'Enlarge it', reviews };
  return { ...delivery, rules: lessons.map((lesson) => ({ ...defaults, ...lesson })) };
}

const validation = (rule_id, kind, { draft_id, revision, export_id, reviews }) => ({
  rule_id,
  kind,
  passed: true,
  reason: 'Seen',
  draft_id,
  revision,
  export_id,
  reviews,
});

test('a recorded lesson is offered to later exports until two of them prove it', async (t) => {
  const server = await startServer(t);
  const source = await deliver(server, await saveHomework(server, 1));
  const recorded = await server.ok(
    'record_homework_experience',
    recording(source.evidence, [{ scope: 'Small equations', reason: 'Unreadable before' }]),
  );
  const [{ rule_id, status }] = recorded.rules;
  assert.equal(status, 'pending');
  assert.deepEqual(
    (await server.ok('search_homework_experience', { query: 'equations' })).rules,
    [],
  );

  const twin = await deliver(server, await saveHomework(server, 1));
  assert.equal(twin.receipt.experience_validation, undefined);
  for (const { evidence } of [source, twin]) {
    assert.match(
      await server.refused(
        'validate_homework_experience',
        validation(rule_id, 'positive', evidence),
      ),
      /require independent drafts and independently rendered/,
    );
  }

  /** Takes up the offer of a draft's export, and returns the rule's new status. */
  async function takeOffer(draft, kinds) {
    const offer = (await deliver(server, draft)).receipt.experience_validation;
    assert.deepEqual(offer.read_candidate.arguments, { rule_id });
    assert.deepEqual(offer.validation.possible_kinds, kinds);
    const { tool, evidence } = offer.validation;
    return (await server.ok(tool, validation(rule_id, kinds[0], evidence))).status;
  }
  const reworked = await saveHomework(server, 2);
  await review(server, reworked);
  await server.ok('tune_handwriting', {
    draft_id: reworked.draft_id,
    expected_revision: 1,
    changes: { font_size: 48 },
  });
  assert.equal(await takeOffer({ ...reworked, revision: 2 }, ['positive', 'boundary']), 'pending');
  assert.equal(await takeOffer(await saveHomework(server, 3), ['boundary']), 'active');

  const applied = await server.ok('export_handwriting', {
    ...reworked,
    applied_experience_ids: [rule_id, rule_id, 'no rule'],
  });
  assert.equal(applied.experience_application.ignored_count, 2);
  const rule = await server.ok('read_homework_experience', { rule_id });
  assert.deepEqual(
    rule.cases.map((each) => each.kind),
    ['source', 'positive', 'boundary'],
  );
  assert.deepEqual(rule.applications.items, [
    { seq: 1, export_id: applied.export_id, ...reworked },
  ]);
});

test('after a restart a Chinese description finds active rules, by scope first', async (t) => {
  const first = await startServer(t);
  const deliveries = [];
  for (const number of [1, 2, 3]) {
    deliveries.push((await deliver(first, await saveHomework(first, number))).evidence);
  }
  const [source, positive, boundary] = deliveries;
  const { rules } = await first.ok(
    'record_homework_experience',
    recording(source, [
      { scope: '方格本里的算式', reason: '横线纸上的分数' },
      { scope: '横线纸上的分数', reason: '方格本里的算式' },
    ]),
  );
  const [inReason, inScope] = rules.map((rule) => rule.rule_id);
  for (const id of [inReason, inScope]) {
    await first.ok('validate_homework_experience', validation(id, 'positive', positive));
    await first.ok('validate_homework_experience', validation(id, 'boundary', boundary));
  }
  await first.close();

  const server = await startServer(t, { home: first.home });
  const search = async () =>
    (await server.ok('search_homework_experience', { query: '请写在横线纸里' })).rules;
  const hits = await search();
  assert.deepEqual(
    hits.map((hit) => hit.rule_id),
    [inScope, inReason],
  );
  const cited = await server.ok('read_section', hits[0].source.reviews[0].read_section_arguments);
  assert.ok(JSON.stringify(cited).includes(source.reviews[0].review_id));

  await server.ok('retire_homework_experience', { rule_id: inScope, reason: 'Outdated' });
  assert.deepEqual(
    (await search()).map((hit) => hit.rule_id),
    [inReason],
  );

  const oneBad = recording(source, [
    { scope: 'Sound', reason: 'Seen' },
    { scope: ' ', reason: 'Seen' },
  ]);
  assert.match(await server.refused('record_homework_experience', oneBad), /^scope must contain/);
  const later = await deliver(server, await saveHomework(server, 4));
  assert.equal(later.receipt.experience_validation, undefined, 'no rule is pending');
});

import assert from 'node:assert/strict';
import test from 'node:test';

import { imagesOf, startServer, textOf } from './server.mjs';

const DEFAULT_FONT = '晴川手书.ttf';
const HURRIED_FONT = '疾风行书.ttf';
const WIDE_FONT = '霞鹜文楷.ttf';

test('controls are described with the values in force at a revision', async (t) => {
  const server = await startServer(t);
  const { draft_id } = await server.ok('save_section', {
    markdown: '天',
    style: { ink: '#112233' },
  });
  await server.ok('tune_handwriting', {
    draft_id,
    expected_revision: 1,
    changes: { ink_alpha: 128 },
  });

  const { groups } = await server.ok('describe_controls');
  assert.deepEqual(groups, ['camera', 'ink', 'layout', 'strike', 'typography', 'variation']);
  const values = {};
  for (const group of groups) {
    const described = await server.ok('describe_controls', { draft_id, group });
    assert.deepEqual(Object.keys(described.values), Object.keys(described.controls));
    Object.assign(values, described.values);
  }
  const { ink, ink_alpha, font, paper, width } = values;
  assert.deepEqual(
    [ink, ink_alpha, font, paper, width],
    ['#112233', 128, DEFAULT_FONT, 'plain', 794],
  );
  const earlier = await server.ok('describe_controls', { draft_id, group: 'ink', revision: 1 });
  assert.equal(earlier.values.ink_alpha, 255);

  for (const [request, refusal] of [
    [{ revision: 1 }, 'revision requires draft_id'],
    [{ draft_id }, 'Select a group to inspect values'],
    [{ group: 'Ink' }, 'Unknown group; omit group for index'],
  ]) {
    assert.equal(await server.refused('describe_controls', request), refusal);
  }
});

test('the font catalogue is listed a page at a time', async (t) => {
  const server = await startServer(t);
  const first = await server.call('list_fonts', { source: 'bundled', limit: 1 });
  const { fonts, sample_guidance, ...listing } = first.structuredContent;
  assert.deepEqual([fonts, listing.next_offset], [[DEFAULT_FONT], 1]);
  assert.equal(textOf(first), `${JSON.stringify(listing)}\n\n${sample_guidance}`);

  const rest = await server.ok('list_fonts', {
    source: 'bundled',
    offset: 1,
    include_sample_guidance: false,
  });
  assert.deepEqual([rest.next_offset, rest.sample_guidance], [null, undefined]);
  assert.ok(rest.fonts.includes(HURRIED_FONT) && sample_guidance.includes(HURRIED_FONT));
  for (const limit of [0, 101]) {
    assert.equal(await server.refused('list_fonts', { limit }), 'Font search limit must be 1..100');
  }
});

test('font samples show one page in each font, with the arguments that adopt it', async (t) => {
  const server = await startServer(t);
  const style = { transparent_background: true };
  const { draft_id } = await server.ok('save_section', { markdown: '天地玄黄 12 cm', style });
  const sample = { draft_id, fonts: [DEFAULT_FONT, HURRIED_FONT], crop: [0, 0, 700, 350] };
  const result = await server.call('list_fonts', { sample });
  const { samples, sample_size, background_note } = result.structuredContent;
  assert.deepEqual(
    samples.map(({ font }) => font),
    sample.fonts,
  );
  assert.deepEqual(sample_size, [640, 320]);
  assert.ok(textOf(result).includes(background_note));
  const [current, candidate] = imagesOf(result);
  assert.ok(!current.equals(candidate));

  await server.ok('tune_handwriting', samples[1].tune_arguments);
  const adopted = await server.call('list_fonts', { sample: { ...sample, fonts: [HURRIED_FONT] } });
  assert.deepEqual(imagesOf(adopted), [candidate]);

  for (const [request, refusal] of [
    [{ sample, offset: 1 }, 'Use catalog search fields separately from sample'],
    [{ sample: { ...sample, fonts: [] } }, 'Supply one or two candidate font IDs'],
    [{ sample: { ...sample, section: 2 } }, 'Unknown section'],
    [
      { sample: { ...sample, crop: [4294967295, 0, 2, 2] } },
      'crop must be a nonempty rectangle within the 794 × 1123 output',
    ],
  ]) {
    assert.equal(await server.refused('list_fonts', request), refusal);
  }
});

test('a candidate whose text no longer reaches the page is reported, not failed', async (t) => {
  const server = await startServer(t);
  // Over twenty pages in the wide font, and under twenty in the hurried one.
  const markdown = 'minimum '.repeat(1500);
  const { draft_id } = await server.ok('save_section', {
    markdown,
    style: { font: WIDE_FONT, seed: 1 },
  });
  const { samples, unavailable_samples } = await server.ok('list_fonts', {
    sample: { draft_id, page: 20, fonts: [HURRIED_FONT] },
  });
  assert.deepEqual(
    samples.map(({ font }) => font),
    [WIDE_FONT],
  );
  assert.equal(unavailable_samples[0].reason, 'page_missing_after_reflow');
});

// The views of a preview, and its reviews of pages on built-in paper.

import assert from 'node:assert/strict';
import test from 'node:test';

import { pixelRows, rectangle } from './pictures.mjs';
import { previewedDraft } from './previewed_draft.mjs';
import { imagesOf, startServer, textOf } from './server.mjs';

const TEXT = '天地玄黄宇宙洪荒日月盈亏寒来暑往秋收冬藏';

async function start(t, save) {
  return previewedDraft(await startServer(t), TEXT, save);
}

test('an image is cached, and a region is cut from the finished page', async (t) => {
  const draft = await start(t);
  const first = await draft.call();
  assert.equal(textOf(first), '第 1 节 · 第 1 页 · 版本 1');
  assert.equal(first.structuredContent.cached, false);
  assert.equal((await draft.preview()).cached, true);
  assert.equal((await draft.preview({ fresh: true })).cached, false);

  const [x, y, width, height] = (await draft.glyphs())[1].bounds;
  const region = [[x, y], [x + width, y + 3], [x + 2, y + height]];
  const cut = (result) =>
    pixelRows(imagesOf(result)[0]).slice(y, y + height).map((row) => row.subarray(4 * x, 4 * (x + width)));
  const blurred = await draft.call({ export_blur_px: 2 });
  assert.notDeepEqual(cut(blurred), cut(first));
  for (const [export_blur_px, page] of [[0, first], [2, blurred]]) {
    const crop = await draft.call({ export_blur_px, region });
    assert.deepEqual(crop.structuredContent.crop_bounds, [x, y, width, height]);
    assert.deepEqual(pixelRows(imagesOf(crop)[0]), cut(page));
  }
});

test('arguments that do not suit the view are refused', async (t) => {
  const draft = await start(t);
  const region = rectangle(0, 0, 50, 50);
  const review = { view: 'review' };
  for (const [args, refusal] of [
    [{ export_blur_px: 3 }, /^export_blur_px must be a Gaussian sigma from 0 to 2 original/],
    [{ export_blur_px: 0, export_blur_gradient: [[0, 0, 1], [1, 1, 0]] }, /^Supply only one of/],
    [{ export_blur_gradient: [[0, 0, 1], [0, 0, 0]] }, /^export_blur_gradient needs two distinct/],
    [{ ...review, export_blur_px: 0, fresh: true }, /^export_blur_px and export_blur_gradient require/],
    [{ view: 'layout', fresh: true }, /^fresh=true requires/],
    [{ ...review, before_review_id: 'x', compare_revision: 1, region }, /^before_review_id requires/],
    [{ ...review, previous_region: region, compare_revision: 1 }, /^previous_region requires/],
    [{ ...review, compare_revision: 1, drawings_only: false }, /^compare_revision requires an unfiltered/],
    [{ ...review, compare_revision: 1, limit: 2 ** 32 }, /^out of range integral/],
    [{ view: 'layout', compare_revision: 1, region }, /^compare_revision requires view=review$/],
    [{ ...review, compare_revision: 1, region }, /^compare_revision must identify an earlier/],
    [{ illustrations_only: false }, /^illustrations_only requires view=layout$/],
    [{ drawings_only: false }, /^drawings_only requires view=layout$/],
    [{ view: 'layout', drawings_only: true, illustrations_only: true }, /^Choose drawings_only or/],
    [{ region }, /^region requires view=layout/],
    [{ view: 'paper', section: 1 }, /^view=paper takes only/],
    [{ view: 'paper' }, /^No imported paper for this draft$/],
    [{ section: 2 }, /^Empty draft$/],
    [{ page: 201 }, /^Requested page 201 in section 1\./],
    [{ page: 2 }, /^Section has 1 pages; requested 2 \(revision 1/],
    [{ view: 'layout', page: 2 }, /^Section has 1 pages; requested 2 \(revision 1/],
    [{ ...review, page: 2 }, /^Section has 1 pages; requested 2 \(revision 1/],
    [{ ...review, limit: 1 }, /^Review a single page without pagination$/],
    [{ offset: 0 }, /^offset and limit require view=layout$/],
    [{ view: 'layout', limit: 33 }, /^limit must be 1\.\.32$/],
    [{ view: 'layout', region: region.slice(2) }, /^Use 3\.\.32 vertices in image pixels$/],
    [{ ...review, region: [[0, 0], [10, 10], [10, 0], [0, 10]] }, /^Polygon must be simple/],
  ]) {
    assert.match(await draft.refused(args), refusal);
  }
});

test('the layout is listed in stretches, and a region selects glyphs where they now are', async (t) => {
  const draft = await start(t);
  let text = '';
  for (let offset = 0; offset !== null; ) {
    const listing = await draft.preview({ view: 'layout', offset, limit: 10 });
    assert.equal(listing.total, TEXT.length);
    text += listing.glyphs.map((glyph) => glyph.text).join('');
    offset = listing.next_offset;
  }
  assert.equal(text, TEXT);

  await draft.adjust({ ids: [2], place_center: [400, 600] });
  const selected = await draft.glyphs({ region: rectangle(380, 580, 40, 40) });
  assert.deepEqual(selected.map((glyph) => glyph.text), ['玄']);
});

test('a review is filed once, and an export matches it', async (t) => {
  const server = await startServer(t);
  for (const transparent_background of [false, true]) {
    const draft = await previewedDraft(server, TEXT, { style: { transparent_background } });
    const first = await draft.call({ view: 'review' });
    const { review_id, evidence } = first.structuredContent;
    assert.equal(evidence.visibility, 'inspect_visually');
    assert.deepEqual(evidence.changed_pixels_by_image_third.slice(1), [0, 0]);
    assert.match(textOf(first), /\nSaved paper\nFinished appearance\nReference overlay$/);
    assert.equal((await draft.review()).review_id, review_id);

    const { review } = await server.ok('export_handwriting', { draft_id: draft.draft_id, format: 'zip' });
    assert.equal(review.zip_pixels.pages_matching_latest_review, 1);
  }
});

test('the pattern of built-in paper is not taken for ink', async (t) => {
  const server = await startServer(t);
  for (const paper of ['plain', 'ruled', 'grid']) {
    const draft = await previewedDraft(server, TEXT, { style: { paper } });
    const before = await draft.review();
    await draft.tune({ ink_opacity: 0 });
    const after = await draft.review();
    assert.equal(after.evidence.visibility, 'no_visible_change', paper);
    assert.match(after.next_step, /^If this page should contain text/);
    assert.ok(JSON.stringify(await draft.review({ compare_revision: 1 })).includes(before.review_id));
  }
});

test('an earlier page is measured against the paper that it had', async (t) => {
  const draft = await start(t, { style: { paper: 'grid' } });
  await draft.tune({ paper: 'dots' });
  const { before, after, difference } = await draft.review({
    region: rectangle(200, 600, 200, 200),
    compare_revision: 1,
  });
  assert.deepEqual([before.region.ink_pixels, after.region.ink_pixels], [0, 0]);
  assert.ok(difference.region_changed_pixels > 0);
});

test('a region comparison follows a moved glyph, but not changed text or size', async (t) => {
  const draft = await start(t);
  const previous_region = rectangle(...(await draft.glyphs())[0].bounds);
  const region = rectangle(360, 560, 80, 80);
  await draft.adjust({ ids: [5], dx: 1 });
  // A page is drawn glyph by glyph before its first edit too, so no change of mode is reported.
  const switched = await draft.review({ region, compare_revision: 1 });
  assert.equal(switched.render_mode_change, undefined);

  await draft.adjust({ ids: [0], place_center: [400, 600] });
  const moved = await draft.call({ view: 'review', region, previous_region, compare_revision: 2 });
  const { before, after, difference } = moved.structuredContent;
  assert.match(textOf(moved), /\nSaved paper crop\nBefore crop\nAfter crop$/);
  assert.equal(before.region.ink_pixels, 0);
  assert.ok(after.region.ink_pixels > 50);
  assert.equal(difference.region_changed_pixels, after.region.ink_pixels);
  assert.ok(difference.previous_region_changed_pixels > 50);
  assert.equal(difference.outside_union_changed_pixels, 0);

  await draft.save({ section: 2, markdown: '闰余成岁' });
  const compare = { view: 'review', region, compare_revision: 3 };
  assert.equal(await draft.refused({ ...compare, section: 2 }), 'Section absent in compare_revision');
  await draft.save({ section: 2, markdown: '律吕调阳' });
  assert.equal(
    await draft.refused({ ...compare, section: 2, compare_revision: 4 }),
    'Cannot compare local pixels: page_content_changed_or_repaginated',
  );
  await draft.tune({ width: 900 });
  assert.equal(
    await draft.refused({ ...compare, section: 2, compare_revision: 5 }),
    'Cannot compare local pixels: different_image_dimensions',
  );
});

test('text that runs into a table is shown at its native size', async (t) => {
  const table = String.raw`$$\begin{array}{|c|c|}\hline 1 & 2 \\ \hline 3 & 4 \\ \hline\end{array}$$`;
  const draft = await previewedDraft(await startServer(t), `${table}\n\n${TEXT}`);
  assert.equal((await draft.review()).table_clearance_check, undefined);

  const [{ bounds: [x, y, width, height] }, { id }] = await draft.glyphs();
  await draft.adjust({ ids: [id], place_center: [x + Math.round(width / 4), y + height - 4] });
  const review = await draft.call({ view: 'review' });
  assert.match(textOf(review), /\nTable and following text \(native size\)$/);
  const [[, top], , [, bottom]] = review.structuredContent.table_clearance_check.region;
  assert.equal(pixelRows(imagesOf(review)[3]).length, bottom - top);
});

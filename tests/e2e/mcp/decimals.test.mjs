// Numbers written in homework on a photographed sheet.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import test from 'node:test';

import { pixelRows, ruledPhoto } from './pictures.mjs';
import { previewedDraft } from './previewed_draft.mjs';
import { startServer } from './server.mjs';

const CALCULATION = '计算 15.625 + 23.125 = 38.75，由 $v = 30.0$ 得 $s = 6.875$';
const NUMBERS = ['15.625', '23.125', '38.75', '30.0', '6.875'];
/**
 * The assistant's homework hand, which it writes unless it is given another, and the others, on
 * three seeds each: their digits and points are shaped apart.
 */
const CASES = ['松风手写体.ttf', '晴川手书.ttf', '浓墨楷书.ttf', '疾风行书.ttf', '霞鹜文楷.ttf'].flatMap(
  (font) => [1, 2, 3].map((seed) => ({ font, seed })),
);
/** The least share of a column's height that a digit inks, which a point does not reach. */
const POINT_HEIGHT_SHARE = 0.4;

/** The runs of columns of a box that hold dark ink, with the first and last rows each inks. */
function inkRuns(rows, [left, top, width, height]) {
  const runs = [];
  for (let x = left; x < left + width; x++) {
    const inked = [];
    for (let y = top; y < top + height; y++) if (rows[y][4 * x] < 140) inked.push(y);
    if (inked.length === 0) continue;
    const last = runs.at(-1);
    const [low, high] = [inked[0], inked.at(-1)];
    if (last && last.right === x - 1) {
      last.right = x;
      [last.low, last.high] = [Math.min(last.low, low), Math.max(last.high, high)];
    } else {
      runs.push({ left: x, right: x, low, high });
    }
  }
  return runs;
}

/** The box that holds `glyphs`, with some paper on either side. */
function around(glyphs) {
  const left = Math.min(...glyphs.map(({ bounds }) => bounds[0])) - 4;
  const top = Math.min(...glyphs.map(({ bounds }) => bounds[1]));
  const right = Math.max(...glyphs.map(({ bounds }) => bounds[0] + bounds[2])) + 4;
  const bottom = Math.max(...glyphs.map(({ bounds }) => bounds[1] + bounds[3]));
  return [left, top, right - left, bottom - top];
}

test('homework on a photographed sheet writes a point as close as the digits', async (t) => {
  const server = await startServer(t);
  for (const { font, seed } of CASES) {
    const draft = await previewedDraft(server, CALCULATION, {
      paper_path: ruledPhoto({ degrees: 0 }),
      paper_scene: 'photographed',
      style: { homework: true, seed, font },
    });
    const zip = await server.ok('export_handwriting', { draft_id: draft.draft_id, format: 'zip' });
    const rows = pixelRows(execFileSync('unzip', ['-p', zip.path, '0.png']));
    // The layout lists the visible characters in the order of the text.
    const glyphs = [...(await draft.glyphs()), ...(await draft.glyphs({ offset: 32 }))];
    const visible = [...CALCULATION.replaceAll(/[ $]/g, '')];
    assert.equal(glyphs.length, visible.length);
    let at = visible.join('').indexOf(NUMBERS[0]);
    for (const number of NUMBERS) {
      at = visible.join('').indexOf(number, at);
      // The boxes of the glyphs overlap, so a sign before the number may show: only digits and
      // the point, a short run in the lower half, are kept.
      const inked = inkRuns(rows, around(glyphs.slice(at, at + number.length)));
      const top = Math.min(...inked.map(({ low }) => low));
      const tallest = Math.max(...inked.map(({ low, high }) => high - low + 1));
      const isPoint = ({ low, high }) =>
        high - low + 1 < POINT_HEIGHT_SHARE * tallest && low > top + tallest / 2;
      const runs = inked.filter(
        (run) => isPoint(run) || run.high - run.low + 1 >= POINT_HEIGHT_SHARE * tallest,
      );
      // A short, low sign just before the number, as one hand writes its "=", is not its point.
      while (runs.length > 0 && isPoint(runs[0])) runs.shift();
      const point = runs.findIndex(isPoint);
      const where = `${font}, ${number}, seed ${seed}`;
      assert.ok(point > 0 && point < runs.length - 1, `${where}: ${JSON.stringify(runs)}`);
      const gaps = runs.slice(1).map((run, i) => run.left - runs[i].right - 1);
      const [beside, between] = [gaps.slice(point - 1, point + 1), gaps.toSpliced(point - 1, 2)];
      // Digits that touch leave no gap between them, while the point keeps three columns from
      // their faintest ink, however close the font sets them. A blank would be a third of the
      // size; the point keeps a column or two of paper more than the font gives the digits, and no
      // more.
      const widest = Math.max(3, ...between);
      assert.ok(
        Math.max(...beside) <= widest + 2,
        `${where}: ${beside} beside the point, ${between} between digits`,
      );
      at += number.length;
    }
  }
});

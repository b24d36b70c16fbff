// Paper to import, with nothing written on it.

import { greyBitmap } from './pictures.mjs';

/** A white sheet, ruled every `spacing` pixels if that is given. `width` is a multiple of four. */
export function blankSheet(width, height, spacing) {
  const margin = 50;
  const lines = new Set();
  for (let fromBottom = 2 * margin; spacing && fromBottom < height - margin; fromBottom += spacing) {
    lines.add(height - fromBottom - 1).add(height - fromBottom - 2);
  }
  return greyBitmap(width, height, (x, y) => (lines.has(y) && x >= margin && x < width - margin ? 90 : 255));
}

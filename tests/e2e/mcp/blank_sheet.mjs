// Paper to import, with nothing written on it.

import fs from 'node:fs';
import path from 'node:path';

import { tempDir } from './server.mjs';

/**
 * A white 24-bit BMP file, ruled every `spacing` pixels if that is given. `width` is a multiple of
 * four, so that its rows need no padding.
 */
export function blankSheet(width, height, spacing) {
  const header = Buffer.alloc(54);
  header.write('BM');
  header.writeUInt32LE(header.length, 10);
  header.writeUInt32LE(40, 14);
  header.writeUInt32LE(width, 18);
  header.writeUInt32LE(height, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);

  const pixels = Buffer.alloc(3 * width * height, 255);
  const margin = 50;
  for (let y = 2 * margin; spacing && y < height - margin; y += spacing) {
    for (const row of [y, y + 1]) {
      pixels.fill(90, 3 * (row * width + margin), 3 * ((row + 1) * width - margin));
    }
  }
  const file = path.join(tempDir(), 'sheet.bmp');
  fs.writeFileSync(file, Buffer.concat([header, pixels]));
  return file;
}

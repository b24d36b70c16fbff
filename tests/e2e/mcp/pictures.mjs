// Photographs of paper to import, and the pixels of the images that come back.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { tempDir } from './server.mjs';

/**
 * A 24-bit BMP file with the grey levels of `levelAt(x, y)`. `width` is a multiple of four, so that
 * its rows need no padding.
 */
export function greyBitmap(width, height, levelAt) {
  const header = Buffer.alloc(54);
  header.write('BM');
  header.writeUInt32LE(header.length, 10);
  header.writeUInt32LE(40, 14);
  header.writeUInt32LE(width, 18);
  header.writeInt32LE(-height, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);

  const pixels = Buffer.alloc(3 * width * height);
  for (let at = 0; at < width * height; at++) {
    const level = levelAt(at % width, Math.floor(at / width));
    pixels[3 * at] = pixels[3 * at + 1] = pixels[3 * at + 2] = level;
  }
  const file = path.join(tempDir(), 'sheet.bmp');
  fs.writeFileSync(file, Buffer.concat([header, pixels]));
  return file;
}

/**
 * A sheet of 800 × 1000 pixels, ruled every 50, that lies turned by `degrees`. `blurAt(x)` is the
 * Gaussian sigma of its lines.
 */
export function ruledPhoto({ degrees = 2, contrast = 110, blurAt = () => 0.7 } = {}) {
  const [cos, sin] = [Math.cos, Math.sin].map((of) => of((degrees * Math.PI) / 180));
  return greyBitmap(800, 1000, (x, y) => {
    const along = (x - 400) * cos + (y - 500) * sin;
    const down = (y - 500) * cos - (x - 400) * sin;
    if (Math.abs(along) > 340 || Math.abs(down) > 425) return 240;
    const fromLine = down - 50 * Math.round(down / 50);
    return Math.round(240 - contrast * Math.exp(-((fromLine / blurAt(x)) ** 2) / 2));
  });
}

/** The RGBA rows of one of the server's PNG files, all of which are filtered by the row above. */
export function pixelRows(png) {
  const chunks = [];
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at)) {
    if (png.toString('latin1', at + 4, at + 8) !== 'IDAT') continue;
    chunks.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  }
  const filtered = inflateSync(Buffer.concat(chunks));
  const stride = 1 + 4 * png.readUInt32BE(16);
  const rows = [];
  for (let at = 0; at < filtered.length; at += stride) {
    assert.equal(filtered[at], 2);
    const above = rows.at(-1);
    rows.push(filtered.subarray(at + 1, at + stride).map((byte, index) => byte + (above?.[index] ?? 0)));
  }
  return rows;
}

/** The `region` argument for a rectangle. */
export function rectangle(x, y, width, height) {
  return [[x, y], [x + width, y], [x + width, y + height], [x, y + height]];
}

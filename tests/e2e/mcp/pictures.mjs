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
 * Gaussian sigma of its lines. `tilt` leans the camera towards the top of the sheet, so that the
 * rows there look smaller by about that share, and `bow` is how far the lines sag at the sheet's
 * sides. `shadow` grey levels are lost towards the bottom right, and `grain` adds up to that many
 * levels to each pixel, the same on every call.
 */
export function ruledPhoto({
  degrees = 2, contrast = 110, blurAt = () => 0.7, tilt = 0, bow = 0, shadow = 0, grain = 0,
} = {}) {
  const [cos, sin] = [Math.cos, Math.sin].map((of) => of((degrees * Math.PI) / 180));
  const perspective = tilt / 850;
  let seed = 1;
  const noise = () => {
    seed = (seed * 48271) % 2147483647;
    return (seed % (2 * grain + 1)) - grain;
  };
  return greyBitmap(800, 1000, (x, y) => {
    const paper = 240 - (shadow * (x + y)) / 1800 + (grain && noise());
    // Where the pixel lies on the sheet, and how many photo pixels a sheet pixel takes there.
    const shownDown = (y - 500) * cos - (x - 400) * sin;
    const down = shownDown / (1 + perspective * shownDown);
    const magnified = 1 / (1 - perspective * down);
    const along = ((x - 400) * cos + (y - 500) * sin) / magnified;
    if (Math.abs(along) > 340 || Math.abs(down) > 425) return Math.round(paper);
    const sag = down - bow * (along / 340) ** 2;
    const fromLine = (sag - 50 * Math.round(sag / 50)) * magnified;
    return Math.round(paper - contrast * Math.exp(-((fromLine / blurAt(x)) ** 2) / 2));
  });
}

/**
 * The RGBA rows of one of the server's PNG files, all of which are filtered by the row above. An
 * opaque page comes as RGB, and its rows are given an opaque alpha.
 */
export function pixelRows(png) {
  const chunks = [];
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at)) {
    if (png.toString('latin1', at + 4, at + 8) !== 'IDAT') continue;
    chunks.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  }
  const filtered = inflateSync(Buffer.concat(chunks));
  const width = png.readUInt32BE(16);
  const channels = { 2: 3, 6: 4 }[png[25]];
  assert.ok(channels, `colour type ${png[25]}`);
  const stride = 1 + channels * width;
  const rows = [];
  for (let at = 0; at < filtered.length; at += stride) {
    assert.equal(filtered[at], 2);
    const above = rows.at(-1);
    rows.push(filtered.subarray(at + 1, at + stride).map((byte, index) => byte + (above?.[index] ?? 0)));
  }
  if (channels === 4) return rows;
  return rows.map((row) => {
    const rgba = new Uint8Array(4 * width).fill(255);
    for (let x = 0; x < width; x += 1) rgba.set(row.subarray(3 * x, 3 * x + 3), 4 * x);
    return rgba;
  });
}

/** The `region` argument for a rectangle. */
export function rectangle(x, y, width, height) {
  return [[x, y], [x + width, y], [x + width, y + height], [x, y + height]];
}

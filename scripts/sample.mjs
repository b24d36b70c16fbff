// Behind `scripts/run sample`, and a small example of a client of the engine's HTTP interface.
//
//   node sample.mjs ENGINE FOLDER

import fs from "node:fs/promises";
import path from "node:path";

import { withEngine } from "./engine.mjs";

const TEXT = `荷塘月色
曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。层层的叶子中间，零星地点缀着些白花，有袅娜地开着的，有羞涩地打着朵儿的。

Talvine turns typed text into pages that look written by hand.

解方程 x² − 3x + 2 = 0：
x = (3 ± √(9 − 8))/2，所以 x₁ = 1，x₂ = 2。`;

/** A ruled A4 sheet at 200 dots an inch. */
const SETTINGS = {
  width: 1654,
  height: 2339,
  font_size: 76,
  line_spacing: 120,
  left_margin: 120,
  right_margin: 120,
  top_margin: 140,
  bottom_margin: 140,
  perturb_x_sigma: 1,
  perturb_y_sigma: 1,
  perturb_theta_sigma: 0.03,
  ink_depth_sigma: 12,
  strikethrough_probability: 0,
  isUnderlined: true,
  fill: "(20, 30, 80)",
  seed: 1,
};

const OUTPUTS = { "sample.png": { full_preview: false }, "sample.pdf": { pdf_save: true } };
const [program, folder] = process.argv.slice(2);
await withEngine(program, async (generate) => {
  await fs.mkdir(folder, { recursive: true });
  for (const [name, kind] of Object.entries(OUTPUTS)) {
    const file = path.resolve(folder, name);
    await fs.writeFile(file, await generate({ text: TEXT, ...SETTINGS, ...kind }));
    console.log(file);
  }
});

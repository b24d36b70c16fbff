// Behind `scripts/readme-images`: has the engine write a text on the desktop application's default
// page, ruled A4 at 300 dots an inch, with the seed that the application sends.
//
//   node readme-page.mjs ENGINE TEXT_FILE PNG_FILE

import fs from "node:fs/promises";

import { withEngine } from "./engine.mjs";

/** What the application sends for a first preview, where it differs from the engine's defaults. */
const DESKTOP_DEFAULTS = {
  width: 2481,
  height: 3507,
  isUnderlined: true,
  strikethrough_probability: 0,
  seed: 0,
  full_preview: false,
};

const [program, textFile, pngFile] = process.argv.slice(2);
const text = (await fs.readFile(textFile, "utf8")).trimEnd();
await withEngine(program, async (generate) => {
  await fs.writeFile(pngFile, await generate({ text, ...DESKTOP_DEFAULTS }));
});

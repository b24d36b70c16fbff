// Behind `scripts/run sample`, and a small example of a client of the engine's HTTP interface.
//
//   node sample.mjs ENGINE FOLDER

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { once } from "node:events";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";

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
const READY = "HANDWRITING_READY ";
const POLL_MILLISECONDS = 200;

/** The address in the engine's ready line. */
async function readBase(engine) {
  for await (const line of createInterface(engine.stdout)) {
    if (line.startsWith(READY)) return JSON.parse(line.slice(READY.length)).base;
  }
  throw new Error("the engine did not start");
}

/** Submits a form, waits for its task to end, and returns the result file's bytes. */
async function generate(base, token, fields) {
  async function call(route, options) {
    const response = await fetch(`${base}/api/generate_handwriting${route}`, {
      ...options,
      headers: { authorization: `Bearer ${token}` },
    });
    if (!response.ok) throw new Error(`${response.status}: ${await response.text()}`);
    return response;
  }

  const accepted = await call("", { method: "POST", body: new URLSearchParams(fields) });
  const task = `/task/${(await accepted.json()).task_id}`;
  let status;
  do {
    await sleep(POLL_MILLISECONDS);
    status = await (await call(task)).json();
  } while (["pending", "processing"].includes(status.task_status));
  return Buffer.from(await (await call(`${task}/result`)).arrayBuffer());
}

const [program, folder] = process.argv.slice(2);
const token = randomBytes(32).toString("base64url");
const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), "talvine-sample-"));
// As a sidecar, the engine ends with its standard input, and so never outlives this script.
const engine = spawn(program, {
  stdio: ["pipe", "pipe", "inherit"],
  env: {
    HANDWRITING_LISTEN_ADDR: "127.0.0.1:0",
    HANDWRITING_ACCESS_TOKEN: token,
    HANDWRITING_DESKTOP_SIDECAR: "1",
    HANDWRITING_DATA_DIR: dataDir,
  },
});
const exited = once(engine, "exit");
try {
  const base = await readBase(engine);
  await fs.mkdir(folder, { recursive: true });
  for (const [name, kind] of Object.entries(OUTPUTS)) {
    const file = path.resolve(folder, name);
    await fs.writeFile(file, await generate(base, token, { text: TEXT, ...SETTINGS, ...kind }));
    console.log(file);
  }
} finally {
  engine.stdin.end();
  await exited;
  await fs.rm(dataDir, { recursive: true });
}

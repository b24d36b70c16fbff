// A small client of the engine's HTTP interface: starts the staged engine as a sidecar, submits
// generation forms to it and returns their results.

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { once } from "node:events";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";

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

/** Runs `work` with a routine that turns a form into the bytes of its result, then stops the engine. */
export async function withEngine(program, work) {
  const token = randomBytes(32).toString("base64url");
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), "talvine-engine-"));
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
    return await work((fields) => generate(base, token, fields));
  } finally {
    engine.stdin.end();
    await exited;
    await fs.rm(dataDir, { recursive: true });
  }
}

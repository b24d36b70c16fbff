// A data directory on a small disk that fills up while tasks run and wait.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { ENDLESS, QUICK, startEngine, taskPath, tempDir } from "./engine.mjs";

const DISK_BYTES = 8 << 20;
/** The task store's own words for it. */
const STORE_FULL = "database or disk is full";
/** Slow enough to be caught mid-render, small enough for two to fit on the disk. */
const SLOW = { ...ENDLESS, width: 1500, height: 2000 };

/** A fresh directory on a disk of its own, or the reason why there is none. */
function smallDisk(t) {
  const dir = tempDir();
  const mounted = spawnSync("mount", ["-t", "tmpfs", "-o", `size=${DISK_BYTES}`, "tmpfs", dir]);
  if (mounted.status !== 0) return { reason: `${mounted.stderr ?? mounted.error}`.trim() };
  // Lazily, since the engine may still hold files there.
  t.after(() => spawnSync("umount", ["-l", dir]));
  return { dir };
}

/** Opens `file` for reading if it is still a file: a running task may have renamed or deleted it. */
function openIfStillAFile(file) {
  try {
    const open = fs.openSync(file, "r");
    if (fs.fstatSync(open).isFile()) return open;
    fs.closeSync(open);
  } catch (error) {
    if (error.code !== "ENOENT") throw error;
  }
  return undefined;
}

/**
 * Takes whatever room the disk has, and keeps it taken until `free()`: the files there are held
 * open, so that what the engine deletes frees nothing that another task could write into before
 * the filler takes it back.
 */
function fillDisk(t, dir) {
  const filler = path.join(dir, "filler");
  const descriptor = fs.openSync(filler, "a");
  const chunk = Buffer.alloc(4096, 1);
  const take = () => {
    try {
      for (;;) fs.writeSync(descriptor, chunk);
    } catch (error) {
      assert.equal(error.code, "ENOSPC");
    }
  };
  take();
  const held = fs.readdirSync(dir, { recursive: true })
    .map((name) => path.join(dir, name))
    .filter((file) => file !== filler)
    .map(openIfStillAFile)
    .filter((open) => open !== undefined);
  const timer = setInterval(take, 5);
  let taking = true;
  const free = () => {
    if (!taking) return;
    taking = false;
    clearInterval(timer);
    [descriptor, ...held].forEach((open) => fs.closeSync(open));
    fs.rmSync(filler);
  };
  t.after(free);
  return free;
}

/** The task's status once it has ended, failing if that takes longer than `seconds`. */
async function endedWithin(engine, id, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const status = await engine.status(id);
    if (!["pending", "processing", "cancelling"].includes(status.task_status)) return status;
    assert.ok(Date.now() < deadline, `${id} is still ${status.task_status} (${status.task_stage})`);
    await sleep(50);
  }
}

test("a full disk fails the tasks it stops, and room makes the engine whole again", { timeout: 120000 }, async (t) => {
  const { dir, reason } = smallDisk(t);
  if (!dir) return t.skip(`no small disk can be mounted here: ${reason}`);
  const settings = { HANDWRITING_CONCURRENCY: "2", HANDWRITING_MAX_ACTIVE: "6", HANDWRITING_DATA_DIR: dir };
  const engine = await startEngine(t, settings);
  let log = "";
  engine.child.stdout.on("data", (data) => { log += data; });

  const finished = new Map();
  for (const kind of [{ pdf_save: true }, { preview: false }, { full_preview: true }]) {
    const id = await engine.submit({ ...QUICK, ...kind, seed: 1 });
    assert.equal((await endedWithin(engine, id, 30)).task_status, "completed");
    finished.set(id, (await engine.result(id)).body);
  }

  const running = [await engine.submit(SLOW), await engine.submit(SLOW)];
  const waiting = [await engine.submit(SLOW), await engine.submit(QUICK), await engine.submit(QUICK)];
  await Promise.all(running.map((id) => engine.rendering(id)));
  const free = fillDisk(t, dir);

  for (const id of [running[0], waiting[0]]) {
    // Answered as the task ends, although the store cannot take the change.
    const reply = await engine.cancel(id);
    assert.equal(reply.status, 200, reply.body.toString());
    const { task_status } = await endedWithin(engine, id, 1);
    assert.ok(["cancelled", "failed"].includes(task_status), task_status);
  }
  const others = [running[1], ...waiting.slice(1)];
  for (const id of others) {
    const { task_status, error_code } = await endedWithin(engine, id, 10);
    assert.deepEqual([task_status, error_code], ["failed", "storage_failed"], id);
  }
  free();

  const fresh = [];
  for (let n = 0; n < Number(settings.HANDWRITING_MAX_ACTIVE); ++n) {
    fresh.push(await engine.submit({ ...QUICK, preview: n % 2 === 0, pdf_save: n % 3 === 0 }));
  }
  for (const id of fresh) {
    assert.equal((await endedWithin(engine, id, 30)).task_status, "completed", id);
  }
  for (const [id, body] of finished) assert.deepEqual((await engine.result(id)).body, body, id);
  const ended = new Map();
  for (const id of [...running, ...waiting]) {
    const { task_status, error_message } = await engine.status(id);
    ended.set(id, task_status);
    // An ending that the store could not take at first is logged.
    if (error_message === STORE_FULL) assert.match(log, new RegExp(`任务 ${id} .*${STORE_FULL}`));
  }

  engine.child.kill("SIGKILL");
  await engine.exit;
  const restarted = await startEngine(t, settings);
  for (const [id, status] of ended) assert.equal((await restarted.status(id)).task_status, status, id);
  for (const [id, body] of finished) assert.deepEqual((await restarted.result(id)).body, body, id);
});

test("a task that expires on a full disk is gone, and the others still answer", { timeout: 60000 }, async (t) => {
  const { dir, reason } = smallDisk(t);
  if (!dir) return t.skip(`no small disk can be mounted here: ${reason}`);
  const lifetime = 4;
  const engine = await startEngine(t, { HANDWRITING_DATA_DIR: dir, HANDWRITING_TASK_TTL_SECONDS: `${lifetime}` });
  const expiring = await engine.submit({ ...QUICK, seed: 1 });
  assert.equal((await endedWithin(engine, expiring, 30)).task_status, "completed");
  await sleep((lifetime / 2) * 1000);
  const kept = await engine.submit({ ...QUICK, pdf_save: true });
  assert.equal((await endedWithin(engine, kept, 30)).task_status, "completed");
  const { body } = await engine.result(kept);
  const free = fillDisk(t, dir);

  // Its row cannot be deleted, but it expires on time all the same.
  for (;;) {
    const reply = await engine.get(taskPath(expiring));
    if (reply.status === 404) break;
    assert.equal(reply.status, 200, reply.body.toString());
    await sleep(50);
  }
  const status = await engine.get(taskPath(kept));
  assert.deepEqual([status.status, status.json.task_status], [200, "completed"], status.body.toString());
  const result = await engine.result(kept);
  assert.equal(result.status, 200, result.body.toString());
  assert.deepEqual(result.body, body);
  free();
});

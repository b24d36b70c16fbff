// Many clients, slow clients and unfinished uploads: what they may cost the engine.

import assert from "node:assert/strict";
import { once } from "node:events";
import os from "node:os";
import { setTimeout as sleep } from "node:timers/promises";
import test from "node:test";

import { QUICK, startEngine } from "./engine.mjs";
import {
  isSanitized, openHeads, openUploads, settleThreads, submitAndPoll, usage, watchUsage,
} from "./load.mjs";

const CONCURRENCY = 2;
/**
 * Two handler threads a core and one for each permit, one for each permit's runs, the main and the
 * cleanup thread, and what a sanitizer adds.
 */
const MOST_THREADS = 2 * os.cpus().length + 2 * CONCURRENCY + 4;

function assertFewThreads(peak) {
  assert.ok(peak.threads <= MOST_THREADS, `${peak.threads} threads`);
}

test("clients and their bodies hold no thread of their own", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_ACTIVE: "1024" });
  const idle = usage(engine).threads;

  let stopUsage = watchUsage(engine);
  assert.ok((await submitAndPoll(engine, { clients: 256, seconds: 8 })) > 0);
  assertFewThreads(stopUsage());

  const trickled = await openUploads(engine, { count: 1000, length: 1000, trickle: 1000 });
  t.after(trickled.close);
  stopUsage = watchUsage(engine);
  await sleep(3000);
  assert.equal((await engine.get("/api/health")).status, 200);
  assertFewThreads(stopUsage());
  trickled.close();

  // Idle threads end after ten seconds.
  assert.equal(await settleThreads(engine, idle, 30), idle);
});

test("unfinished uploads are dropped when slow, refused beyond a budget", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t);
  const stopUsage = watchUsage(engine);
  const opened = Date.now();
  const slow = await openUploads(engine, { count: 1000, length: 1000, trickle: 1000 });
  t.after(slow.close);
  const ends = slow.sockets.map((socket) => once(socket, "close"));

  const large = await openUploads(engine, { count: 16, length: 95 << 20 });
  t.after(large.close);
  await large.answered(15, 10);
  const [held, ...refused] = large.answers().map((answer, index) => ({ answer, index }))
    .sort((a, b) => a.answer.length - b.answer.length);
  assert.equal(held.answer, "");
  for (const { answer } of refused) {
    assert.match(answer, /^HTTP\/1.1 503 .*"error_code":"queue_full"/s);
  }
  await new Promise((resolve) => large.sockets[held.index].write(Buffer.alloc(90 << 20, "x"), resolve));

  assert.equal((await engine.render(QUICK)).status, 200);
  await Promise.all(ends);
  // They had 20 seconds, and a second more for each KiB.
  const dropped = (Date.now() - opened) / 1000;
  assert.ok(dropped < 40, `the slow bodies were dropped after ${dropped} s`);
  assert.equal((await engine.render(QUICK)).status, 200);
  const peak = stopUsage();
  if (!isSanitized(engine)) assert.ok(peak.rssMiB < 300, `${peak.rssMiB} MiB`);
});

/** Fails when `promise` has not settled within `seconds`. */
async function within(seconds, promise, what) {
  const timer = new AbortController();
  const late = sleep(seconds * 1000, undefined, { signal: timer.signal }).then(
    () => { throw new Error(`${what} took more than ${seconds} s`); },
    () => {},
  );
  try {
    return await Promise.race([promise, late]);
  } finally {
    timer.abort();
  }
}

test("unfinished heads cannot take every descriptor", { timeout: 120000 }, async (t) => {
  // Where the hard limit is higher the engine raises its own and holds them all; where it is not,
  // it drops the oldest to make room.
  for (const [descriptors, dropsHeads] of [["1024:4096", false], ["1024:1024", true]]) {
    const engine = await startEngine(t, {}, { descriptors });
    const heads = await openHeads(engine, 1100);
    t.after(heads.close);
    assert.equal((await within(10, engine.get("/api/health"), "health")).status, 200, descriptors);
    assert.equal((await within(30, engine.render(QUICK), "a render")).status, 200, descriptors);
    assert.equal(heads.closed() > 0, dropsHeads, `${heads.closed()} heads dropped`);
    heads.close();
  }
});

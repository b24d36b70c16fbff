// Many clients, slow clients and unfinished uploads: what they may cost the engine.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import test from "node:test";

import {
  ENDLESS, GENERATE, QUICK, assertError, collect, multipart, pipeline, startEngine,
} from "./engine.mjs";
import {
  answeredWithin, fresh, isSanitized, openHeads, openUploads, pourUploads, refusedSenders,
  settleThreads, submitAndPoll, usage, watchUsage,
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

/** Resolves once `bytes` more have been handed to the system. */
function send(socket, bytes) {
  return new Promise((resolve) => socket.write(Buffer.alloc(bytes, "x"), resolve));
}

test("unfinished uploads are dropped when slow, refused by what they hold", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t);
  const stopUsage = watchUsage(engine);
  const opened = Date.now();
  const slow = await openUploads(engine, { count: 1000, length: 1000, trickle: 1000 });
  t.after(slow.close);
  // A connection dropped with a byte of its body unread is reset; it has ended all the same.
  const ends = slow.sockets.map((socket) => new Promise((resolve) => socket.once("close", resolve)));

  // What they announce would fill the budget, but they hold only what they have sent.
  const large = [
    await openUploads(engine, { count: 1, length: 96 << 20, first: 2048 }),
    await openUploads(engine, { count: 1, length: 32 << 20, first: 2048 }),
  ];
  large.forEach((uploads) => t.after(uploads.close));
  assert.equal((await engine.render(QUICK)).status, 200);

  // Once what they have sent passes it, the body that would go beyond is refused.
  const over = await openUploads(engine, { count: 1, length: 96 << 20, first: 2048 });
  t.after(over.close);
  await send(large[0].sockets[0], 90 << 20);
  await send(over.sockets[0], 40 << 20);
  await over.answered(1, 10);
  assert.match(over.answers()[0], /^HTTP\/1.1 503 .*"error_code":"queue_full"/s);
  assert.deepEqual(large.map((uploads) => uploads.answers()[0]), ["", ""]);
  assert.equal((await engine.render(QUICK)).status, 200);

  await Promise.all(ends);
  // They had 20 seconds, and a second more for each KiB.
  const dropped = (Date.now() - opened) / 1000;
  assert.ok(dropped < 40, `the slow bodies were dropped after ${dropped} s`);
  assert.equal((await engine.render(QUICK)).status, 200);
  const peak = stopUsage();
  if (!isSanitized(engine)) assert.ok(peak.rssMiB < 300, `${peak.rssMiB} MiB`);
});

test("a body refused for want of memory gives it back while its sender goes on", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t);
  assert.equal((await engine.render(QUICK)).status, 200);  // With its fonts loaded.
  const idle = usage(engine).rssMiB;
  const stopUsage = watchUsage(engine);
  // The first holds most of the budget; each of the others is refused once it has the rest, and
  // its sender keeps sending what the engine reads and discards.
  const uploads = await pourUploads(engine, { count: 16, length: 96 << 20, quick: 90 << 20, trickle: 1000 });
  t.after(uploads.close);
  await sleep(2000);
  assert.equal((await engine.render(QUICK)).status, 200);
  const peak = stopUsage();
  uploads.close();
  let after = usage(engine).rssMiB;
  for (let waited = 0; after > idle + 16 && waited < 100; waited++) {
    await sleep(100);
    after = usage(engine).rssMiB;
  }
  t.diagnostic(`idle ${idle} MiB, peak ${peak.rssMiB} MiB, after ${after} MiB`);
  if (isSanitized(engine)) return;
  assert.ok(peak.rssMiB < 300, `${peak.rssMiB} MiB at the peak`);
  assert.ok(after <= idle + 16, `${idle} MiB idle, ${after} MiB after`);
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

/** The hard limit on open descriptors that this process, and so the engine, may raise itself to. */
function hardDescriptorLimit() {
  return Number(/^Max open files\s+\d+\s+(\d+)/m.exec(fs.readFileSync("/proc/self/limits", "utf8"))[1]);
}

/** Whether a child may be given a hard limit of `count` descriptors. */
function canRaiseDescriptors(count) {
  return spawnSync("prlimit", [`--nofile=${count}:${count}`, "--", "true"]).status === 0;
}

test("unfinished heads cannot take every descriptor", { timeout: 120000 }, async (t) => {
  // Where the hard limit is higher the engine raises its own and holds them all; where it is not,
  // it drops the oldest to make room.
  const hard = Math.min(hardDescriptorLimit(), 4096);
  const cases = [["1024:1024", true]];
  if (hard >= 4096) cases.unshift([`1024:${hard}`, false]);
  else t.diagnostic(`a hard limit of ${hard} descriptors leaves out the case of a raised limit`);
  for (const [descriptors, dropsHeads] of cases) {
    const engine = await startEngine(t, {}, { descriptors });
    const heads = await openHeads(engine, 1100);
    t.after(heads.close);
    assert.equal((await within(10, engine.get("/api/health"), "health")).status, 200, descriptors);
    assert.equal((await within(30, engine.render(QUICK), "a render")).status, 200, descriptors);
    assert.equal(heads.closed() > 0, dropsHeads, `${heads.closed()} heads dropped`);
    heads.close();
  }
});

test("connections refused while their senders go on leave room for others", { timeout: 120000 }, async (t) => {
  // More than the connections that 1,024 descriptors leave room for, every ten seconds, as long
  // as the engine lingers over each.
  const engine = await startEngine(t, {}, { descriptors: "1024:1024" });
  const senders = refusedSenders(engine, { count: 460, everyMs: 10000 });
  t.after(senders.close);
  await senders.started();
  // How each failed probe ended, and when, tells a dropped connection from one kept waiting.
  const started = Date.now();
  const failures = [];
  const probes = 40;
  let sent = 0;
  // Three failures tell what is wrong, where forty probes kept waiting would outlast the test.
  for (; sent < probes && failures.length < 3; sent++) {
    const at = Date.now();
    const failure = await answeredWithin(engine, 5, fresh(engine, "/api/health"), "health").then(
      (reply) => (reply.status === 200 ? undefined : `status ${reply.status}`),
      (error) => error.message,
    );
    if (failure) failures.push(`${at - started} ms in, after ${Date.now() - at} ms: ${failure}`);
    await sleep(250);
  }
  assert.equal((await within(30, engine.render(QUICK), "a render")).status, 200);
  await senders.close();
  t.diagnostic(`health failed ${failures.length} times in ${sent}`);
  assert.deepEqual(failures, []);
});

test("connections are bounded by the memory of their heads as well as by descriptors", { timeout: 120000 }, async (t) => {
  // 256 MiB of heads of up to 64 KiB each; a million descriptors would leave room for 500,000.
  const fit = 4096;
  const hard = canRaiseDescriptors(1 << 20) ? 1 << 20 : hardDescriptorLimit();
  if ((hard - 128) / 2 < fit + 200) {
    t.skip(`a hard limit of ${hard} descriptors leaves room for fewer heads than their memory`);
    return;
  }
  const engine = await startEngine(t, {}, { descriptors: `1024:${hard}` });
  const heads = await openHeads(engine, fit + 200);
  t.after(heads.close);
  assert.equal((await within(10, fresh(engine, "/api/health"), "health")).status, 200);
  await sleep(500);
  // The oldest make room for the last 200, and for the request for health.
  assert.ok(heads.closed() >= 200 && heads.closed() <= 201, `${heads.closed()} of ${hard} dropped`);
  heads.close();
});

test("a cancelled task that waits its turn holds no upload", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1" });
  const busy = await engine.submit(ENDLESS);
  await engine.rendering(busy);
  const { headers, body } = await multipart({ ...QUICK, background_image: Buffer.alloc(30 << 20, 7) });
  const before = usage(engine).rssMiB;
  const stopUsage = watchUsage(engine);
  for (let n = 0; n < 30; n++) {
    const accepted = await engine.request("POST", GENERATE, { headers, body });
    assert.equal(accepted.status, 200, accepted.body.toString());
    assert.equal((await engine.cancel(accepted.json.task_id)).json.task_status, "cancelled");
  }
  const peak = stopUsage();
  // The upload in flight is held twice, as the body read and as the form made of it, and the
  // allocator keeps some of what is freed; thirty uploads held to the end would be 900 MiB.
  if (!isSanitized(engine)) assert.ok(peak.rssMiB < before + 200, `${before} -> ${peak.rssMiB} MiB`);
});

test("a full queue refuses a submission from its head and keeps the connection", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1", HANDWRITING_MAX_ACTIVE: "1" });
  const busy = await engine.submit(ENDLESS);
  await engine.rendering(busy);

  // A large upload is refused before its body is sent.
  const upload = engine.open("POST", GENERATE, {
    "content-type": "multipart/form-data; boundary=x", "content-length": String(30 << 20),
  });
  upload.flushHeaders();
  const [response] = await once(upload, "response");
  assertError(await collect(response), 503, "queue_full");
  upload.destroy();

  // Small ones are read and dropped, and the connection carries the next request.
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  t.after(() => agent.destroy());
  const sockets = new Set();
  const form = new URLSearchParams(QUICK).toString();
  for (let n = 0; n < 3; n++) {
    const request = http.request(engine.base, {
      agent, method: "POST", path: GENERATE,
      headers: { ...engine.credentials, "content-type": "application/x-www-form-urlencoded" },
    });
    request.on("socket", (socket) => sockets.add(socket));
    const [reply] = await once(request.end(form), "response");
    assertError(await collect(reply), 503, "queue_full");
  }
  assert.equal(sockets.size, 1);
  const refusedThenAsked = await pipeline(engine, [
    { method: "POST", target: GENERATE, headers: { "content-type": "application/x-www-form-urlencoded" },
      body: Buffer.from(form) },
    { method: "GET", target: "/api/health" },
  ]);
  assert.deepEqual(refusedThenAsked.map((reply) => reply.status), [503, 200]);
  // Byte for byte as the client reads it, however the engine comes to send it.
  assert.equal(
    refusedThenAsked[0].raw.toString(),
    "HTTP/1.1 503 Service Unavailable\r\ncontent-type: application/json\r\n" +
      "x-content-type-options: nosniff\r\nContent-Length: 135\r\n\r\n" +
      '{"error_code":"queue_full","estimated_wait_seconds":60,' +
      '"message":"当前服务器队列已满，请稍后再试","status":"queue_full"}',
  );
  // However it is framed, and whatever the requests before it on the connection held, the refusal
  // has the bytes of one made for it alone: cross-origin fields only for an origin, a close where
  // the connection closes.
  const refusalWith = (version, fields = "") =>
    `HTTP/${version} 503 Service Unavailable\r\ncontent-type: application/json\r\n` +
    `x-content-type-options: nosniff\r\n${fields}Content-Length: 135\r\n\r\n` +
    '{"error_code":"queue_full","estimated_wait_seconds":60,' +
    '"message":"当前服务器队列已满，请稍后再试","status":"queue_full"}';
  const from = `http://localhost:${new URL(engine.base).port}`;
  const submission = (headers, version) => ({
    method: "POST", target: GENERATE, version, body: Buffer.from(form),
    headers: { "content-type": "application/x-www-form-urlencoded", ...headers },
  });
  const framed = [
    ...await pipeline(engine, [
      // Its origin among the fields that the shorter request behind it has none in place of.
      submission({ "x-more": "1", "x-most": "2", origin: from }),
      submission({}),
      submission({ connection: "close" }),
    ]),
    ...await pipeline(engine, [submission({}, "1.0")]),
    ...await pipeline(engine, [submission({ connection: "keep-alive" }, "1.0")]),
  ];
  assert.deepEqual(framed.map((reply) => reply.raw.toString()), [
    refusalWith("1.1", `access-control-allow-origin: ${from}\r\nvary: Origin\r\n` +
      "access-control-allow-credentials: true\r\naccess-control-allow-methods: GET, POST, OPTIONS\r\n" +
      "access-control-allow-headers: Authorization, Content-Type, X-Talvine-Task-Id\r\n"),
    refusalWith("1.1"),
    refusalWith("1.1", "Connection: close\r\n"),
    refusalWith("1.0"),
    refusalWith("1.0"),
  ]);
  // A form that comes apart from its head is read for, and the request behind it still found.
  const bodyLater = await pipeline(engine, [
    { method: "POST", target: GENERATE, headers: { "content-type": "application/x-www-form-urlencoded" },
      body: Buffer.from(form), bodyAfterMs: 300 },
    { method: "GET", target: "/api/health" },
  ]);
  assert.deepEqual(bodyLater.map((reply) => reply.status), [503, 200]);

  // A client that waits to be asked for its body is answered without being asked.
  const polite = engine.open("POST", GENERATE, {
    "content-type": "application/x-www-form-urlencoded", "content-length": String(form.length),
    expect: "100-continue",
  });
  polite.on("continue", () => assert.fail("the body was asked for"));
  polite.flushHeaders();
  assertError(await collect((await once(polite, "response"))[0]), 503, "queue_full");
  polite.destroy();

  // The refusal written once carries each request's own headers, as one written each time does.
  const origin = `http://localhost:${new URL(engine.base).port}`;
  const askedFrom = (from) => engine.postForm(GENERATE, QUICK, from && { origin: from });
  const [fromOrigin, fromElsewhere, fromNowhere] =
    await Promise.all([origin, origin.replace("localhost", "127.0.0.1"), undefined].map(askedFrom));
  const builtEachTime = await engine.postForm(GENERATE, QUICK, { origin, "x-talvine-task-id": "bad" });
  assertError(builtEachTime, 400, "invalid_parameter");
  const { date, ...expected } = builtEachTime.headers;
  for (const [refused, from] of [[fromOrigin, origin], [fromElsewhere, origin.replace("localhost", "127.0.0.1")]]) {
    assertError(refused, 503, "queue_full");
    const { date: _, ...headers } = refused.headers;
    assert.deepEqual(headers, { ...expected, "access-control-allow-origin": from,
      "content-length": String(refused.body.length) });
  }
  assert.equal(fromNowhere.headers["access-control-allow-origin"], undefined);
  await engine.cancel(busy);
});

test("submissions that meet for the last places are answered as each would be alone", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1", HANDWRITING_MAX_ACTIVE: "3" });
  const busy = await engine.submit(ENDLESS);
  await engine.rendering(busy);

  // Two places are free: an invalid form gives back the place it was read for, so two of the valid
  // ones take them, whatever the order in which they reach the engine, and the others are refused.
  const invalid = { ...QUICK, font_size: "big" };
  for (const { invalidForms, validForms } of [
    { invalidForms: 1, validForms: 3 },
    { invalidForms: 2, validForms: 12 },
    { invalidForms: 0, validForms: 24 },
  ]) {
    const forms = [...Array(invalidForms).fill(invalid), ...Array(validForms).fill(QUICK)];
    const replies = await Promise.all(forms.map((form) => engine.postForm(GENERATE, form)));
    const label = `${invalidForms} invalid, ${validForms} valid`;
    for (const reply of replies.slice(0, invalidForms)) {
      assertError(reply, 400, "invalid_parameter", "font_size");
    }
    const valid = replies.slice(invalidForms);
    const statuses = valid.map((reply) => reply.status).sort();
    assert.deepEqual(statuses, [200, 200, ...Array(validForms - 2).fill(503)], label);
    for (const reply of valid.filter((each) => each.status === 503)) {
      assertError(reply, 503, "queue_full");
    }
    // The places are free again for the next case.
    for (const reply of valid.filter((each) => each.status === 200)) {
      assert.equal((await engine.cancel(reply.json.task_id)).status, 200);
    }
  }
  await engine.cancel(busy);
});

test("a submission that waits for a place counts once against its sender's rate", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1", HANDWRITING_MAX_ACTIVE: "1" });
  // The one place is in play while this upload's body comes, so each submission after it waits.
  const held = await openUploads(engine, { count: 1, length: 1 << 20, first: 100 });
  t.after(held.close);
  await sleep(300);
  // With the upload, as many as the rate allows; an invalid form gives its place back.
  for (let sent = 2; sent <= 200; sent++) {
    const reply = await engine.postForm(GENERATE, { ...QUICK, font_size: "big" });
    assert.equal(reply.status, 400, `submission ${sent}: ${reply.body}`);
  }
});

test("a long reply reaches a client that reads it slowly, and the connection carries the next request", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_TEXT_CHARS: String(8 << 20) });
  // Far more than the sockets' buffers take at once.
  const text = "永".repeat(8 << 20);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  t.after(() => agent.destroy());
  const sockets = new Set();
  const send = (method, path, { headers = {}, body } = {}) => {
    const request = http.request(engine.base, { agent, method, path, headers: { ...engine.credentials, ...headers } });
    request.on("socket", (socket) => sockets.add(socket));
    return once(request.end(body), "response");
  };

  const { headers, body } = await multipart({ file: new File([text], "long.txt") });
  const [long] = await send("POST", "/api/textfileprocess", { headers, body });
  long.pause();
  await sleep(500);
  long.resume();
  const reply = await collect(long);
  assert.equal(reply.status, 200);
  assert.equal(reply.json.text, text);

  const [health] = await send("GET", "/api/health");
  assert.equal((await collect(health)).status, 200);
  assert.equal(sockets.size, 1);
});

test("a client that leaves mid-reply takes its connection with it, and the file it was sent", { timeout: 120000 }, async (t) => {
  const engine = await startEngine(t, { HANDWRITING_MAX_TEXT_CHARS: String(8 << 20) });
  // What the engine holds open: its sockets, files and pipes.
  const held = () => {
    const fds = `/proc/${engine.child.pid}/fd`;
    return fs.readdirSync(fds).map((fd) => {
      try {
        return fs.readlinkSync(path.join(fds, fd));
      } catch {
        return "(closed)";
      }
    });
  };
  const before = held();
  const id = await engine.submit(QUICK);
  await engine.finished(id);
  // The submission's connection waits in the client's pool, where the first request below would
  // take it and end it with itself; it ends here, so that the engine's count does not hang on when.
  http.globalAgent.destroy();
  // Far more than the sockets' buffers take, in the file and in memory.
  const [result] = fs.readdirSync(path.join(engine.env.HANDWRITING_DATA_DIR, "results"));
  fs.truncateSync(path.join(engine.env.HANDWRITING_DATA_DIR, "results", result), 48 << 20);
  const { headers, body } = await multipart({ file: new File(["永".repeat(8 << 20)], "long.txt") });

  for (let round = 0; round < 3; round++) {
    for (const request of [
      engine.open("GET", `${GENERATE}/task/${id}/result`).end(),
      engine.open("POST", "/api/textfileprocess", headers).end(body),
    ]) {
      const [reply] = await once(request, "response");
      assert.equal(reply.statusCode, 200);
      await once(reply, "data");
      request.destroy();
    }
  }
  for (let waited = 0; held().length > before.length && waited < 100; waited++) await sleep(100);
  assert.deepEqual(held().sort(), before.sort());
  const [whole] = await once(engine.open("GET", `${GENERATE}/task/${id}/result`).end(), "response");
  let received = 0;
  for await (const chunk of whole) received += chunk.length;
  assert.equal(received, 48 << 20);
});

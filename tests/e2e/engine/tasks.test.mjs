// Submitting, queueing, following, cancelling and expiring tasks.

import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { once } from "node:events";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import { ENDLESS, GENERATE, QUICK, assertError, pipeline, startEngine, taskPath } from "./engine.mjs";

const withId = (id) => ({ "x-talvine-task-id": id });

test("a bad submission is refused with its code and stores nothing", async (t) => {
  const engine = await startEngine(t, {
    HANDWRITING_MAX_FILE_BYTES: "2000",
    HANDWRITING_MAX_TEXT_CHARS: "10",
  });
  const id = randomUUID();
  const full = Buffer.alloc(2000);
  const cases = [
    [{ text: "a", font_size: "big" }, 400, "invalid_parameter", "font_size"],
    [{ text: Buffer.from("a file") }, 400, "invalid_parameter", "缺少 text"],
    [{ text: "永".repeat(11) }, 413, "text_limit", "文本过长"],
    [{ font_file: Buffer.alloc(2001) }, 413, "upload_limit", "上传文件过大"],
    [{ a: full, b: full, c: full }, 400, "invalid_upload"],
  ];
  for (const [items, ...error] of cases) {
    assertError(await engine.postForm(GENERATE, items, withId(id)), ...error);
  }
  const crowded = Object.fromEntries(Array(65).fill("").entries());
  assertError(await (await startEngine(t)).postForm(GENERATE, crowded), 413, "upload_limit", "表单字段过多");
  const headers = { "content-type": "multipart/form-data; boundary=b" };
  for (const body of ["", "--b\r\n\r\nnever closed", "--b\r\nno header\r\n\r\n\r\n--b--"]) {
    assertError(await engine.request("POST", GENERATE, { headers, body }), 400, "invalid_upload");
  }
  for (const badId of [id.toUpperCase(), id.replaceAll("-", ""), ""]) {
    const reply = await engine.postForm(GENERATE, { text: "" }, withId(badId));
    assertError(reply, 400, "invalid_parameter", "任务 ID 无效");
  }
  assertError(await engine.get(taskPath(id)), 404, "task_not_found", "任务不存在");
  assertError(await engine.result(id), 404, "task_not_found");
  await assert.rejects(engine.follow(id).closed, /404/);
});

test("an id makes one task, however often and whenever it is submitted", async (t) => {
  const engine = await startEngine(t);
  const id = randomUUID();
  const racing = [1, 2, 3, 4].map(() => engine.postForm(GENERATE, ENDLESS, withId(id)));
  const replies = [...(await Promise.all(racing)), await engine.postForm(GENERATE, { seed: "x" }, withId(id))];
  for (const { body } of replies) {
    assert.equal(body.toString(), `{"status":"accepted","task_id":"${id}"}`);
  }
  assert.equal((await engine.status(id)).active_task_count, 1);
  const [accepted] = await pipeline(engine, [{
    method: "POST", target: GENERATE, headers: { "content-type": "application/x-www-form-urlencoded", ...withId(id) },
    body: Buffer.from("text="),
  }]);
  assert.equal(
    accepted.raw.toString(),
    "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nx-content-type-options: nosniff\r\n" +
      `Content-Length: 70\r\n\r\n{"status":"accepted","task_id":"${id}"}`,
  );

  const overtaken = randomUUID();
  assert.equal((await engine.cancel(overtaken)).json.task_status, "cancelled");
  assert.equal((await engine.postForm(GENERATE, QUICK, withId(overtaken))).status, 200);
  assertError(await engine.result(overtaken), 409, "cancelled");
  assertError(await engine.cancel("not-a-uuid"), 404, "task_not_found");
});

test("one permit runs tasks in order, and a full queue refuses", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1", HANDWRITING_MAX_ACTIVE: "5" });
  const blocker = await engine.submit(ENDLESS);
  await engine.rendering(blocker);
  const queued = [];
  while (queued.length < 4) queued.push(await engine.submit(QUICK));
  assert.match(blocker, /^[0-9a-f]{32}$/);
  assert.equal((await engine.status(queued[3])).queue_ahead_count, 3);

  const refused = await engine.postForm(GENERATE, QUICK);
  assert.equal(refused.status, 503);
  assert.equal(
    refused.body.toString(),
    '{"error_code":"queue_full","estimated_wait_seconds":60,' +
      '"message":"当前服务器队列已满，请稍后再试","status":"queue_full"}',
  );

  const [withdrawn] = queued.splice(1, 1);
  assert.equal((await engine.cancel(withdrawn)).json.task_status, "cancelled");
  assertError(await engine.result(blocker), 409, "task_running");
  assert.equal((await engine.cancel(blocker)).json.task_status, "cancelling");

  const ended = await Promise.all([blocker, ...queued].map((id) => engine.finished(id)));
  assert.deepEqual(ended.map((task) => task.task_status), ["cancelled", "completed", "completed", "completed"]);
  const times = ended.slice(1).map((task) => task.updated_at);
  assert.deepEqual(times, [...times].sort((a, b) => a - b));
  assert.deepEqual(engine.resultFiles(), queued.map((id) => `${id}.json`).sort());
  assert.equal((await engine.cancel(queued[0])).json.task_status, "completed");
});

test("the WebSocket answers any message, and always ends on the final status", async (t) => {
  const engine = await startEngine(t, { HANDWRITING_CONCURRENCY: "1" });
  const blocker = await engine.submit(ENDLESS);
  const id = await engine.submit(QUICK);
  const { socket, closed } = engine.follow(id);
  await once(socket, "message");
  for (const poke of [() => socket.ping(), () => socket.send(""), () => socket.send(Buffer.alloc(9000))]) {
    poke();
    assert.equal(JSON.parse((await once(socket, "message"))[0]).task_status, "pending");
  }
  await engine.cancel(blocker);
  const { code, statuses } = await closed;
  assert.equal(code, 1006, "dropped without a close frame");
  assert.deepEqual(statuses.at(-1), await engine.status(id));
  assert.equal((await engine.follow(id).closed).statuses.length, 1);

  // Quick tasks end just as their streams begin.
  for (let round = 0; round < 25; round++) {
    assert.equal((await engine.finished(await engine.submit(QUICK))).task_status, "completed");
  }
});

/** Begins to download a result of `size` bytes. Nothing, if the task expired before that. */
async function beginDownload(engine, size) {
  const id = await engine.submit(QUICK);
  try {
    await engine.finished(id);
    fs.truncateSync(path.join(engine.env.HANDWRITING_DATA_DIR, "results", `${id}.json`), size);
    const [download] = await once(engine.open("GET", taskPath(id, "/result")).end(), "response");
    assert.equal(download.statusCode, 200);
    return { id, download };
  } catch (error) {
    if ((await engine.get(taskPath(id))).status !== 404) throw error;
  }
}

test("a slow download outlives its task's expiry", async (t) => {
  const size = 48 << 20; // More than the sockets can buffer.
  // On a busy machine the task needs a longer life for its download to begin in time.
  let engine, begun;
  let lifetime = 0.25;
  while (!begun) {
    lifetime *= 4;
    engine = await startEngine(t, { HANDWRITING_TASK_TTL_SECONDS: `${lifetime}` });
    begun = await beginDownload(engine, size);
  }
  const { id, download } = begun;

  await sleep(lifetime * 1000 + 100);
  assert.equal((await engine.status(id)).task_status, "completed");
  let received = 0;
  for await (const chunk of download) received += chunk.length;
  assert.equal(received, size);
  assertError(await engine.get(taskPath(id)), 404, "task_not_found");
  assert.deepEqual(engine.resultFiles(), []);
});

test("a result that was deleted by hand is a storage failure", async (t) => {
  const engine = await startEngine(t);
  const id = await engine.submit(QUICK);
  await engine.finished(id);
  fs.rmSync(path.join(engine.env.HANDWRITING_DATA_DIR, "results", `${id}.json`));
  assertError(await engine.result(id), 500, "storage_failed");
});

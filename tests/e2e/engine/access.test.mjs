// The access guard, the HTTP layer and the static files.

import assert from "node:assert/strict";
import { once } from "node:events";
import net from "node:net";
import path from "node:path";
import { text as readText } from "node:stream/consumers";
import test from "node:test";

import {
  GENERATE, QUICK, SIDECAR, TOKEN, assertError, chunked, collect, multipart, pipeline, startEngine,
  taskPath, tempDir,
} from "./engine.mjs";

/** Everything the engine answers to these bytes. */
function exchangeRaw(engine, bytes) {
  const { hostname, port } = new URL(engine.base);
  return readText(net.connect(port, hostname).end(bytes));
}

test("every path needs the token, as a bearer or as a password", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  for (const target of ["/api/health", "/api/unknown", "/"]) {
    const refused = await engine.get(target, { authorization: null });
    assert.equal(refused.status, 401);
    assert.equal(refused.body.toString(), '{"error_code":"unauthorized","message":"需要访问令牌"}');
    assert.equal(refused.headers["www-authenticate"], 'Basic realm="Handwriting"');
    assert.equal(refused.headers["x-content-type-options"], undefined);
  }
  const admitted = await engine.get("/api/health", { authorization: `Basic ${btoa(`me:${TOKEN}`)}` });
  assert.deepEqual([admitted.status, admitted.headers["x-content-type-options"]], [200, "nosniff"]);
  await assert.rejects(engine.follow("any", { authorization: "Bearer wrong" }).closed, /401/);
});

test("only allowed origins get in, and they get cross-origin headers", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  const origin = `http://localhost:${new URL(engine.base).port}`;
  for (const headers of [{ origin: "http://evil.example" }, { host: "rebound.example" }]) {
    const refused = await engine.get("/api/health", headers);
    assertError(refused, 403, "foreign_origin", "请求来源不允许");
    assert.equal(refused.headers["access-control-allow-origin"], undefined);
  }
  await assert.rejects(engine.follow("any", { origin: "http://evil.example" }).closed, /403/);

  const anonymous = { authorization: null };
  const preflight = await engine.request("OPTIONS", GENERATE, { headers: { ...anonymous, origin } });
  assert.equal(preflight.status, 204);
  const { connection, ...granted } = preflight.headers; // Whether to close is the client's choice.
  assert.deepEqual(granted, {
    "access-control-allow-origin": origin,
    vary: "Origin",
    "access-control-allow-credentials": "true",
    "access-control-allow-methods": "GET, POST, OPTIONS",
    "access-control-allow-headers": "Authorization, Content-Type, X-Talvine-Task-Id",
  });
  assert.equal((await engine.request("OPTIONS", GENERATE, { headers: anonymous })).status, 401);
  const refused = await engine.get("/api/health", { ...anonymous, origin });
  assert.deepEqual([refused.status, refused.headers["access-control-allow-origin"]], [401, origin]);
});

test("a configured origin list replaces the default one", async (t) => {
  const engine = await startEngine(t, {
    HANDWRITING_ALLOWED_ORIGINS: "https://a.example , http://b.example:8080",
  });
  assert.equal((await engine.get("/api/health")).status, 403);
  const headers = { host: "b.example:8080", origin: "https://a.example" };
  assert.equal((await engine.get("/api/health", headers)).status, 200);
});

test("uploads and queries have rate limits of their own, static files none", async (t) => {
  const engine = await startEngine(t);
  for (const [method, target, limit] of [["POST", GENERATE, 200], ["GET", "/api/health", 600]]) {
    for (let count = 0; count < limit; count++) {
      assert.notEqual((await engine.request(method, target)).status, 429);
    }
    assertError(await engine.request(method, target), 429, "rate_limited", "请求过于频繁");
  }
  assert.equal((await engine.get("/")).status, 404);
});

test("a sidecar serves its one token holder without a rate limit", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  for (const [method, target, count] of [["POST", GENERATE, 300], ["GET", "/api/health", 700]]) {
    for (let sent = 0; sent < count; sent++) {
      const { status, body } = await engine.request(method, target);
      assert.notEqual(status, 429, `${method} ${target} number ${sent + 1}: ${body}`);
    }
  }
  const refused = await engine.get("/api/health", { authorization: "Bearer wrong" });
  assert.equal(refused.status, 401);
});

test("a refusal reaches a client that is still sending, or about to", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  const headers = { authorization: null, "content-type": "multipart/form-data; boundary=b" };
  const eager = engine.open("POST", GENERATE, headers).end(Buffer.alloc(30 << 20));
  // The engine may stop taking the body once it has answered.
  eager.on("error", () => {});
  assert.equal((await collect((await once(eager, "response"))[0])).status, 401);

  const polite = engine.open("POST", GENERATE, { ...headers, expect: "100-continue" });
  polite.on("continue", () => assert.fail("the body was asked for"));
  assert.equal((await collect((await once(polite, "response"))[0])).status, 401);
  polite.destroy();
});

test("answers alike but for their headers keep their own heads on one connection", async (t) => {
  const engine = await startEngine(t, SIDECAR);
  const origin = `http://localhost:${new URL(engine.base).port}`;
  const health = { method: "GET", target: "/api/health" };
  const replies = await pipeline(engine, [
    health, { ...health, headers: { origin } }, health, { ...health, headers: { connection: "close" } },
  ]);
  assert.deepEqual(replies.map(({ status, body }) => [status, body.toString()]),
    Array(4).fill([200, replies[0].body.toString()]));
  assert.deepEqual(replies.map(({ headers }) => headers["access-control-allow-origin"]),
    [undefined, origin, undefined, undefined]);
  assert.deepEqual(replies.map(({ headers }) => headers.connection), [undefined, undefined, undefined, "close"]);
});

test("odd requests get the HTTP layer's own answers", async (t) => {
  const engine = await startEngine(t);
  const unknown = await engine.get("/api/health/");
  assert.deepEqual([unknown.status, unknown.headers["content-type"]], [404, undefined]);
  assert.equal((await engine.request("POST", "/api/health")).status, 405);
  assert.equal((await engine.get(`${GENERATE}/task/%ff`)).status, 400);
  assert.equal((await engine.get(`${GENERATE}/ws/unknown`)).status, 400);
  assert.match(await exchangeRaw(engine, "nonsense\r\n\r\n"), /^HTTP\/1.1 400 /);

  const pipelined = "HEAD /api/health HTTP/1.1\r\n\r\nGET /api/health?a=b HTTP/1.1\r\n\r\n";
  assert.match(await exchangeRaw(engine, pipelined), /^HTTP[^{]*\r\n\r\nHTTP[^{]*\{.*"ok"\}$/);

  const cutOff = `POST ${GENERATE} HTTP/1.1\r\ncontent-length: 99\r\n` +
    "content-type: application/x-www-form-urlencoded\r\n\r\ntext=a";
  assert.match(await exchangeRaw(engine, cutOff), /^HTTP\/1.1 400 .*"invalid_upload"/s);
});

/** The status and the JSON body of what the engine answers to these bytes, without waiting for more. */
async function refusalOf(engine, bytes) {
  const { hostname, port } = new URL(engine.base);
  const socket = net.connect(port, hostname);
  socket.write(bytes);
  const answer = await readText(socket);
  const [, status] = answer.match(/^HTTP\/1.1 (\d+) /);
  return { status: Number(status), json: JSON.parse(answer.slice(answer.indexOf("\r\n\r\n") + 4)) };
}

test("every refusal of the HTTP layer comes at once, as an error in JSON", async (t) => {
  const engine = await startEngine(t);
  const host = `host: ${new URL(engine.base).host}\r\n`;
  const post = `POST ${GENERATE} HTTP/1.1\r\n${host}content-type: multipart/form-data; boundary=b\r\n`;
  const cases = [
    [`GET /api/health HTTP/1.1\r\n${host}x: ${"a".repeat(70000)}\r\n\r\n`, 431, "header_limit"],
    [`${post}content-length: 1\r\ncontent-length: 2\r\n\r\n`, 400, "invalid_request"],
    [`${post}content-length: 5\r\ntransfer-encoding: chunked\r\n\r\n`, 400, "invalid_request"],
    [`GET /api/health HTTP/1.1\n${host.trim()}\n\n`, 400, "invalid_request"],
    [`GET /api/health HTTP/1.1\r\n${host}x: a\0b\r\n\r\n`, 400, "invalid_request"],
    ["GET /api/health\r\n\r\n", 400, "invalid_request"],
    // Over the body limit, refused on the header alone while the client waits to send.
    [`${post}content-length: 9223372036854775807\r\n\r\n`, 400, "invalid_upload"],
  ];
  for (const [bytes, status, code] of cases) {
    const refused = await refusalOf(engine, bytes);
    assert.deepEqual([refused.status, refused.json.error_code, refused.json.status],
      [status, code, "error"], bytes.slice(0, 80));
  }
});

test("a web directory is served, and nothing beside it", async (t) => {
  const root = tempDir({
    "secret.txt": "secret",
    "web/index.html": "home",
    "web/app 1.js": "script",
    "web/docs/index.html": "docs",
    "web/empty.bin": "",
    // As long as one read of a file, and a byte longer.
    "web/block.bin": "b".repeat(256 * 1024),
    "web/longer.bin": "b".repeat(256 * 1024) + "!",
  });
  const engine = await startEngine(t, { HANDWRITING_WEB_DIR: path.join(root, "web") });
  const cases = [
    ["/", 200, "home", "text/html"],
    ["/app%201.js?v=2", 200, "script", "text/javascript"],
    ["/docs", 200, "docs", "text/html"],
    ["/empty.bin", 200, "", "application/octet-stream"],
    ["/apiary/of/the/page", 200, "home", "text/html"],
    [`/${root}/secret.txt`, 200, "home", "text/html"],
    ["/../secret.txt", 404, "", undefined],
    ["/docs/%2e%2e%2F%2e%2e%2fsecret.txt", 404, "", undefined],
    ["/index.html%00", 404, "", undefined],
    ["/api/unknown", 404, "", undefined],
  ];
  for (const [target, ...expected] of cases) {
    const { status, body, headers } = await engine.get(target);
    assert.deepEqual([status, body.toString(), headers["content-type"]], expected, target);
  }
  // One behind the other on a connection: each file ends with one final chunk, where it ends.
  const files = ["/block.bin", "/longer.bin", "/empty.bin", "/"];
  const replies = await pipeline(engine, files.map((target) => ({ method: "GET", target })));
  assert.deepEqual(replies.map(({ body }) => body.length), [262144, 262145, 0, 4]);
  assert.equal(replies[1].body.toString().slice(-2), "b!");
});

test("every reply is whole, however it is asked for and framed", async (t) => {
  const engine = await startEngine(t);
  // A page of several megabytes: its download takes many reads of the file.
  const id = await engine.submit({ ...QUICK, text: "永".repeat(400), width: 2000, height: 2800 });
  assert.equal((await engine.finished(id)).task_status, "completed");
  const page = (await engine.result(id)).body;
  assert.ok(page.length > 1 << 20, `${page.length} bytes`);
  const healthy = (await engine.get("/api/health")).body.toString();

  const text = "永和 Talvine\n".repeat(6000); // Longer than one read of the socket.
  const { headers: form, body: upload } = await multipart({ file: new File([text], "long.txt") });
  const health = { method: "GET", target: "/api/health" };
  const result = { method: "GET", target: taskPath(id, "/result") };
  const read = { method: "POST", target: "/api/textfileprocess", headers: form, body: upload };
  const readChunked = { ...read, headers: { ...form, "transfer-encoding": "chunked" } };

  const cases = [
    ["pipelined, a long upload between downloads", [result, read, { ...health, method: "HEAD" }, health]],
    ["a chunked upload in small and in large pieces", [
      { ...readChunked, body: chunked(upload, 1000) }, { ...readChunked, body: chunked(upload, 200000) }]],
    ["HTTP/1.0, answered and closed", [{ ...result, version: "1.0" }, health]],
    ["a HEAD of a download, and the download after it", [{ ...result, method: "HEAD" }, result]],
  ];
  const expected = (request) => {
    if (request.method === "HEAD") return "";
    if (request.target === result.target) return page.toString("base64");
    if (request.target === health.target) return healthy;
    return JSON.stringify(text);
  };
  for (const [name, requests] of cases) {
    const replies = await pipeline(engine, requests);
    const answered = requests.findIndex((request) => request.version === "1.0") + 1 || requests.length;
    assert.equal(replies.length, answered, name);
    replies.forEach((reply, n) => {
      assert.equal(reply.status, 200, `${name}, reply ${n + 1}: ${reply.body.subarray(0, 200)}`);
      assert.equal(reply.version, `HTTP/${requests[n].version ?? "1.1"}`, name);
      const body = requests[n].target === result.target ? reply.body.toString("base64")
        : requests[n].target === read.target ? JSON.stringify(JSON.parse(reply.body).text)
        : reply.body.toString();
      assert.ok(body === expected(requests[n]), `${name}, reply ${n + 1}: ${body.length} characters`);
    });
  }

  // A client that asks before it sends is asked for its body, once.
  const replies = await pipeline(engine, [{ ...read, headers: { ...form, expect: "100-continue" } }]);
  assert.deepEqual(replies.map((reply) => reply.status), [100, 200]);
});

// Starts the staged talvine-engine and talks to it with Node's HTTP client and the `ws` package.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { text as readText, buffer as readBuffer } from "node:stream/consumers";

const WebSocket = createRequire(import.meta.url)("ws");

export const BACKEND_DIR = path.join(process.env.TALVINE_STAGE_DIR, "backend");
export const TOKEN = "0123456789abcdef0123456789abcdef";
export const SIDECAR = { HANDWRITING_DESKTOP_SIDECAR: "1", HANDWRITING_ACCESS_TOKEN: TOKEN };
export const GENERATE = "/api/generate_handwriting";
export const taskPath = (id, action = "") => `${GENERATE}/task/${id}${action}`;

/** Small pages that render in milliseconds. */
export const QUICK = { text: "你好 Talvine", width: 400, height: 300, font_size: 40, line_spacing: 60 };
/** Nearly as many blurred pages as a task may have: it outlasts any test that looks at it. */
export const ENDLESS = {
  text: "永".repeat(80000), width: 3000, height: 4000, preview: false, export_blur_px: 2,
};

const READY = "HANDWRITING_READY ";

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "talvine-e2e-"));
const children = [];
process.on("exit", () => {
  children.forEach((child) => child.kill("SIGKILL"));
  fs.rmSync(scratch, { recursive: true, force: true });
});

/** A fresh directory with the given files in it. */
export function tempDir(files = {}) {
  const dir = fs.mkdtempSync(path.join(scratch, "dir-"));
  for (const [name, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), content);
  }
  return dir;
}

/**
 * The whole environment is `settings`, over a free port and a fresh data directory. `descriptors`
 * gives the soft and hard limits on open descriptors, as "soft:hard".
 */
function launch(settings, descriptors) {
  const env = { HANDWRITING_LISTEN_ADDR: "127.0.0.1:0", HANDWRITING_DATA_DIR: tempDir(), ...settings };
  const program = path.join(BACKEND_DIR, "talvine-engine");
  // prlimit runs the program in its own place, so that the engine keeps its process id.
  const [command, args] = descriptors
    ? ["prlimit", [`--nofile=${descriptors}`, "--", program]]
    : [program, []];
  const child = spawn(command, args, { env, cwd: scratch });
  children.push(child);
  const exit = once(child, "exit").then(([code, signal]) => code ?? signal);
  return { env, child, exit, stderr: readText(child.stderr) };
}

/** What an engine that is expected not to start leaves behind. */
export async function failedStart(settings) {
  const { child, exit, stderr } = launch(settings);
  const lines = createInterface(child.stdout);
  lines.on("line", (line) => line.startsWith(READY) && child.kill("SIGKILL"));
  return { status: await exit, stderr: await stderr };
}

/**
 * Starts an engine that is killed when the test `t` ends. Anything on its standard error, such as a
 * sanitizer's report, fails the test. `descriptors` is as for `launch`.
 */
export async function startEngine(t, settings = {}, { descriptors } = {}) {
  const { env, child, exit, stderr } = launch(settings, descriptors);
  t.after(async () => {
    child.kill("SIGKILL");
    assert.equal(await stderr, "");
  });
  const base = await new Promise((resolve, reject) => {
    createInterface(child.stdout).on("line", (line) => {
      if (line.startsWith(READY)) resolve(JSON.parse(line.slice(READY.length)).base);
    });
    stderr.then((message) => reject(new Error(`the engine did not start: ${message}`)));
  });
  return Object.assign(new Engine(), { env, child, exit, base });
}

/** A multipart body. A Buffer becomes a file, and a `File` keeps its name. */
export async function multipart(items) {
  const form = new FormData();
  for (const [name, value] of Object.entries(items)) {
    form.append(name, Buffer.isBuffer(value) ? new Blob([value]) : value);
  }
  const encoded = new Response(form);
  return {
    headers: { "content-type": encoded.headers.get("content-type") },
    body: Buffer.from(await encoded.arrayBuffer()),
  };
}

/**
 * The replies in `bytes`, read as a client reads them: by their length, their chunks, or to the end
 * of the connection, each with the bytes it came in. `methods` are those of the requests, in order,
 * since a reply to HEAD has no body whatever its head says.
 */
function repliesOf(bytes, methods) {
  const replies = [];
  let at = 0;
  const line = () => {
    const end = bytes.indexOf("\r\n", at);
    const text = bytes.subarray(at, end).toString("latin1");
    at = end + 2;
    return text;
  };
  for (const method of methods) {
    if (at >= bytes.length) break;
    const start = at;
    let [version, status] = line().split(" ");
    const headers = {};
    for (let field = line(); field !== ""; field = line()) {
      const colon = field.indexOf(":");
      headers[field.slice(0, colon).toLowerCase()] = field.slice(colon + 1).trim();
    }
    if (status === "100") {
      replies.push({ version, status: 100, headers, body: Buffer.alloc(0), raw: bytes.subarray(start, at) });
      methods.unshift(method); // The final reply to the same request follows.
      continue;
    }
    let body;
    if (method === "HEAD" || status === "204") {
      body = Buffer.alloc(0);
    } else if (headers["content-length"] !== undefined) {
      body = bytes.subarray(at, (at += Number(headers["content-length"])));
    } else if (headers["transfer-encoding"] === "chunked") {
      const chunks = [];
      for (let size = parseInt(line(), 16); size > 0; size = parseInt(line(), 16)) {
        chunks.push(bytes.subarray(at, at + size));
        at += size + 2;
      }
      line();
      body = Buffer.concat(chunks);
    } else {
      body = bytes.subarray(at);
      at = bytes.length;
    }
    replies.push({ version, status: Number(status), headers, body, raw: bytes.subarray(start, at) });
  }
  assert.equal(at, bytes.length, "bytes after the last reply");
  return replies;
}

/** Sends the requests in one write, ends the connection's sending side, and reads every reply. */
export async function pipeline(engine, requests) {
  const { hostname, port } = new URL(engine.base);
  const socket = net.connect(port, hostname);
  const received = [];
  socket.on("data", (data) => received.push(data));
  // What is written at once, and the pauses between: a body sent `bodyAfterMs` after its head.
  const writes = [[]];
  for (const { method, target, version = "1.1", headers = {}, body, bodyAfterMs } of requests) {
    const fields = { host: `${hostname}:${port}`, ...engine.credentials, ...headers };
    if (body !== undefined && fields["transfer-encoding"] === undefined) fields["content-length"] = body.length;
    const head = `${method} ${target} HTTP/${version}\r\n` +
      Object.entries(fields).map(([name, value]) => `${name}: ${value}\r\n`).join("") + "\r\n";
    writes.at(-1).push(Buffer.from(head, "latin1"));
    if (bodyAfterMs !== undefined) writes.push(bodyAfterMs, []);
    writes.at(-1).push(body ?? Buffer.alloc(0));
  }
  for (const write of writes) {
    if (typeof write === "number") await new Promise((resolve) => setTimeout(resolve, write));
    else socket.write(Buffer.concat(write));
  }
  socket.end();
  await once(socket, "close");
  return repliesOf(Buffer.concat(received), requests.map((request) => request.method));
}

/** A body as the chunked coding frames it, in pieces of the given size. */
export function chunked(body, piece) {
  const framed = [];
  for (let at = 0; at < body.length; at += piece) {
    const chunk = body.subarray(at, at + piece);
    framed.push(Buffer.from(`${chunk.length.toString(16)}\r\n`), chunk, Buffer.from("\r\n"));
  }
  return Buffer.concat([...framed, Buffer.from("0\r\n\r\n")]);
}

export function assertError(reply, status, code, message) {
  assert.deepEqual([reply.status, reply.json?.error_code], [status, code], reply.body.toString());
  if (message !== undefined) assert.equal(reply.json.message, message);
}

/** Reads a response to its end. */
export async function collect(response) {
  const body = await readBuffer(response);
  const isJson = response.headers["content-type"] === "application/json" && body.length > 0;
  const { statusCode: status, headers } = response;
  return { status, headers, body, json: isJson ? JSON.parse(body) : undefined };
}

class Engine {
  get credentials() {
    const token = this.env.HANDWRITING_ACCESS_TOKEN;
    return token ? { authorization: `Bearer ${token}` } : {};
  }

  resultFiles() {
    return fs.readdirSync(path.join(this.env.HANDWRITING_DATA_DIR, "results")).sort();
  }

  /** An unfinished request. The path is sent as written; a header set to null is left out. */
  open(method, target, headers = {}) {
    const sent = Object.entries({ ...this.credentials, ...headers }).filter(([, v]) => v !== null);
    return http.request(this.base, { method, path: target, headers: Object.fromEntries(sent) });
  }

  async request(method, target, { headers, body } = {}) {
    const [response] = await once(this.open(method, target, headers).end(body), "response");
    return collect(response);
  }

  get(target, headers) {
    return this.request("GET", target, { headers });
  }

  async postForm(target, items, extraHeaders) {
    const { headers, body } = await multipart(items);
    return this.request("POST", target, { headers: { ...headers, ...extraHeaders }, body });
  }

  postJson(target, body, type = "application/json") {
    return this.request("POST", target, { headers: { "content-type": type }, body });
  }

  /** The id of the accepted task. */
  async submit(items) {
    const reply = await this.postForm(GENERATE, items);
    assert.equal(reply.status, 200, reply.body.toString());
    return reply.json.task_id;
  }

  async status(id) {
    return (await this.get(taskPath(id))).json;
  }

  cancel(id) {
    return this.request("POST", taskPath(id, "/cancel"));
  }

  result(id) {
    return this.get(taskPath(id, "/result"));
  }

  /** The task's WebSocket. `closed` resolves to the close code and every status received. */
  follow(id, headers) {
    const socket = new WebSocket(`${this.base}${GENERATE}/ws/${id}`, {
      headers: { ...this.credentials, ...headers },
    });
    const statuses = [];
    socket.on("message", (data) => statuses.push(JSON.parse(data)));
    const closed = once(socket, "close").then(([code]) => ({ code, statuses }));
    return { socket, closed };
  }

  /** The task's last status. */
  async finished(id) {
    return (await this.follow(id).closed).statuses.at(-1);
  }

  /** Waits until the task has written a page. */
  async rendering(id) {
    const { socket } = this.follow(id);
    await new Promise((resolve, reject) => {
      socket.on("message", (data) => JSON.parse(data).pages_completed > 0 && resolve());
      socket.on("close", () => reject(new Error("the task ended without a page")));
    });
    socket.terminate();
  }

  /** Submits a form and downloads its result. */
  async render(items) {
    const id = await this.submit(items);
    const status = await this.finished(id);
    assert.equal(status.task_status, "completed", status.task_message);
    return this.result(id);
  }
}

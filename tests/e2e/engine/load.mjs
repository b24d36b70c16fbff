// Loads for an engine under test: many clients, slow clients and unfinished uploads, each from
// loopback addresses of its own, so that the rate limits count them apart.

import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { GENERATE, QUICK, collect, multipart, taskPath } from "./engine.mjs";

/** The n-th loopback address after 127.0.0.1: 127.0.1.0, 127.0.1.1 and so on. */
export const loopback = (n) => `127.${1 + (n >> 16)}.${(n >> 8) & 255}.${n & 255}`;

/** The engine's thread count and resident memory in MiB. */
export function usage(engine) {
  const status = fs.readFileSync(`/proc/${engine.child.pid}/status`, "utf8");
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, "m"))[1]);
  return { threads: field("Threads"), rssMiB: Math.round(field("VmRSS") / 1024) };
}

/**
 * Samples `usage` every 100 ms until `stop` is called, or the engine ends; the result holds the
 * peaks. A test that fails before it calls `stop` leaves no sampling behind to keep the file open.
 */
export function watchUsage(engine) {
  const peak = { threads: 0, rssMiB: 0 };
  const take = () => {
    const now = usage(engine);
    peak.threads = Math.max(peak.threads, now.threads);
    peak.rssMiB = Math.max(peak.rssMiB, now.rssMiB);
  };
  take();
  const timer = setInterval(() => {
    try {
      take();
    } catch {
      clearInterval(timer);  // The engine has ended.
    }
  }, 100).unref();
  return () => {
    clearInterval(timer);
    take();
    return peak;
  };
}

/** Whether the engine was built with a sanitizer, which has threads and memory of its own. */
export function isSanitized(engine) {
  return /lib[at]san/.test(fs.readFileSync(`/proc/${engine.child.pid}/maps`, "utf8"));
}

/** Waits up to `seconds` for the thread count to fall to `count`; the count it reached. */
export async function settleThreads(engine, count, seconds) {
  for (let waited = 0; usage(engine).threads > count && waited < seconds * 10; waited++) {
    await sleep(100);
  }
  return usage(engine).threads;
}

function send(engine, method, target, { headers = {}, body, from } = {}) {
  const request = http.request(engine.base, {
    method, path: target, headers: { ...engine.credentials, ...headers }, localAddress: from,
    agent: false,
  });
  return new Promise((resolve, reject) => {
    request.on("response", (response) => collect(response).then(resolve, reject));
    request.on("error", reject);
    request.end(body);
  });
}

/** How long each thread of the engine has waited for a processor so far, in ms. */
function processorWaits(engine) {
  const threads = `/proc/${engine.child.pid}/task`;
  const waits = new Map();
  for (const thread of fs.existsSync(threads) ? fs.readdirSync(threads) : []) {
    try {
      const [, waited] = fs.readFileSync(path.join(threads, thread, "schedstat"), "utf8").split(" ");
      waits.set(thread, Number(waited) / 1e6);
    } catch {
      // The thread has ended.
    }
  }
  return waits;
}

/**
 * Resolves as `promise` does, or fails once it has been kept waiting `seconds` of the time in
 * which both this process and the engine could run. Time in which this process's timers came late,
 * or in which a thread of the engine waited for a processor, was the machine's and is not counted.
 */
export function answeredWithin(engine, seconds, promise, what) {
  const tickMs = 50;
  return new Promise((resolve, reject) => {
    let waitedMs = 0;
    let last = performance.now();
    let waits = processorWaits(engine);
    const timer = setInterval(() => {
      const now = performance.now();
      const latest = processorWaits(engine);
      let engineKept = 0;
      for (const [thread, waited] of latest) {
        engineKept = Math.max(engineKept, waited - (waits.get(thread) ?? waited));
      }
      // A tick that came late counts only its own length: this process could not run either.
      waitedMs += Math.max(0, Math.min(tickMs, now - last - engineKept));
      [last, waits] = [now, latest];
      if (waitedMs >= seconds * 1000) {
        clearInterval(timer);
        reject(new Error(`${what} took more than ${seconds} s of the time the engine had`));
      }
    }, tickMs);
    promise.then(resolve, reject).finally(() => clearInterval(timer));
  });
}

/**
 * `clients` clients that each submit quick tasks, poll them every `pollMs` and download their
 * results, for `seconds`. Resolves to the number of tasks completed.
 */
export async function submitAndPoll(engine, { clients, seconds, pollMs = 200 }) {
  const form = await multipart(QUICK);
  const end = Date.now() + seconds * 1000;
  let completed = 0;
  const client = async (n) => {
    const from = loopback(n);
    while (Date.now() < end) {
      const accepted = await send(engine, "POST", GENERATE, { ...form, from });
      if (accepted.status !== 200) throw new Error(`submission refused: ${accepted.body}`);
      const id = accepted.json.task_id;
      for (;;) {
        await sleep(pollMs);
        const status = (await send(engine, "GET", taskPath(id), { from })).json;
        if (status.task_status === "completed") break;
        if (!["pending", "processing"].includes(status.task_status)) {
          throw new Error(`task ${status.task_status}: ${status.task_message}`);
        }
      }
      const result = await send(engine, "GET", taskPath(id, "/result"), { from });
      if (result.status !== 200) throw new Error(`download refused: ${result.status}`);
      completed++;
    }
  };
  await Promise.all(Array.from({ length: clients }, (_, n) => client(n)));
  return completed;
}

/**
 * A connection from the n-th of a range of addresses, and what it receives. One that `goesOn` keeps
 * sending after the engine has stopped.
 */
async function connect(port, n, { goesOn = false } = {}) {
  // At most 64 from one address, well under the 200 uploads it may make.
  const socket = net.connect({
    port, host: "127.0.0.1", localAddress: loopback(1000 + (n >> 6)), allowHalfOpen: goesOn,
  });
  socket.on("error", () => {});
  const received = [];
  socket.on("data", (data) => received.push(data));
  await new Promise((resolve) => socket.once("connect", resolve));
  return { socket, received };
}

/**
 * Opens `count` connections that each send the start of a request's head and never its end.
 * Resolves to the sockets; `closed` counts those that the engine has dropped.
 */
export async function openHeads(engine, count) {
  const { port } = new URL(engine.base);
  const sockets = [];
  let closed = 0;
  for (let n = 0; n < count; n++) {
    const { socket } = await connect(port, n);
    socket.on("close", () => closed++);
    socket.write(`GET /api/health HTTP/1.1\r\nhost: 127.0.0.1:${port}\r\n`);
    sockets.push(socket);
  }
  return {
    sockets,
    closed: () => closed,
    close: () => sockets.forEach((socket) => socket.destroy()),
  };
}

/**
 * Opens `count` connections to POST `target` that each announce `length` bytes of multipart body
 * and send `first` bytes of it at once; `trickle` sends one more byte on each every that many ms.
 * `close` ends them all; `answers` lists what each was answered, as far as it was.
 */
export async function openUploads(engine, { count, length, first = 0, trickle, target = GENERATE }) {
  const { port } = new URL(engine.base);
  const head = (bytes) =>
    `POST ${target} HTTP/1.1\r\nhost: 127.0.0.1:${port}\r\n` +
    Object.entries(engine.credentials).map(([name, value]) => `${name}: ${value}\r\n`).join("") +
    `content-type: multipart/form-data; boundary=b\r\ncontent-length: ${bytes}\r\n\r\n`;
  const prefix = Buffer.from('--b\r\ncontent-disposition: form-data; name="file"; filename="f"\r\n\r\n');
  const sockets = [];
  const answers = [];
  for (let n = 0; n < count; n++) {
    const { socket, received } = await connect(port, n);
    answers.push(received);
    socket.write(head(length));
    socket.write(prefix.subarray(0, Math.min(first, prefix.length)));
    if (first > prefix.length) socket.write(Buffer.alloc(first - prefix.length, "x"));
    sockets.push(socket);
  }
  let sent = first;
  const timer = trickle && setInterval(() => {
    const byte = sent < prefix.length ? prefix.subarray(sent, sent + 1) : Buffer.from("x");
    sent++;
    sockets.forEach((socket) => socket.writable && socket.write(byte));
  }, trickle);
  return {
    sockets,
    answers: () => answers.map((chunks) => Buffer.concat(chunks).toString()),
    /** Waits up to `seconds` until `count` of them have had an answer. */
    async answered(count, seconds) {
      for (let waited = 0; waited < seconds * 10; waited++) {
        if (answers.filter((chunks) => chunks.length > 0).length >= count) return;
        await sleep(100);
      }
    },
    close: () => {
      clearInterval(timer);
      sockets.forEach((socket) => socket.destroy());
    },
  };
}

/** A request on a connection of its own, as a client without a pool of connections makes it. */
export function fresh(engine, target) {
  return send(engine, "GET", target);
}

/** Resolves once the socket has handed what it holds to the system, or has closed. */
function drained(socket) {
  return new Promise((resolve) => {
    const done = () => {
      socket.off("drain", done);
      socket.off("close", done);
      resolve();
    };
    socket.on("drain", done);
    socket.on("close", done);
  });
}

/** Hands `bytes` more to the system, a MiB at a time; false once the engine has hung up. */
async function pour(socket, bytes) {
  const block = Buffer.alloc(1 << 20, "x");
  for (let left = bytes; left > 0 && socket.writable; left -= block.length) {
    const piece = left < block.length ? block.subarray(0, left) : block;
    if (!socket.write(piece)) await drained(socket);
  }
  return socket.writable;
}

/**
 * Opens `count` uploads to POST `target` one after another, each announcing `length` bytes of
 * multipart body and sending `quick` of them at once before the next opens; then each sends a byte
 * every `trickle` ms while the engine reads. `close` ends them all.
 */
export async function pourUploads(engine, { count, length, quick, trickle, target = GENERATE }) {
  const { port } = new URL(engine.base);
  const sockets = [];
  for (let n = 0; n < count; n++) {
    const { socket } = await connect(port, n, { goesOn: true });
    socket.write(`POST ${target} HTTP/1.1\r\nhost: 127.0.0.1:${port}\r\n` +
      `content-type: multipart/form-data; boundary=b\r\ncontent-length: ${length}\r\n\r\n` +
      '--b\r\ncontent-disposition: form-data; name="file"; filename="f"\r\n\r\n');
    await pour(socket, quick);
    sockets.push(socket);
  }
  const timer = setInterval(() => {
    sockets.forEach((socket) => socket.writable && socket.write("x"));
  }, trickle);
  return {
    close: () => {
      clearInterval(timer);
      sockets.forEach((socket) => socket.destroy());
    },
  };
}

/**
 * Every `everyMs`, opens `count` connections that POST with an origin that the engine refuses at
 * once, and keep sending their bodies a KiB every 100 ms for as long as the engine reads them.
 */
export function refusedSenders(engine, { count, everyMs }) {
  const { port } = new URL(engine.base);
  const sockets = new Set();
  const round = async () => {
    for (let n = 0; n < count; n++) {
      const { socket } = await connect(port, n, { goesOn: true });
      sockets.add(socket);
      socket.on("close", () => sockets.delete(socket));
      socket.write(`POST ${GENERATE} HTTP/1.1\r\nhost: 127.0.0.1:${port}\r\n` +
        `origin: http://elsewhere.example\r\ncontent-type: multipart/form-data; boundary=b\r\n` +
        `content-length: ${1 << 30}\r\n\r\n`);
    }
  };
  const rounds = [round()];
  const opener = setInterval(() => rounds.push(round()), everyMs);
  const kib = Buffer.alloc(1024, "x");
  const sender = setInterval(() => {
    sockets.forEach((socket) => socket.writable && socket.write(kib));
  }, 100);
  return {
    started: () => rounds[0],
    close: async () => {
      clearInterval(opener);
      clearInterval(sender);
      await Promise.allSettled(rounds);
      sockets.forEach((socket) => socket.destroy());
    },
  };
}

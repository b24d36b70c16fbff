// Starting, stopping and surviving a crash.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import test from "node:test";
import { setTimeout as sleep } from "node:timers/promises";

import {
  BACKEND_DIR, ENDLESS, GENERATE, QUICK, SIDECAR, TOKEN,
  assertError, collect, failedStart, multipart, startEngine, tempDir,
} from "./engine.mjs";

test("a bad configuration ends the start with its message", async (t) => {
  const record = (code, message) => `Error { code: "${code}", message: "${message}" }`;
  const invalid = record("invalid_config", "无效的服务配置");
  const exposed = '"非 loopback 监听必须配置至少 32 字节的 HANDWRITING_ACCESS_TOKEN"';
  const notAnOrigin = '"HANDWRITING_ALLOWED_ORIGINS 必须是无路径的 HTTP/HTTPS origin"';
  const noFonts = tempDir({ "upper.TTF": "", "folder.ttf/a.ttf": "" });
  fs.symlinkSync("upper.TTF", path.join(noFonts, "link.otf"));
  const cases = [
    [{ LISTEN_ADDR: "localhost:1" }, '"invalid socket address syntax"'],
    [{ LISTEN_ADDR: "0.0.0.0:0", ACCESS_TOKEN: TOKEN.slice(1) }, exposed],
    [{ LISTEN_ADDR: "[::ffff:127.0.0.1]:0" }, exposed],
    [
      { LISTEN_ADDR: new URL((await startEngine(t)).base).host },
      'Os { code: 98, message: "Address already in use (os error 98)" }',
    ],
    [
      { DESKTOP_SIDECAR: "1", ACCESS_TOKEN: "short" },
      '"桌面 sidecar 需要 loopback 地址和至少 32 字节的访问令牌"',
    ],
    [{ ALLOWED_ORIGINS: "http://a.example/", MAX_PAGES: "x" }, notAnOrigin],
    [{ ALLOWED_ORIGINS: "https://a.example:443" }, notAnOrigin],
    [{ ALLOWED_ORIGINS: "ftp://a.example" }, notAnOrigin],
    [{ ALLOWED_ORIGINS: "http://a.example," }, '"relative URL without a base"'],
    [{ MAX_PAGES: "18446744073709551616" }, '"HANDWRITING_MAX_PAGES 无效"'],
    [{ MAX_PIXELS: "", TASK_TTL_SECONDS: "soon" }, '"HANDWRITING_TASK_TTL_SECONDS 无效"'],
    [{ CONCURRENCY: "0" }, invalid],
    [{ CONCURRENCY: "9" }, invalid],
    [{ MAX_FILE_BYTES: "0" }, invalid],
    [{ TASK_TTL_SECONDS: "inf" }, invalid],
    [{ WEB_DIR: tempDir() }, record("invalid_config", "Web 目录必须包含 index.html")],
    [{ FONT_DIR: noFonts }, record("invalid_config", "未找到默认字体")],
    [{ FONT_DIR: "/no/such" }, record("storage_failed", "No such file or directory (os error 2)")],
    [{ DATA_DIR: "/dev/null/data" }, record("storage_failed", "Not a directory (os error 20)")],
  ];
  for (const [settings, message] of cases) {
    const env = Object.entries(settings).map(([name, value]) => [`HANDWRITING_${name}`, value]);
    assert.deepEqual(await failedStart(Object.fromEntries(env)), {
      status: 1,
      stderr: `Error: ${message}\n`,
    });
  }
});

test("the default data directory is one that only the user controls", async (t) => {
  const unset = { HANDWRITING_DATA_DIR: undefined };
  const HOME = tempDir();
  await startEngine(t, { ...unset, HOME });
  assert.ok(fs.existsSync(path.join(HOME, ".local/share/Talvine/engine/results")));

  const TMPDIR = tempDir();
  const fallback = path.join(TMPDIR, `talvine-engine-${process.geteuid()}`);
  await startEngine(t, { ...unset, TMPDIR });
  assert.equal(fs.statSync(fallback).mode & 0o777, 0o700);
  fs.chmodSync(fallback, 0o777);
  assert.equal((await failedStart({ ...unset, TMPDIR })).status, 1);
});

test("a stand-alone engine ignores its input and stops on a signal", async (t) => {
  for (const signal of ["SIGINT", "SIGTERM"]) {
    const engine = await startEngine(t);
    engine.child.stdin.end();
    await sleep(100);
    assert.equal((await engine.get("/api/health")).status, 200);
    engine.child.kill(signal);
    assert.equal(await engine.exit, 0);
  }
});

// The time limit is only just below the two minutes after which an idle connection is dropped anyway.
test("a sidecar ends with its input, held up by no task or connection", { timeout: 110000 }, async (t) => {
  const settings = { ...SIDECAR, HANDWRITING_CONCURRENCY: "1", HANDWRITING_DATA_DIR: tempDir() };
  const engine = await startEngine(t, settings);
  engine.child.stdin.write("ignored\n");
  const { hostname, port } = new URL(engine.base);
  await once(net.connect(port, hostname).resume(), "connect");
  const running = await engine.submit(ENDLESS);
  const waiting = await engine.submit(QUICK);
  const stream = engine.follow(running);
  await once(stream.socket, "message");

  // This submission is still open when the shutdown begins.
  const { headers, body } = await multipart(ENDLESS);
  const open = engine.open("POST", GENERATE, { ...headers, expect: "100-continue" });
  await once(open, "continue");
  engine.child.stdin.end();
  await stream.closed;
  const [response] = await once(open.end(body), "response");
  const late = (await collect(response)).json.task_id;
  assert.equal(await engine.exit, 0);

  const restarted = await startEngine(t, settings);
  assert.equal((await restarted.status(running)).task_status, "cancelled");
  for (const id of [waiting, late]) {
    const { task_status, task_message } = await restarted.status(id);
    assert.deepEqual([task_status, task_message], ["cancelled", "服务关闭，任务已取消"]);
  }
});

test("a sidecar whose input was never open ends at once", { timeout: 110000 }, async (t) => {
  const env = { ...SIDECAR, HANDWRITING_LISTEN_ADDR: "127.0.0.1:0", HANDWRITING_DATA_DIR: tempDir() };
  const program = path.join(BACKEND_DIR, "talvine-engine");
  const child = spawn("/bin/sh", ["-c", 'exec "$0" <&-', program], { env, stdio: "ignore" });
  t.after(() => child.kill("SIGKILL"));
  assert.deepEqual(await once(child, "exit"), [0, null]);
});

test("after a crash, finished results are served and the rest are marked", async (t) => {
  const settings = { HANDWRITING_CONCURRENCY: "1", HANDWRITING_DATA_DIR: tempDir() };
  const engine = await startEngine(t, settings);
  const done = await engine.submit({ ...QUICK, pdf_save: true });
  const cutOff = [await engine.submit(ENDLESS), await engine.submit(QUICK)];
  await engine.rendering(cutOff[0]);
  const document = (await engine.result(done)).body;
  // An ending that was answered is found again, however soon the crash follows it.
  const stopped = await engine.submit(QUICK);
  assert.equal((await engine.cancel(stopped)).json.task_status, "cancelled");
  engine.child.kill("SIGKILL");
  await engine.exit;
  assert.ok(engine.resultFiles().includes(`${cutOff[0]}.partial`));

  const restarted = await startEngine(t, settings);
  assert.deepEqual((await restarted.result(done)).body, document);
  assert.equal((await restarted.status(stopped)).task_status, "cancelled");
  for (const id of cutOff) {
    assert.equal((await restarted.status(id)).task_stage, "interrupted");
    assertError(await restarted.result(id), 500, "task_failed", "服务重启，任务已中断，请重新生成");
  }
  assert.deepEqual(restarted.resultFiles(), [`${done}.pdf`]);
});

/** Every entry under `dir` with its size and time of change. */
function snapshot(dir) {
  return fs.readdirSync(dir, { recursive: true }).sort().map((name) => {
    const { size, mtimeMs, ctimeMs } = fs.statSync(path.join(dir, name));
    return [name, size, mtimeMs, ctimeMs];
  });
}

test("a second engine on a busy data directory leaves it alone", async (t) => {
  const settings = { HANDWRITING_CONCURRENCY: "1", HANDWRITING_DATA_DIR: tempDir() };
  const engine = await startEngine(t, settings);
  const done = await engine.submit({ ...QUICK, pdf_save: true });
  assert.equal((await engine.finished(done)).task_status, "completed");
  const busy = { status: 1, stderr:
    `Error: Error { code: "storage_failed", message: "另一个引擎正在使用数据目录 ${settings.HANDWRITING_DATA_DIR}" }\n` };
  const before = snapshot(settings.HANDWRITING_DATA_DIR);
  assert.deepEqual(await failedStart(settings), busy);
  assert.deepEqual(snapshot(settings.HANDWRITING_DATA_DIR), before);

  const running = await engine.submit({ ...QUICK, text: "永".repeat(3000), width: 3000, height: 4000 });
  await engine.rendering(running);
  assert.deepEqual(await failedStart({ ...SIDECAR, ...settings }), busy);
  assert.equal((await engine.finished(running)).task_status, "completed");
  assert.equal((await engine.result(running)).status, 200);
  assert.equal((await engine.result(done)).status, 200);

  engine.child.kill("SIGKILL");
  await engine.exit;
  assert.equal((await (await startEngine(t, settings)).status(running)).task_status, "completed");
});

test("the log is coloured on a terminal only, and never with NO_COLOR", async (t) => {
  const program = path.join(BACKEND_DIR, "talvine-engine");
  /** What the engine writes up to its ready line, run as `command` and `args` around it. */
  const startLog = async (env, command, args) => {
    const settings = { HANDWRITING_LISTEN_ADDR: "127.0.0.1:0", HANDWRITING_DATA_DIR: tempDir() };
    const child = spawn(command, args, { env: { ...settings, ...env } });
    t.after(() => child.kill("SIGKILL"));
    let log = "";
    for await (const chunk of child.stdout) {
      log += chunk;
      if (log.includes("HANDWRITING_READY ")) break;
    }
    child.kill("SIGKILL");
    assert.match(log, /服务地址：http:\/\//);
    return log;
  };
  // `script` gives the engine a terminal, with its own output relayed through a pipe.
  const onTerminal = (env) => startLog({ TERM: "xterm", ...env }, "script", ["-qfc", program, "/dev/null"]);
  const colour = /\x1b\[/;
  assert.doesNotMatch(await startLog({ TERM: "xterm" }, program, []), colour, "to a pipe");
  assert.match(await onTerminal({}), colour, "to a terminal");
  assert.doesNotMatch(await onTerminal({ NO_COLOR: "1" }), colour, "to a terminal, with NO_COLOR");
});

import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { Installation, isRoot, readJson, sha256, stage, until } from "./installation.mjs";

const untouched = { active: "1.0.0", versions: ["1.0.0-1"], pending: false };
const release = (app, script, version = "1.1.0") =>
    app.pack(app.smallStage(version, `#!/bin/sh\n${script}`));

test("an installation updates to the staged tree, which reports healthy", async (t) => {
    const app = new Installation(t);
    await once(app.start(["offer"]), "exit");
    assert.deepEqual(app.runs, ["automatic"]);

    const archive = app.pack(stage);
    const { version, build_number, sha256: hash } = readJson(`${archive}.json`);
    assert.equal(hash, sha256(archive));

    await app.update(archive);
    await app.ended("talvine-updater");
    const versions = ["1.0.0-1", `${version}-${build_number}`];
    assert.deepEqual(app.state, { active: version, versions, pending: false });

    const [token] = fs.readdirSync(path.join(app.updates, "transactions"));
    const record = (name) => readJson(path.join(app.updates, "transactions", token, name));
    assert.equal(record("healthy.json").version, version);
    assert.deepEqual(app.processes("talvine_desk"), [`${record("healthy.json").gui_pid}`]);
    assert.deepEqual(app.processes("talvine-engine"), [`${record("started.json").sidecar.pid}`]);

    // Had the updater died just before its last step, the next start would keep the release.
    await app.stop();
    const transaction = path.join(app.updates, "transactions", token);
    fs.writeFileSync(app.marker, JSON.stringify({ token, transaction }));
    app.handOver();
    await once(app.start(), "exit");
    await until(() => app.processes("talvine-engine").length === 1);
    assert.deepEqual(app.state, { active: version, versions, pending: false });
});

test("a release that does not start is rolled back, and the user is told", async (t) => {
    const app = new Installation(t);
    await app.update(release(app, "exit 1"));
    await until(() => app.runs.length === 2);
    assert.deepEqual(app.runs, ["ready", "started after unhealthy_release"]);
    assert.deepEqual(app.state, untouched);
});

test("an updater killed during the trial is recovered at the next start", async (t) => {
    const app = new Installation(t);
    await app.update(release(app, "echo trial >> ~/runs; while sleep 1; do :; done"));
    await until(() => app.runs.includes("trial"));
    await app.stop("talvine-updater");
    await app.stop();
    assert.equal(app.state.active, "1.1.0");

    app.start();
    await until(() => app.runs.length === 4);
    assert.deepEqual(app.runs.slice(2), ["recovering", "started after interrupted"]);
    assert.deepEqual(app.state, untouched);
});

test("an update that is refused or called off changes nothing", async (t) => {
    const app = new Installation(t);
    const archive = release(app, "exit 0");
    const expect = async (outcome, file, options) => {
        await app.update(file, options);
        await app.ended("talvine-updater");
        assert.equal(app.runs.at(-1), outcome);
        assert.deepEqual(app.state, untouched, outcome);
    };

    await expect("ready", archive, { decision: "abort" });
    await expect("ready", archive, { decision: "retract" });
    await expect("archive_changed", archive, { hash: "0".repeat(64) });
    await expect("not_newer", release(app, "exit 0", "0.9.0"));

    const second = app.start(["wait"]);
    await until(() => app.processes("1.0.0-1/talvine_desk").length === 1);
    await expect("another_instance_running", archive);
    second.stdin.end();
    await once(second, "exit");

    const inside = "Talvine/versions/1.1.0-1";
    const entries = [
        ["unsafe_archive", `${inside}/../../escaped`, "REGTYPE"],
        ["unsafe_archive", `${app.home}/escaped`, "REGTYPE"],
        ["unsafe_archive", `${inside}/link`, "SYMTYPE"],
        ["unsafe_archive", `${inside}/link`, "LNKTYPE"],
        ["invalid_package", `${inside}/lonely`, "REGTYPE"],
    ];
    const writeArchive = `
import sys, tarfile
entry = tarfile.TarInfo(sys.argv[2])
entry.type, entry.linkname = getattr(tarfile, sys.argv[3]), "/etc/passwd"
with tarfile.open(sys.argv[1], "w:gz") as archive: archive.addfile(entry)`;
    for (const [outcome, name, type] of entries) {
        execFileSync("python3", ["-c", writeArchive, archive, name, type]);
        await expect(outcome, archive);
    }
});

test("root is offered the package only, and cannot update", { skip: !isRoot }, async (t) => {
    const app = new Installation(t, { uid: 0, gid: 0 });
    await once(app.start(["offer"]), "exit");
    await app.update(release(app, "exit 0"));
    assert.deepEqual(app.runs, ["manual", "elevated_process"]);
    assert.deepEqual(app.state, untouched);

    for (const option of ["--prepare", "--recover"]) {
        const updater = path.join(stage, "backend/talvine-updater");
        const { stderr } = spawnSync(updater, [option, app.updates, "0".repeat(64)]);
        assert.equal(`${stderr}`, "TALVINE_UPDATE_ERROR elevated_process\n");
    }
});

test("another user's pending marker is ignored", { skip: !isRoot }, async (t) => {
    const app = new Installation(t);
    const older = path.join(app.root, "versions/0.9.0-1");
    execFileSync("tar", ["-xf", release(app, "exit 0", "0.9.0"), "-C", app.home,
        path.relative(app.home, older)]);
    app.handOver();
    const forged = { token: "0", transaction: "/", previous_version: "0.9.0", previous_build_number: 1 };
    fs.writeFileSync(app.marker, JSON.stringify(forged));
    fs.chmodSync(app.marker, 0o644);

    await once(app.start(), "exit");
    assert.equal(app.state.active, "1.0.0");
    assert.deepEqual(app.runs, ["started"]);
});

test("the launcher starts the MCP server on request", async (t) => {
    const app = new Installation(t);
    await once(app.start(["--mcp", "--more"]), "exit");
    assert.deepEqual(app.runs, ["mcp --more"]);
});

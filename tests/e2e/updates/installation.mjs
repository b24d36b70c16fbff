// An installation of version 1.0.0 in a home of its own, whose runner is the stand-in.

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { once } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";

const checkout = fileURLToPath(new URL("../../..", import.meta.url));
export const stage = process.env.TALVINE_STAGE_DIR ?? path.join(checkout, "build/stage");

// Root may not update, so under root the programs run as "nobody". That user may be unable to enter
// the checkout or root's own temporary directory, so all that it needs is copied to /tmp.
export const isRoot = process.getuid() === 0;
const nobody = { uid: 65534, gid: 65534 };
const temporary = isRoot ? "/tmp" : os.tmpdir();

export const readJson = (file) => JSON.parse(fs.readFileSync(file));
export const sha256 = (file) => createHash("sha256").update(fs.readFileSync(file)).digest("hex");

export async function until(condition) {
    for (const deadline = Date.now() + 100_000; !condition(); await sleep(20)) {
        assert.ok(Date.now() < deadline, `never happened: ${condition}`);
    }
}

function write(file, content) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content, { mode: 0o755 });
}

function kill(pid) {
    try {
        process.kill(Number(pid), "SIGKILL");
    } catch {
        // It has ended with its parent.
    }
}

export class Installation {
    constructor(t, user = isRoot ? nobody : {}) {
        this.user = user;
        this.home = fs.realpathSync(fs.mkdtempSync(path.join(temporary, "talvine-update-")));
        this.root = path.join(this.home, "Talvine");
        const key = createHash("sha256").update(this.root).digest("hex").slice(0, 20);
        this.marker = path.join(this.home, `.talvine-pending-${key}.json`);
        this.updates = path.join(this.home, ".local/share/Talvine/desk/updates");
        t.after(async () => {
            await this.stop();
            fs.rmSync(this.home, { recursive: true, force: true });
        });
        const standIn = fs.readFileSync(path.join(stage, "../bin/stand_in_runner"));
        execFileSync("tar", ["-xf", this.pack(this.smallStage("1.0.0", standIn)), "-C", this.home]);
        this.handOver();
    }

    /** A staged tree with the real launcher and updater, and `runner` for a runner. */
    smallStage(version, runner) {
        const tree = fs.mkdtempSync(path.join(this.home, "stage-"));
        const build = { ...readJson(path.join(stage, "data/version.json")), version, build_number: 1 };
        write(path.join(tree, "data/version.json"), JSON.stringify(build));
        write(path.join(tree, "talvine_desk"), runner);
        for (const name of ["data/app.so", "backend/talvine-engine", "backend/talvine-pdf"]) {
            write(path.join(tree, name), "");
        }
        write(path.join(tree, "backend/talvine-mcp"), '#!/bin/sh\necho "mcp $*" >> ~/runs');
        for (const name of ["backend/talvine-launcher", "backend/talvine-updater"]) {
            fs.copyFileSync(path.join(stage, name), path.join(tree, name));
        }
        return tree;
    }

    /** Packs a staged tree as a download, and returns the archive's path. */
    pack(tree) {
        const options = ["--stage", tree, "--output", path.join(this.updates, "download-test")];
        return `${execFileSync(path.join(checkout, "scripts/package"), options)}`.split("\n")[0];
    }

    /** Makes everything in the home the user's own. */
    handOver() {
        const { uid, gid } = this.user;
        if (uid) execFileSync("chown", ["-hR", `${uid}:${gid}`, this.home]);
    }

    /** Starts the launcher. */
    start(args = [], environment = {}) {
        const env = { HOME: this.home, LANG: "C.UTF-8", QT_QPA_PLATFORM: "offscreen", ...environment };
        return spawn(path.join(this.root, "talvine_desk"), args, { ...this.user, env, cwd: "/" });
    }

    async update(archive, { decision = "arm", hash = sha256(archive) } = {}) {
        const { version, build_number } = readJson(`${archive}.json`);
        const args = [decision, archive, version, `${build_number}`];
        this.handOver();
        await once(this.start(args, { ARCHIVE_SHA256: hash }), "exit");
    }

    get runs() {
        const file = path.join(this.home, "runs");
        return fs.existsSync(file) ? fs.readFileSync(file, "utf8").trimEnd().split("\n") : [];
    }

    get state() {
        return {
            active: readJson(path.join(this.root, "active.json")).version,
            versions: fs.readdirSync(path.join(this.root, "versions")),
            pending: fs.existsSync(this.marker),
        };
    }

    /**
     * The ids of the processes whose program or script lies in this home and is so named. Of another
     * user's process, root in a container may read little but the command line.
     */
    processes(name = "") {
        return fs.readdirSync("/proc").filter((pid) => {
            try {
                const [first, second] = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
                const program = first === "/bin/sh" ? second : first;
                return program.startsWith(`${this.home}/`) && program.endsWith(name);
            } catch {
                return false;
            }
        });
    }

    /** Kills them, as a power cut would. */
    stop(name) {
        return until(() => {
            const running = this.processes(name);
            running.forEach(kill);
            return running.length === 0;
        });
    }

    ended(name) {
        return until(() => this.processes(name).length === 0);
    }
}

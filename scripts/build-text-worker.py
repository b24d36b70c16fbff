#!/usr/bin/env python3
"""Puts the MCP server's text-preparation script beside the staged talvine-mcp."""

import argparse
import shutil
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "src/mcp/markdown/prepare-text-worker.js"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument(
        "directory",
        nargs="?",
        type=Path,
        default=ROOT / "build/stage/backend",
        help="the directory of talvine-mcp (default: %(default)s)",
    )
    directory = parser.parse_args().directory
    directory.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(SCRIPT, directory / SCRIPT.name)


if __name__ == "__main__":
    main()

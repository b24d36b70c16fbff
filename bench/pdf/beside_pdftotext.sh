#!/usr/bin/env bash
# Times the text import of every PDF in FOLDER beside pdftotext, file by file and summed:
#   bench/pdf/beside_pdftotext.sh FOLDER [BENCHMARK OPTIONS]
# Build pdf_bench first (scripts/build pdf_bench). Each row's ratio is ours over pdftotext's.
set -euo pipefail
if [[ $# -lt 1 || ! -d $1 ]]; then
    echo "usage: $0 FOLDER [BENCHMARK OPTIONS]" >&2
    exit 2
fi
folder=$(cd "$1" && pwd)
shift
bench="$(dirname "$0")/../../build/bin/pdf_bench"
if [[ ! -x $bench ]]; then
    echo "$bench is missing: build it with scripts/build pdf_bench" >&2
    exit 2
fi
TALVINE_PDF_FOLDER=$folder exec "$bench" --benchmark_filter='^text_import_beside_pdftotext' "$@"

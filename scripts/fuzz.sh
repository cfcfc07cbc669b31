#!/usr/bin/env bash
# Fuzzes the readers (INI files, dBASE tables, protocols and drive result
# files, install scripts, SZDD files) under AddressSanitizer and
# UndefinedBehaviorSanitizer for SECONDS (default 60), from a corpus of
# files the programs of build/ make. The sanitizer build lives in
# build-fuzz/. FUZZ_SEED chooses the mutations (default 1).
#
#     bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables only: half the compile time of -O2 -g, and still
# sanitizer reports with file and line.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS="-O1 -g1" -DTIDEWELL_SANITIZE=ON \
  -DTIDEWELL_BUILD_FUZZ=ON -DTIDEWELL_BUILD_TESTS=OFF -DTIDEWELL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel 2 --target reader_fuzz
cmake --build build --parallel 2 --target tidewl setup_install make-install-dat
python3 tests/fuzz/make_corpus.py --build build build-fuzz/corpus
mkdir -p build-fuzz/findings
# The readers write their files through to the disk; a memory file system
# keeps that quick.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
build-fuzz/tests/fuzz/reader_fuzz --corpus build-fuzz/corpus --seconds "$seconds" --seed "${FUZZ_SEED:-1}" \
  --out build-fuzz/findings

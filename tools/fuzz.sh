#!/usr/bin/env bash
# Builds the scene-reader fuzzer with clang-14 and runs it for a bounded time (seconds, default 30),
# seeded with the game's own scene files. Fails when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DPT_FUZZ=ON -DPT_TESTS=OFF -DPT_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > build/fuzz-configure.log 2>&1 \
  || { cat build/fuzz-configure.log; exit 1; }
cmake --build build/fuzz -j"$(nproc)" --target scene_reader_fuzz > build/fuzz-build.log 2>&1 || { tail -40 build/fuzz-build.log; exit 1; }
corpus=build/fuzz/corpus
mkdir -p "$corpus"
cp content/scenes/*.json "$corpus"/ 2>/dev/null || true
echo "Fuzzing the scene reader for ${seconds}s"
ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/scene_reader_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix=build/fuzz/ "$corpus" > build/fuzz-run.log 2>&1 || { tail -60 build/fuzz-run.log; echo "the scene reader fuzzer found a fault (see build/fuzz-run.log)"; exit 1; }
tail -2 build/fuzz-run.log

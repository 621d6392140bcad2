#!/usr/bin/env bash
# Builds the scene-reader and replay-reader fuzzers with clang-14 and runs each for a bounded time
# (the total in seconds, default 30, shared between the two), seeded with the game's own scene
# files and the seeds under fuzz/seeds/ (deep nesting, far frames, large numbers). Inputs go up to
# a few MB, so the readers' limits on depth, objects and frames are reached. Fails when a fuzzer
# finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
half=$(( (seconds + 1) / 2 ))
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DPT_FUZZ=ON -DPT_TESTS=OFF -DPT_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > build/fuzz-configure.log 2>&1 \
  || { cat build/fuzz-configure.log; exit 1; }
cmake --build build/fuzz -j"$(nproc)" --target scene_reader_fuzz replay_reader_fuzz > build/fuzz-build.log 2>&1 \
  || { tail -40 build/fuzz-build.log; exit 1; }

run() {  # name corpus seeds...
  local name="$1" corpus="build/fuzz/corpus-$1"
  shift
  mkdir -p "$corpus"
  for seed in "$@"; do cp $seed "$corpus"/ 2>/dev/null || true; done
  echo "Fuzzing the ${name//_/ } for ${half}s"
  ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$half" -max_len=4194304 -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="build/fuzz/$name-" "$corpus" > "build/fuzz-$name.log" 2>&1 \
    || { tail -60 "build/fuzz-$name.log"; echo "the $name fuzzer found a fault (see build/fuzz-$name.log)"; exit 1; }
  tail -2 "build/fuzz-$name.log"
}
run scene_reader 'content/scenes/*.json' 'fuzz/seeds/scenes/*'
run replay_reader 'fuzz/seeds/replays/*'

#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang and runs each for a
# while, several at once. Fails when one of them finds a crash, a broken
# invariant, a leak or any other sanitizer report; the input that did it is
# kept in build-fuzz/fuzz/crashes.
#
#   bash scripts/run-fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 20); TARGET names such as fuzz_prefs (default
# all). MORROWLEAF_FUZZ_JOBS sets how many run at once and
# MORROWLEAF_BUILD_JOBS how many compile at once (default: all cores).
# The corpus each target grows is kept in build-fuzz/fuzz/corpus and used
# again by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
[ $# -gt 0 ] && shift
jobs=${MORROWLEAF_FUZZ_JOBS:-$(nproc)}

CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORROWLEAF_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "${MORROWLEAF_BUILD_JOBS:-$(nproc)}" --target morrowleaf_fuzz

# Readable stack traces in the reports.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
  [ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$(readlink -f "$symbolizer")
fi

out=build-fuzz/fuzz
mkdir -p "$out/corpus" "$out/crashes" "$out/logs"
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find "$out/bin" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi

# One target: its own corpus first (new inputs go there), then the seeds.
run_one() {
  local name=$1 seconds=$2 out=$3
  local corpus=$out/corpus/$name
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "$out/seeds/$name" ] && dirs+=("$out/seeds/$name")
  [ -d "tests/fuzz/seeds/$name" ] && dirs+=("tests/fuzz/seeds/$name")
  local dict=()
  [ -f "tests/fuzz/${name#fuzz_}.dict" ] && dict=(-dict="tests/fuzz/${name#fuzz_}.dict")
  if "$out/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$out/crashes/$name-" -print_final_stats=1 "${dict[@]}" "${dirs[@]}" \
       >"$out/logs/$name.log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$') runs, no fault"
  else
    echo "$name: FAULT FOUND (log $out/logs/$name.log)"
    grep -E -A30 '^==[0-9]+==|invariant broken|^SUMMARY' "$out/logs/$name.log" | head -60
    return 1
  fi
}
export -f run_one

echo "Fuzzing ${#targets[@]} readers for ${seconds} s each, ${jobs} at once"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out"

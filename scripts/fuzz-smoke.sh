#!/usr/bin/env bash
# Installs what is missing, builds every fuzz target into build-fuzz/ (the fuzz preset,
# clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each
# one for FUZZ_SECONDS (default 60) on a copy of its seed corpus, one at a time.
# Usage: scripts/fuzz-smoke.sh [target ...]   e.g. scripts/fuzz-smoke.sh payload
# A finding fails the run; its reproducer is kept under build-fuzz/findings/ and can be
# replayed with build-fuzz/fuzz/fuzz_<target> <reproducer>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
"$root/scripts/configure.sh" fuzz
cd "$root"
cmake --build --preset fuzz

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in build-fuzz/fuzz/fuzz_*; do targets+=("${binary##*/fuzz_}"); done
fi

findings="$root/build-fuzz/findings"
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  source_dir="$root/fuzz/$target"
  work="$root/build-fuzz/corpus/$target"
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/$target-")
  [ -f "$source_dir/$target.dict" ] && options+=(-dict="$source_dir/$target.dict")
  echo "== fuzz_$target: ${seconds}s"
  log="$root/build-fuzz/fuzz_$target.log"
  if "$root/build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$work" "$source_dir/corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$log" || true
  else
    tail -n 60 "$log"
    reproducer="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
    echo "FINDING in fuzz_$target: reproducer ${reproducer:-(none written, see $log)}"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi

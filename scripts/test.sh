#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, in which every fuzz target
# then mutates its inputs for a few seconds (tests/fuzz/README.md).
#
# A step that fails does not stop the steps after it: every build, test run
# and fuzz target runs, and the end lists what failed (the failed tests of
# each build by name, the fuzz targets that found something). The exit
# status is 0 only when everything passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1

jobs=${MOSSGROVE_JOBS:-$(nproc)}
# Tests run two a core: many of them (the game-process and window tests)
# spend most of their time waiting for the game's frames.
test_jobs=${MOSSGROVE_TEST_JOBS:-$((jobs * 2))}
failed=()

# The window tests need an X server: run the suites under a virtual one when
# no display is there. Every other test runs headless (SDL's dummy drivers).
# The server must not reset when its last client goes (-noreset): a test that
# connects while it resets is refused ("x11 not available") and skips.
run_tests() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
  else
    "$@"
  fi
}

# Configures and builds one folder, then runs its tests; a failure is noted
# with the names of the tests that failed (CTest keeps them in
# Testing/Temporary/LastTestsFailed.log).
build_and_test() {
  local dir=$1 timeout=$2
  shift 2
  if ! cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || ! cmake --build "$dir" -j "$jobs"; then
    failed+=("the build in $dir")
    return 1
  fi
  local log="$dir/Testing/Temporary/LastTestsFailed.log"
  rm -f "$log"
  if ! run_tests ctest --test-dir "$dir" -j "$test_jobs" --output-on-failure --timeout "$timeout"; then
    local names="" inside=""
    [ -f "$log" ] && names=$(sed 's/^[0-9]*://' "$log" | tr '\n' ' ')
    # A build that runs its tests in shards names the shards; the tests that
    # failed in them are named in their output.
    [ -f "$dir/Testing/Temporary/LastTest.log" ] &&
      inside=$(grep -a '^\[  FAILED  \] [A-Za-z_]' "$dir/Testing/Temporary/LastTest.log" | grep -av ' listed below' |
               sed 's/^\[  FAILED  \] //; s/ (.*//; s/, where .*//' | sort -u | tr '\n' ' ')
    [ -n "$inside" ] && names="$names(failed in them: $inside)"
    failed+=("tests in $dir: ${names:-(see the output above)}")
  fi
  return 0
}

# Optimised as a developer's build, with line tables only (-g1): full
# debug information takes about a third of every object's compile. The
# folder's debug level follows the last configure (rerun cmake with
# -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" for full information).
build_and_test build 600 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# Optimised with the sanitizers and assertions on (a sanitizer build keeps
# them in every build type): the record readers run far more inputs in the
# fuzz seconds than in a debug build.
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
if build_and_test build-asan 900 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSSGROVE_SANITIZE=ON -DMOSSGROVE_BENCH=OFF; then
  # Every fuzz target, a few seconds of random mutation each, several at
  # once; each prints the inputs it ran a second and what its corpus kept
  # (the kept inputs stay in build-asan/corpus-<target>/ for the run). A
  # target that finds something says so in a line of its own.
  fuzz_seconds=${MOSSGROVE_FUZZ_SECONDS:-5}
  fuzz_seed=${MOSSGROVE_FUZZ_SEED:-1}
  fuzz_keep=$(pwd)/build-asan
  export fuzz_seconds fuzz_seed fuzz_keep
  echo "fuzzing every target for ${fuzz_seconds} s"
  # The run-code target gets texts far past what a command runs, each within
  # a few seconds, as in its CTest line.
  for target in build-asan/tests/fuzz/fuzz_*; do
    case "$target" in
      */fuzz_RunCode) echo "$target --max-len 65536 --timeout 5" ;;
      *) echo "$target" ;;
    esac
  done | xargs -P "$jobs" -L 1 sh -c \
    '"$@" --seconds "$fuzz_seconds" --seed "$fuzz_seed" --keep "$fuzz_keep" || { echo "FUZZ FAILED: $1"; exit 1; }' fuzz \
    | tee build-asan/fuzz.log
  fuzz_failed=$(grep '^FUZZ FAILED: ' build-asan/fuzz.log | sed 's/^FUZZ FAILED: //' | tr '\n' ' ')
  [ -n "$fuzz_failed" ] && failed+=("fuzz targets: $fuzz_failed")
fi

echo
if [ ${#failed[@]} -eq 0 ]; then
  echo "test.sh: every build, test and fuzz target passed"
  exit 0
fi
echo "test.sh: FAILED"
for f in "${failed[@]}"; do echo "  - $f"; done
exit 1

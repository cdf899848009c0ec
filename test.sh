#!/usr/bin/env bash
# Installs what is missing, builds Kestrova with its tests, and runs every test
# inside a private X display and PulseAudio server. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

build_dir=${KESTROVA_BUILD_DIR:-build}
jobs=${KESTROVA_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

export KESTROVA_TEST_OUTPUT="$PWD/$build_dir/test-output"
rm -rf "$KESTROVA_TEST_OUTPUT"
mkdir -p "$KESTROVA_TEST_OUTPUT"

# A few tests judge timing against the real X and sound servers (audio/picture
# sync, frame rates, a responsive window during an export); on a machine loaded
# by the parallel run they can miss by a frame, so the tests that failed run
# once more. A fault that fails twice still fails the run, and the tests that
# passed only on their second run are listed at the end, so an intermittent
# fault stays visible.
failed_log="$build_dir/Testing/Temporary/LastTestsFailed.log"
run_tests() { ./scripts/test-session ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@"; }
failed_first=""
if ! run_tests "$@"; then
  [ -s "$failed_log" ] || exit 1
  failed_first=$(cut -d: -f2- "$failed_log")
  echo "Running the failed tests once more:"
  echo "$failed_first" | sed 's/^/  /'
  run_tests --rerun-failed "$@" || exit 1
fi

# The recording engine's and the media player's threads also run under
# ThreadSanitizer.
if [ -z "${KESTROVA_SKIP_TSAN:-}" ] && [ -d tests/recording ]; then
  tsan_dir="$build_dir-tsan"
  cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_TSAN=ON -DKESTROVA_BENCHMARKS=OFF >/dev/null
  cmake --build "$tsan_dir" --parallel "$jobs" --target recording_tests platform_tests
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/scripts/tsan-suppressions.txt"
  ./scripts/test-session "$tsan_dir/tests/recording_tests"
  # And the media player's decoding and sound threads.
  ./scripts/test-session "$tsan_dir/tests/platform_tests" --gtest_filter='MediaPlayer*:VideoFrameReader*:AudioReader*'
fi

# The export, the frame drawing, the overlays and the platform layer (media,
# images, capture, sound) also run under AddressSanitizer and
# UndefinedBehaviorSanitizer: a read or write out of bounds, a use after free,
# a leak or undefined behaviour stops the test that made it and fails the run.
# swscale's own writes are out of the sanitizer's sight: the media layer checks
# the pictures it hands to it (ffmpeg::scale).
if [ -z "${KESTROVA_SKIP_ASAN:-}" ] && [ -d tests/export ]; then
  asan_dir="$build_dir-asan"
  asan_areas=(export_tests rendering_tests overlays_tests platform_tests)
  cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_ASAN=ON -DKESTROVA_BENCHMARKS=OFF >/dev/null
  cmake --build "$asan_dir" --parallel "$jobs" --target "${asan_areas[@]}"
  # An allocation larger than the machine can give returns null, as the C
  # library's does: the code refuses such sizes with an error, and tests check it.
  ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 allocator_may_return_null=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    ./scripts/test-session ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" \
      --label-regex "^($(IFS='|'; echo "${asan_areas[*]}"))\$"
fi

if [ -n "$failed_first" ]; then
  echo "Tests that passed only on their second run:"
  echo "$failed_first" | sed 's/^/  /'
fi

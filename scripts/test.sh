#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   build/        the whole system, all tests (engine, platform, driver headless)
#   build-asan/   the engine under AddressSanitizer and UndefinedBehaviorSanitizer
#   build-fuzz/   the engine's readers under libFuzzer, a bounded run
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${PACKAGES[@]}"

configure_and_build "$ROOT/build"
configure_and_build "$ROOT/build-asan" -DDUXEL_ENGINE_ONLY=ON -DDUXEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
configure_and_build "$ROOT/build-fuzz" -DDUXEL_ENGINE_ONLY=ON -DDUXEL_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo

status=0
echo "== tests: whole system"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS" || status=1
echo "== tests: engine under sanitizers"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS" || status=1
echo "== fuzzing: engine readers"
ctest --test-dir "$ROOT/build-fuzz" --output-on-failure -j "$JOBS" || status=1

if [ $status -ne 0 ]; then echo "TESTS FAILED"; else echo "ALL TESTS PASSED"; fi
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through ctest, builds and runs
# the wire's tests under ThreadSanitizer, then builds
# everything again under AddressSanitizer and UndefinedBehaviorSanitizer (Qt and the system
# libraries as installed, not instrumented) and runs every test there too, leaks included.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ruv_install_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# ThreadSanitizer over the tests that run the wire on threads of its own: the library's
# connection against misbehaving servers, its decoding of big results (pages faulted in on
# a thread of their own), the program's wire thread with its wait and its
# cancel, the main window's login and cancel over it, the update check on its own thread.
# Only their test programs are built, in build-tsan. Qt and the system libraries are not
# instrumented: the accesses they make themselves are ignored, and scripts/sanitizer/tsan.supp
# holds any race inside them that still shows, each with its reason.
# One entry per test program: the target, then a ctest -R pattern of its tests.
tsan_tests=(
  "client_connection_test ^(connection|socket)\."
  "client_wire_faults_test ^wire_faults\."
  "client_differential_test ^differential\."
  "query_wire_test ^query_wire_test$"
  "query_wire_cancel_test ^query_wire_cancel_test$"
  "query_wire_run_test ^query_wire_run_test$"
  "query_wire_direct_test ^wire_direct\."
  "app_main_window_wire_test ^app_main_window_wire_test$"
  "app_login_dlg_test ^app_login_dlg_test$"
  "app_update_test ^app_update_test$"
)
tsan_targets=()
tsan_names=()
for entry in "${tsan_tests[@]}"; do
  read -r target names <<<"$entry"
  tsan_targets+=("$target")
  tsan_names+=("$names")
done
export TSAN_OPTIONS="halt_on_error=1:ignore_noninstrumented_modules=1:suppressions=$PWD/scripts/sanitizer/tsan.supp"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUV_TSAN=ON -DRUV_BENCH=OFF \
  -DRUV_RUN_DIR="$PWD/build-tsan/run"
cmake --build build-tsan -j"$jobs" --target "${tsan_targets[@]}"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 --no-tests=error \
  -R "$(IFS='|'; echo "${tsan_names[*]}")"
unset TSAN_OPTIONS

# The sanitizers' options hold for the build too: it runs the manual's renderer and lists the
# tests of each test program. Leaks found inside Qt or the system libraries are suppressed in
# scripts/sanitizer/lsan.supp, each with its reason. The manual's copy for the program's
# working folder goes into build-san/run, so that run/ keeps the main build's.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUV_SANITIZE=ON -DRUV_BENCH=OFF \
  -DRUV_RUN_DIR="$PWD/build-san/run"
cmake --build build-san -j"$jobs"
ctest --test-dir build-san --output-on-failure -j"$jobs" --timeout 900
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

if [ -x fuzz/run_short.sh ]; then
  bash fuzz/run_short.sh
fi

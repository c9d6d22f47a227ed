#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh               the normal build in build/
#   scripts/test.sh --sanitize    every test again, in build-asan/ (Debug), under AddressSanitizer with leak
#                                 detection and UndefinedBehaviorSanitizer; the first fault ends its program
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

mode=${1:-normal}
jobs=$(nproc)
case "$mode" in
normal)
    build="$root/build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
    ;;
--sanitize)
    build="$root/build-asan"
    # Every target (a folder first configured core-only is switched back): faults in the application, the widget
    # and the platform layer show only in their own tests.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_CORE_ONLY=OFF
    cmake --build "$build" -j "$jobs"
    # The programs the tests start inherit these: ours (the application, the widget program) are checked as the
    # tests are, and end with a crash the test sees; the system's (dbus-daemon, gnome-keyring-daemon) carry no
    # sanitizer and ignore them.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
    ;;
*)
    echo "usage: $0 [--sanitize]" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Installs what is missing, builds the program in build/ and starts it; arguments are passed on (a
# veskograph://open link, --version). Nothing is registered with the desktop: `cmake --install` does that.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target veskograph
exec "$build/app/veskograph" "$@"

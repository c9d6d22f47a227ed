#!/usr/bin/env bash
# Formats every tracked C++ file with the root .clang-format.
#   scripts/format.sh            rewrites the files in place
#   scripts/format.sh --check    changes nothing; names each file it would change and fails if there is one
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# One pinned version, so that the check never drifts with the machine's default.
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    "$root/scripts/install-deps.sh"
fi

mode=${1:-fix}
mapfile -d '' files < <(git ls-files -z -- '*.h' '*.cpp')
case "$mode" in
fix)
    "$formatter" -i --style=file "${files[@]}"
    ;;
--check)
    # One run over every file; clang-format names each place it would change as "file:line:col: error: ...".
    status=0
    report=$("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1) || status=$?
    mapfile -t differing < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
        <<<"$report" | sort -u)
    if ((${#differing[@]} > 0)); then
        printf 'not formatted: %s\n' "${differing[@]}" >&2
        echo "run scripts/format.sh to format them" >&2
        exit 1
    fi
    if ((status != 0)); then
        echo "$report" >&2
        exit "$status"
    fi
    ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

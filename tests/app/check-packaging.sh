#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files there: the entry (valid, the handler
# of veskograph:// links, starting the installed program with the link as %u), the AppStream metainfo (valid,
# offline) and the icon.
#   check-packaging.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vesk-install-XXXXXX")/with\ space
trap 'rm -rf "$(dirname "$prefix")"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/org.veskograph.Veskograph.desktop"
metainfo="$prefix/share/metainfo/org.veskograph.Veskograph.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/org.veskograph.Veskograph.svg"
for file in "$entry" "$metainfo" "$icon" "$prefix/share/icons/hicolor/48x48/apps/org.veskograph.Veskograph.png" \
    "$prefix/bin/veskograph"; do
    [[ -f "$file" ]] || { echo "not installed: $file" >&2; exit 1; }
done
desktop-file-validate "$entry"
appstreamcli validate --no-net "$metainfo"
grep -qx 'MimeType=x-scheme-handler/veskograph;' "$entry" || { echo "no URL scheme handler in $entry" >&2; exit 1; }
expected="Exec=\"$prefix/bin/veskograph\" %u"
grep -qxF "$expected" "$entry" || { echo "expected $expected in:" >&2; cat "$entry" >&2; exit 1; }
grep -q '<svg' "$icon"
echo "packaging checked in $prefix"

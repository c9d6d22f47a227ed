#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files there: the application's entry (valid,
# the handler of veskograph:// links, starting the installed program with the link as %u), the widget host's
# entry (valid, starting the installed widget program in the small size, its actions in each size), the AppStream
# metainfo (valid, offline) and the icon. The prefix holds a space, so Exec= quotes the path; a second install to a
# plain prefix, made at the same time (installs of one build must not take each other's files), checks that a
# path without reserved characters stands bare there (the generic xdg-open cannot start a quoted one).
#   check-packaging.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vesk-install-XXXXXX")/with\ space
trap 'rm -rf "$(dirname "$prefix")"' EXIT
plain=$(dirname "$prefix")/plain
cmake --install "$build" --prefix "$prefix" >/dev/null &
spaced_install=$!
cmake --install "$build" --prefix "$plain" >/dev/null
wait "$spaced_install"

entry="$prefix/share/applications/org.veskograph.Veskograph.desktop"
widget_entry="$prefix/share/applications/org.veskograph.Veskograph.Widget.desktop"
metainfo="$prefix/share/metainfo/org.veskograph.Veskograph.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/org.veskograph.Veskograph.svg"
for file in "$entry" "$widget_entry" "$metainfo" "$icon" \
    "$prefix/share/icons/hicolor/48x48/apps/org.veskograph.Veskograph.png" "$prefix/bin/veskograph" \
    "$prefix/bin/veskograph-widget"; do
    [[ -f "$file" ]] || { echo "not installed: $file" >&2; exit 1; }
done
desktop-file-validate "$entry"
desktop-file-validate "$widget_entry"
appstreamcli validate --no-net "$metainfo"
expect_line() { # FILE LINE
    grep -qxF "$2" "$1" || { echo "expected $2 in:" >&2; cat "$1" >&2; exit 1; }
}
expect_line "$entry" 'MimeType=x-scheme-handler/veskograph;'
expect_line "$entry" "Exec=\"$prefix/bin/veskograph\" %u"
expect_line "$widget_entry" 'Name=Veskograph Widget'
expect_line "$widget_entry" 'Actions=small;medium;large;'
widget_exec="Exec=\"$prefix/bin/veskograph-widget\" --size"
[[ $(grep -cxF "$widget_exec small" "$widget_entry") == 2 ]] || { echo "expected $widget_exec small twice" >&2; exit 1; }
for size in medium large; do
    expect_line "$widget_entry" "$widget_exec $size"
done
expect_line "$plain/share/applications/org.veskograph.Veskograph.desktop" "Exec=$plain/bin/veskograph %u"
expect_line "$plain/share/applications/org.veskograph.Veskograph.Widget.desktop" \
    "Exec=$plain/bin/veskograph-widget --size medium"
desktop-file-validate "$plain/share/applications/org.veskograph.Veskograph.desktop"
if grep -q 'MimeType' "$widget_entry"; then echo "the widget host handles no links" >&2; exit 1; fi
"$prefix/bin/veskograph-widget" --version >/dev/null # the installed host starts
grep -q '<svg' "$icon"
echo "packaging checked in $prefix"

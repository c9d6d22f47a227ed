#!/usr/bin/env bash
# Runs a test program on a private D-Bus session bus of its own, optionally with a fresh, unlocked keyring.
#   run-with-session-bus.sh [--keyring] PROGRAM [ARGS...]
# The bus configuration names no service folders, so D-Bus never starts an installed service (a notification
# daemon started that way dies without a display); only what this script or the test starts is on the bus.
set -euo pipefail

keyring=0
if [[ "${1:-}" == "--keyring" ]]; then
    keyring=1
    shift
fi
if [[ "${1:-}" == "--inside" ]]; then
    shift
    keyring=$1
    shift
    if ((keyring)); then
        # A fresh keyring folder for this run; the daemon reads the login password from standard input.
        export HOME="$VESK_BUS_DIR/home"
        export XDG_DATA_HOME="$HOME/.local/share"
        mkdir -p "$XDG_DATA_HOME" && chmod 700 "$HOME"
        gnome-keyring-daemon --foreground --unlock --components=secrets <<<"vesk-test-keyring" \
            >"$VESK_BUS_DIR/keyring.log" 2>&1 &
        keyring_pid=$!
        trap 'kill "$keyring_pid" 2>/dev/null || true' EXIT
        # Up to a minute: a loaded machine (a sanitizer build, many tests at once) may take its time.
        for ((i = 0; i < 1200; i++)); do
            if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
                grep -q "boolean true"; then
                break
            fi
            if ! kill -0 "$keyring_pid" 2>/dev/null; then
                echo "gnome-keyring-daemon exited:" >&2
                cat "$VESK_BUS_DIR/keyring.log" >&2
                exit 1
            fi
            sleep 0.05
        done
        if ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"; then
            echo "org.freedesktop.secrets never appeared on the bus" >&2
            cat "$VESK_BUS_DIR/keyring.log" >&2
            exit 1
        fi
        "$@"
        exit $?
    fi
    exec "$@"
fi

if (($# == 0)); then
    echo "usage: $0 [--keyring] PROGRAM [ARGS...]" >&2
    exit 2
fi

VESK_BUS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vesk-bus-XXXXXX")
export VESK_BUS_DIR
trap 'rm -rf "$VESK_BUS_DIR"' EXIT
# shellcheck source=SCRIPTDIR/private-bus-config.sh
. "$(dirname "$0")/private-bus-config.sh"
write_private_bus_config "$VESK_BUS_DIR"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
# A runtime folder of this run's own: what keeps fixed names there (the keyring's control socket) would otherwise
# meet the other tests running at the same time, or the desktop's own keyring.
export XDG_RUNTIME_DIR="$VESK_BUS_DIR/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session --config-file="$VESK_BUS_DIR/session.conf" -- "$0" --inside "$keyring" "$@"

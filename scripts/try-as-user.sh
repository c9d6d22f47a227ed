#!/usr/bin/env bash
# Starts the program as a new user meets it, for looking at it by hand: a virtual X display with a window manager
# and a system tray, fresh XDG folders, a private session bus with an unlocked keyring, and a simulated GitHub
# account on loopback that the program is pointed at. Not for CI.
#   try-as-user.sh [--no-build] [--size WxH]      (VESK_TRY_GITHUB_ARGS: arguments for simulated-github)
# Prints what it started and the file to source (`. DIR/env`) for driving the display from another shell
# (xdotool, `import -window root shot.png`) or for starting the widget in the same session. Ctrl-C ends it all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
display=${VESK_TRY_DISPLAY:-:99}
size=1600x1000
do_build=1
while (($#)); do
    case "$1" in
    --no-build) do_build=0 ;;
    --size)
        size=$2
        shift
        ;;
    *)
        echo "usage: $0 [--no-build] [--size WxH]" >&2
        exit 2
        ;;
    esac
    shift
done

# What the script itself uses; installed here rather than in packages.txt, as CI needs none of it.
tools=(xvfb openbox trayer xdotool imagemagick x11-utils x11-xserver-utils x11-apps xdg-utils dbus gnome-keyring)
missing=()
for package in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ((do_build)); then
    "$root/scripts/install-deps.sh"
    [[ -f "$build/build.ninja" ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j4 --target veskograph veskograph-widget simulated-github
fi
for program in "$build/app/veskograph" "$build/tests/support/simulated-github"; do
    [[ -x "$program" ]] || {
        echo "$program is not built (run without --no-build)" >&2
        exit 1
    }
done

dir=${VESK_TRY_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/vesk-try-XXXXXX")}
mkdir -p "$dir"
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Fresh folders: nothing configured, no keyring, no cache.
export HOME="$dir/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$dir/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
export LANG=${VESK_TRY_LANG:-en_US.UTF-8}
# The handler of veskograph:// links (a click on the widget) for the built program, as an install registers it.
cmake -DVESK_ENTRY_TEMPLATE="$root/packaging/org.veskograph.Veskograph.desktop.in" \
    -DVESK_ENTRY_NAME=org.veskograph.Veskograph.desktop -DVESK_ENTRY_STAGING="$dir" -DVESK_PROGRAM=veskograph \
    -DVESK_BINDIR="$build/app" -DVESK_DATADIR="$XDG_DATA_HOME" -P "$root/packaging/InstallDesktopEntry.cmake" >/dev/null
xdg-mime default org.veskograph.Veskograph.desktop x-scheme-handler/veskograph
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS

if xdpyinfo -display "$display" >/dev/null 2>&1; then
    echo "Display $display is already in use (set VESK_TRY_DISPLAY)" >&2
    exit 1
fi
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
export DISPLAY=$display
xdpyinfo >/dev/null || {
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
}
xsetroot -solid "#3b4252" 2>/dev/null || true
openbox >"$dir/openbox.log" 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 28 --transparent false --tint 0x2e3440 \
    --SetDockType true --SetPartialStrut true >"$dir/trayer.log" 2>&1 &
pids+=($!)

# A private session bus that starts no installed service (a notification daemon would be activated on it).
# shellcheck source=SCRIPTDIR/../tests/platform/private-bus-config.sh
. "$root/tests/platform/private-bus-config.sh"
write_private_bus_config "$dir"
dbus-daemon --config-file="$dir/session.conf" --nofork --print-address=3 3>"$dir/bus-address" &
pids+=($!)
for ((i = 0; i < 100; i++)); do
    [[ -s "$dir/bus-address" ]] && break
    sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus-address")
export DBUS_SESSION_BUS_ADDRESS

# The keyring unlocks with the password on standard input; an empty one would make it ask in a prompt.
gnome-keyring-daemon --foreground --unlock --components=secrets <<<"vesk-try-keyring" >"$dir/keyring.log" 2>&1 &
pids+=($!)
has_secrets() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
}
for ((i = 0; i < 200; i++)); do
    has_secrets && break
    sleep 0.05
done
has_secrets || {
    echo "The keyring never appeared on the bus:" >&2
    cat "$dir/keyring.log" >&2
    exit 1
}

# VESK_TRY_GITHUB_ARGS: more for the account, e.g. "--pull-requests 3000" for a sync that meets the search limit.
read -r -a github_args <<<"${VESK_TRY_GITHUB_ARGS:-}"
"$build/tests/support/simulated-github" "${github_args[@]}" >"$dir/github.env" 2>"$dir/github.log" &
pids+=($!)
for ((i = 0; i < 100; i++)); do
    grep -q '^SIMULATED_REJECTED_TOKEN=' "$dir/github.env" 2>/dev/null && break
    sleep 0.05
done
set -a
# shellcheck source=/dev/null
. "$dir/github.env"
set +a

{
    for name in DISPLAY DBUS_SESSION_BUS_ADDRESS HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME \
        XDG_RUNTIME_DIR LANG; do
        printf 'export %s=%q\n' "$name" "${!name}"
    done
    sed 's/^/export /' "$dir/github.env"
} >"$dir/env"

"$build/app/veskograph" >"$dir/veskograph.log" 2>&1 &
app=$!
pids+=("$app")

cat <<EOF
Display $DISPLAY ($size), folder $dir
  simulated GitHub: $VESKOGRAPH_GITHUB_API_URL (API), $VESKOGRAPH_GITHUB_WEB_URL (web); requests in $dir/github.log
  account "$SIMULATED_LOGIN"; good token $SIMULATED_GOOD_TOKEN
  rejected token $SIMULATED_REJECTED_TOKEN
  program log $dir/veskograph.log
From another shell:  . $dir/env
  import -window root shot.png          a screenshot
  xdotool search --name Veskograph      the program's windows
  $build/widget/veskograph-widget --size medium &
Ctrl-C ends everything.
EOF

wait "$app" || true
echo "veskograph exited ($(tail -n 1 "$dir/veskograph.log" 2>/dev/null)); the display stays up until Ctrl-C."
# Waiting on a background sleep lets a signal end the script at once (a foreground one would hold the trap back).
while :; do
    sleep 3600 &
    pids+=($!)
    wait $! || true
done

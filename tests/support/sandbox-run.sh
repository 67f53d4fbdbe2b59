#!/bin/sh
# Runs one command against a private X display, so tests that need a real web engine never touch
# the machine's own session: fresh mount, network and PID namespaces (as root), a private
# /tmp/.X11-unix, loopback only, an Xvfb server on :99 that lives and dies inside the namespace,
# a desktop with no accessibility bus, no session bus and in-memory settings, and fresh
# home and XDG directories. The command's exit status is returned.
#
#   sandbox-run.sh COMMAND [ARGUMENTS...]
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
    exit 2
fi

if [ "${KESTRONA_SANDBOX_INSIDE:-}" != "1" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "$0: the display sandbox needs root for its private namespaces" >&2
        exit 1
    fi
    # The mount point must exist before a tmpfs can cover it; the directory itself stays empty.
    mkdir -p /tmp/.X11-unix
    KESTRONA_SANDBOX_INSIDE=1 exec unshare --mount --net --pid --fork --mount-proc \
        /bin/sh "$0" "$@"
fi

# Inside the namespaces from here on.
mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
ip link set lo up

work=$(mktemp -d /tmp/kestrona-sandbox.XXXXXX)
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/state" "$work/runtime"
chmod 0700 "$work/runtime"

Xvfb :99 -nolock -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!

# The engine's helper processes can outlive the test binary by a moment and go on writing into
# $work (its shader cache, say) while it is being removed. As the namespace's first process this
# shell ends every other process in it before removing anything; a scratch folder that still
# cannot be removed is reported, and never turns the command's result into a failure.
cleanup() {
    if [ "$$" -eq 1 ]; then
        kill -KILL -1 2>/dev/null || true
    else
        kill "$xvfb" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    tries=0
    until rm -rf "$work" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -ge 50 ]; then
            echo "$0: could not remove $work" >&2
            break
        fi
        sleep 0.1
    done
}
trap cleanup EXIT

# The server is ready once its socket exists. Poll for it in short steps; stop early when the
# server dies, and give up after a generous bound (500 polls of 20 ms).
polls=0
while [ ! -S /tmp/.X11-unix/X99 ]; do
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "$0: Xvfb exited before its display was ready:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    polls=$((polls + 1))
    if [ "$polls" -gt 500 ]; then
        echo "$0: Xvfb did not create its display socket" >&2
        exit 1
    fi
    sleep 0.02
done

status=0
env DISPLAY=:99 \
    HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" \
    XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/runtime" \
    NO_AT_BRIDGE=1 \
    GSETTINGS_BACKEND=memory \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$@" || status=$?
exit "$status"

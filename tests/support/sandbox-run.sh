#!/bin/sh
# Runs one command against a private X display, so tests that need a real web engine never touch
# the machine's own session: fresh mount, network and PID namespaces (as root), a private
# /tmp/.X11-unix and keymap folder, loopback only, an Xvfb server on :99 that lives and dies
# inside the namespace, a desktop with no accessibility bus, no session bus and in-memory
# settings, and fresh home and XDG directories. The command's exit status is returned.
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
# The X server compiles its keymap into a file named after the display number alone, in this
# folder (in /tmp where it cannot write here), and removes it once read: every sandbox runs :99,
# so two starting at once read each other's half-written or removed file and one exits with
# "Failed to compile keymap". Each gets its own folder.
mkdir -p /var/lib/xkb
mount -t tmpfs -o mode=0755 tmpfs /var/lib/xkb
ip link set lo up

work=$(mktemp -d /tmp/kestrona-sandbox.XXXXXX)
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/state" "$work/runtime"
chmod 0700 "$work/runtime"

# Xvfb writes its display number to the -displayfd descriptor once it accepts clients. Its socket
# file is no such sign: it exists early in the server's start-up, before the keyboard is set up
# (which can still fail and end the server), and a client that connects then is refused.
mkfifo "$work/ready"
Xvfb :99 -nolock -nolisten tcp -screen 0 1280x1024x24 -displayfd 3 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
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

# Opening the read end waits for the server's shell to open the write end, which then stays with
# Xvfb; the read end stays open here for as long as the server runs, since a server that writes
# into a pipe with no reader is ended. The line comes once the server is ready, and the end of
# the pipe when it exited first; a generous failsafe bounds a server that does neither.
exec 4<"$work/ready"
ready=$(timeout 30 head -n 1 <&4 || true)
if [ "$ready" != "99" ]; then
    if kill -0 "$xvfb" 2>/dev/null; then
        echo "$0: Xvfb did not report its display ready" >&2
    else
        echo "$0: Xvfb exited before its display was ready:" >&2
    fi
    cat "$work/xvfb.log" >&2
    exit 1
fi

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
    "$@" 4<&- || status=$?
exit "$status"

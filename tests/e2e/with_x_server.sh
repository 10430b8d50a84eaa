#!/usr/bin/env bash
# Runs a command under its own Xvfb. The server picks a free display itself (-displayfd), so
# any number of journeys run side by side, also beside other test runs on the machine:
# xvfb-run -a guesses a free number first, and two runs that guess alike can end up talking to
# each other's server. It listens on the abstract socket only: a server that is going away
# removes the socket file of its display, even when a new server has just taken that display
# and its file. It does not reset when its last client goes, as an X server does by default:
# the journeys' short-lived clients come and go, and one that connects during a reset fails.
set -euo pipefail

dir=$(mktemp -d)
server=""
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop_server EXIT

# One cookie for whichever display the server picks: an entry of the wildcard family with no
# display number.
export XAUTHORITY="$dir/Xauthority"
touch "$XAUTHORITY"
printf 'ffff 0000  0000  0012 %s 0010 %s\n' \
    "$(printf 'MIT-MAGIC-COOKIE-1' | od -An -tx1 | tr -d ' \n')" "$(mcookie)" |
    xauth -q -f "$XAUTHORITY" nmerge -

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix -noreset \
    -auth "$XAUTHORITY" 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
# The server writes its display number once it takes connections.
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
xwininfo -root >/dev/null 2>&1 || { echo "no connection to Xvfb on $DISPLAY" >&2; exit 1; }

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- X server on $DISPLAY: $(kill -0 "$server" 2>/dev/null && echo running || echo gone)" >&2
    # Less the displays it found taken on its way to a free one.
    grep -v -e '_XSERVTrans' "$dir/xvfb.log" >&2 || true
fi
exit "$status"

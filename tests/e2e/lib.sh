# Steps for the end-to-end journeys: each drives the real program under the X server that
# xvfb-run started, the way a user would. Every wait polls with a bound.
set -euo pipefail

: "${QUILLMARK:?path of the program}"
: "${X11_CLOSE:?path of the close helper}"
E2E_OUT=${E2E_OUT:-$(mktemp -d)}
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
# A private home, so a private settings directory.
export HOME="$E2E_OUT/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM
export LSAN_OPTIONS="${LSAN_OPTIONS:-}"

APP_PID=""
cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    shot "failure" || true
    exit 1
}

step() { echo "-- $*"; }

# Starts the editor in the background.
start_editor() {
    step "start the editor"
    "$QUILLMARK" >"$E2E_OUT/editor.log" 2>&1 &
    APP_PID=$!
}

# Waits until a window whose title is exactly $1 is mapped; prints its id.
wait_for_window() {
    local title=$1 tries=${2:-100} id
    for _ in $(seq "$tries"); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled '$title'"
}

# Waits until the editor process has ended; fails unless it ended with status 0.
wait_for_exit() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the editor did not end"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || { cat "$E2E_OUT/editor.log" >&2; fail "the editor ended with status $status"; }
}

# Asks the window to close, as the window manager's close button does.
close_window() {
    step "close window $1"
    "$X11_CLOSE" "$1"
}

# A screenshot of the whole screen into $E2E_OUT/$1.png.
shot() {
    import -window root "$E2E_OUT/$1.png"
}

# The colour of pixel x,y of a screenshot as "r,g,b".
pixel() {
    convert "$E2E_OUT/$1.png" -format '%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]' \
        -crop "1x1+$2+$3" info:
}

# The window's position and size on the screen as "x y width height".
window_geometry() {
    xdotool getwindowgeometry --shell "$1" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# Where the tab bar's top edge lies on the screen: it is docked along the window's bottom.
tab_bar_origin() {
    local x y w h
    read -r x y w h < <(window_geometry "$1")
    echo "$x $((y + h - 34))"
}

# Presses the mouse on the tab strip, x pixels from its left edge.
press_tab() {
    local x y
    read -r x y < <(tab_bar_origin "$1")
    xdotool mousemove $((x + $2)) $((y + 12)) click 1
}

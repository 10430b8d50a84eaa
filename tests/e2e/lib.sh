# Steps for the end-to-end journeys: each drives the real program under the X server that
# with_x_server.sh started, the way a user would. Every wait polls with a bound.
#
# There is no window manager under Xvfb, so the steps stand in for it where a user relies on
# one: a window that is waited for gets the keyboard focus, and when a dialog goes away the
# focus returns to the editor's main window. A journey that starts a window manager
# (start_window_manager) gets a desktop's behaviour instead: the manager places, decorates and
# focuses the windows, and the steps only ask it to activate a window as a click would.
set -euo pipefail

: "${QUILLMARK:?path of the program}"
: "${X11_CLOSE:?path of the close helper}"
: "${X11_WAIT_FREE:?path of the grab helper}"
: "${X11_KEYSYMS:?path of the keyboard map helper}"
E2E_OUT=${E2E_OUT:-$(mktemp -d)}
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
# A private home, so a private settings directory.
export HOME="$E2E_OUT/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME"
SETTINGS_FILE="$XDG_CONFIG_HOME/quillmark/quillmrk.ini"
# A private state directory too: the recovery records go there, never to the user's own.
export XDG_STATE_HOME="$HOME/.local/state"
STATE_DIR="$XDG_STATE_HOME/quillmark"
# Where the journeys keep their pages.
PAGES="$E2E_OUT/pages"
mkdir -p "$PAGES"
unset QT_QPA_PLATFORM
export LSAN_OPTIONS="${LSAN_OPTIONS:-}"
# One known locale for the program, so the dates it writes can be foretold: Qt's short date
# for en_US is M/d/yy. Qt reads the name from LANG and brings its own locale data, so the
# system need not have the locale installed.
unset LC_ALL LC_TIME LANGUAGE
export LANG=en_US.UTF-8

APP_PID=""
WINDOW_MANAGER=""  # set once a window manager runs
MAIN=""        # the editor's main window
RUNS=0         # how many times the editor was started
OTHER_PIDS=()  # programs the journey started besides the editor
cleanup() {
    local pid
    for pid in "${OTHER_PIDS[@]}" $APP_PID; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}
trap cleanup EXIT

fail() {
    local id
    echo "FAIL: $*" >&2
    shot "failure" || true
    echo "--- windows shown, and the one with the focus" >&2
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)" >&2
    done
    xdotool getwindowfocus >&2 2>/dev/null || true
    if [ -s "$E2E_OUT/editor-$RUNS.log" ]; then
        echo "--- editor output" >&2
        cat "$E2E_OUT/editor-$RUNS.log" >&2
    fi
    exit 1
}

step() { echo "-- $*"; }

# Polls "$@" every 0.1 s until it succeeds; gives up after $TRIES tries (default 100).
poll() {
    local tries=${TRIES:-100}
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Starts openbox as the window manager and waits until it manages the screen.
start_window_manager() {
    step "start the window manager"
    openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
    OTHER_PIDS+=($!)
    TRIES=100 poll manager_runs || fail "the window manager did not start"
    WINDOW_MANAGER=openbox
}
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts the editor in the background and waits for its main window, which gets the focus.
start_editor() { start_editor_on "Untitled - Quillmark"; }

# Starts the editor on the command line $2..., from the current directory, and waits for
# its main window titled $1.
start_editor_on() {
    local title=$1
    shift
    RUNS=$((RUNS + 1))
    step "start the editor (run $RUNS)${*:+ on $*}"
    "$QUILLMARK" "$@" >"$E2E_OUT/editor-$RUNS.log" 2>&1 &
    APP_PID=$!
    MAIN=$(wait_for_window "$title")
    focus "$MAIN"
}

# The first visible window titled exactly $1, other than the windows $2..., if any. Popup
# menus carry the program's name as their title too; they are no windows of their own.
find_window() {
    local pattern id
    # The title is matched as a regular expression: take its special characters literally.
    # shellcheck disable=SC2016 # the dollar is one of them
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|/]/\\&/g')
    shift
    for id in $(xdotool search --onlyvisible --name "^${pattern}\$" 2>/dev/null); do
        [[ " $* " == *" $id "* ]] && continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: no' || continue
        echo "$id"
        return 0
    done
}

# Waits until a window titled exactly $1, other than the windows $2..., is shown; prints its
# id.
wait_for_window() {
    local id=""
    for _ in $(seq "${TRIES:-100}"); do
        id=$(find_window "$@" || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "$APP_PID" ] && has_ended "$APP_PID"; then
            fail "the editor ended while a window titled '$1' was awaited"
        fi
        sleep 0.1
    done
    fail "no window titled '$1'"
}

# Whether window $1 is shown, or has gone (unmapped or destroyed).
is_shown() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
is_gone() { ! is_shown "$1"; }

# Waits until window $1 has gone and no popup of it holds the keyboard any more; the focus
# then returns to the main window.
wait_until_gone() {
    poll is_gone "$1" || fail "window $1 stays open"
    # A file dialog's completion list can hold its grab a moment longer than the dialog.
    "$X11_WAIT_FREE" 5000 || fail "the keyboard stays grabbed after window $1 went"
    # Where the focus goes now is the window manager's and the program's business.
    [ -n "$WINDOW_MANAGER" ] && return 0
    # The main window may be going too, when the dialog's answer ended the program.
    if [ -n "$MAIN" ] && ! xdotool windowfocus --sync "$MAIN" 2>/dev/null && is_shown "$MAIN"; then
        fail "cannot focus the main window"
    fi
}

# Gives window $1 the keyboard focus, as a window manager does for a new or clicked window;
# with a window manager, asks it to activate the window, as a click on it would.
focus() {
    if [ -n "$WINDOW_MANAGER" ]; then
        xdotool windowactivate --sync "$1" 2>/dev/null || fail "cannot activate window $1"
    else
        xdotool windowfocus --sync "$1" 2>/dev/null || fail "cannot focus window $1"
    fi
}

# The window that has the keyboard focus, as the window manager tells it.
active_window() { xdotool getactivewindow 2>/dev/null; }
is_active() { [ "$(active_window)" = "$1" ]; }

# Waits until the window manager has activated window $1.
expect_active() {
    step "expect window $1 active"
    TRIES=50 poll is_active "$1" || fail "window $(active_window) is active, not $1"
}

# Presses keys in the focused window, one after the other ("alt+f a": Alt+F, then A).
press() {
    step "press $*"
    xdotool key --delay 40 "$@"
}

# Gives each letter of $1 beyond ASCII a key of its own, so that xdotool types it reliably.
keys_for() {
    "$X11_KEYSYMS" "$1" || fail "no keys for the letters of '$1'"
}

# Types text into the focused window; a line break is the Enter key. Letters beyond ASCII
# are typed too: xdotool reads the text in the C library's UTF-8 locale, which every system
# has (the program's own locale above need not be installed).
type_text() {
    local rest=$1 line
    step "type $(printf '%q' "$1")"
    keys_for "$1"
    # xdotool types a line break as a key that Qt does not take for Enter.
    while [ -n "$rest" ]; do
        line=${rest%%$'\n'*}
        [ -z "$line" ] || env LC_CTYPE=C.UTF-8 xdotool type --delay 15 -- "$line"
        [ "$line" = "$rest" ] && break
        xdotool key Return
        rest=${rest#*$'\n'}
    done
}

# Answers the message box titled $2 (the program's own title by default) with a key: yes,
# no, cancel, ok, restore (Enter: the default) or discard; waits until the box has gone. Window $3 is the one asking, when it has the
# same title as its box (Qt's file dialog asks under its own title).
answer() {
    local reply=$1 title=${2:-Quillmark} asker=${3:-} box key
    case $reply in
        yes) key=y ;;
        no) key=n ;;
        cancel) key=Escape ;;
        ok | restore) key=Return ;;
        discard) key=d ;;
        *) fail "no answer '$reply'" ;;
    esac
    box=$(wait_for_window "$title" ${asker:+"$asker"})
    step "answer $reply to '$title'"
    focus "$box"
    xdotool key "$key"
    wait_until_gone "$box"
}

# In the Qt file dialog titled $1, replaces the file name with $2 and presses Enter. A path
# that is left out accepts the name the dialog offers. Prints the dialog's id.
enter_file_name() {
    local dialog
    dialog=$(wait_for_window "$1")
    focus "$dialog"
    if [ $# -ge 2 ]; then
        # The file name box has the focus when the dialog opens.
        xdotool key ctrl+a
        xdotool type --delay 10 -- "$2"
    fi
    xdotool key Return
    echo "$dialog"
}

# The file dialog titled $1 takes path $2 (or the name it offers) and closes.
file_dialog() {
    local dialog
    step "file dialog '$1': ${2:-the name offered}"
    dialog=$(enter_file_name "$@")
    wait_until_gone "$dialog"
}

# Closes the dialog titled $1 with Esc.
cancel_dialog() {
    local dialog
    dialog=$(wait_for_window "$1")
    step "cancel '$1'"
    focus "$dialog"
    xdotool key Escape
    wait_until_gone "$dialog"
}

# File, Save As, with path $1 typed into the dialog.
save_as() {
    press alt+f a
    file_dialog "Save As" "$@"
}

# File, Open, with path $1 typed into the dialog.
open_file() {
    press alt+f o
    file_dialog "Open" "$1"
}

# File, Save.
save() { press alt+f s; }

# File, Exit.
exit_editor() { press alt+f x; }

# Opens entry $1 of the recent-files list by its access key: Alt+F, then the digit.
open_recent() { press alt+f "$1"; }

# Waits until the editor process has ended; fails unless it ended with status 0.
wait_for_exit() {
    local status=0
    step "wait for the editor to end"
    poll has_ended "$APP_PID" || fail "the editor did not end"
    wait "$APP_PID" || status=$?
    [ "$status" -eq 0 ] || fail "the editor ended with status $status"
    APP_PID=""
    MAIN=""
}

has_ended() { ! kill -0 "$1" 2>/dev/null; }

# Kills the editor at once, as a crash or a power cut ends it: nothing of it runs on.
kill_editor() {
    step "kill -9 the editor"
    kill -9 "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    MAIN=""
}

# Fails if a window titled exactly $1, other than the windows $2..., shows within a second
# and a half.
expect_no_window() {
    local id
    step "expect no window titled '$1'"
    for _ in $(seq 15); do
        id=$(find_window "$@" || true)
        [ -z "$id" ] || fail "a window titled '$1' is shown"
        sleep 0.1
    done
}

# The recovery records in the state directory, one a line.
record_files() {
    find "$STATE_DIR" -maxdepth 1 -name 'record-*' 2>/dev/null | sort
}

# Waits until the editor has made a recovery record.
expect_record() {
    step "expect a recovery record"
    TRIES=50 poll has_record || fail "no recovery record was made"
}
has_record() { [ -n "$(record_files)" ]; }

# Fails if the editor has ended.
expect_running() {
    kill -0 "$APP_PID" 2>/dev/null || fail "the editor has ended"
}

title_is() { [ "$(xdotool getwindowname "$MAIN" 2>/dev/null)" = "$1" ]; }

# Waits until the main window's title is $1.
expect_title() {
    step "expect the title '$1'"
    TRIES=50 poll title_is "$1" ||
        fail "the title is '$(xdotool getwindowname "$MAIN")', not '$1'"
}

# Asks the window to close, as the window manager's close button does.
close_window() {
    step "close window $1"
    "$X11_CLOSE" "$1"
}

# Writes printf "$2" "${@:3}" to file $1: a page or an expected content.
make_file() {
    local file=$1
    shift
    # shellcheck disable=SC2059 # the format is the caller's
    printf "$@" >"$file"
}

# Waits until file $1 holds exactly the bytes printf "$2" "${@:3}" gives; on failure shows
# both. Saves happen in the editor's own time, so this polls.
expect_bytes() {
    local file=$1 want
    shift
    want=$(mktemp "$E2E_OUT/want.XXXXXX")
    make_file "$want" "$@"
    step "expect the bytes of $file"
    if ! TRIES=50 poll cmp -s "$want" "$file"; then
        echo "expected:" >&2
        od -c "$want" >&2
        echo "found:" >&2
        od -c "$file" >&2 || true
        fail "$file does not hold the expected bytes"
    fi
    rm -f "$want"
}

# Waits until the settings file holds the values $@, one a line in double quotes, each line
# ending in CR LF: the browser path, then the recent files.
expect_settings() {
    local format="" value
    for value in "$@"; do
        format+="\"${value//%/%%}\"\r\n"
    done
    expect_bytes "$SETTINGS_FILE" "$format"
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
    local x y h
    read -r x y _ h < <(window_geometry "$1")
    echo "$x $((y + h - 34))"
}

# Presses the mouse on the tab strip, x pixels from its left edge.
press_tab() {
    local x y
    step "press the tab strip at $2"
    read -r x y < <(tab_bar_origin "$1")
    xdotool mousemove $((x + $2)) $((y + 12)) click 1
}

# Presses the tab of slot $1 (First, Second, Third) in the main window.
show_slot() {
    case $1 in
        1) press_tab "$MAIN" 60 ;;
        2) press_tab "$MAIN" 175 ;;
        3) press_tab "$MAIN" 285 ;;
        *) fail "no slot $1" ;;
    esac
}

# Waits until the tab of slot $1 is in front: its face white, the others' light grey.
expect_front_tab() {
    local x y faces want
    step "expect tab $1 in front"
    read -r x y < <(tab_bar_origin "$MAIN")
    want=("229,229,229" "229,229,229" "229,229,229")
    want[$1 - 1]="255,255,255"
    for _ in $(seq 30); do
        shot "tabs"
        # A spot on each tab's face beside its label.
        faces=("$(pixel tabs $((x + 40)) $((y + 12)))" "$(pixel tabs $((x + 145)) $((y + 12)))"
            "$(pixel tabs $((x + 250)) $((y + 12)))")
        [ "${faces[*]}" = "${want[*]}" ] && return 0
        sleep 0.1
    done
    fail "tab $1 is not in front: faces ${faces[*]}"
}

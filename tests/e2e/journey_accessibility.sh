# What a screen reader finds, read back over AT-SPI as it reads it: the text boxes named after
# their tabs, the tab strip a list of page tabs with the one in front selected, each tab's
# action switching to its document, every box of the dialogs named by the caption beside it,
# and no hidden, empty items in the File menu.
if [ -z "${JOURNEY_SESSION_BUS:-}" ]; then
    # A session bus of its own, on which the accessibility bus is started when asked for.
    exec dbus-run-session -- env JOURNEY_SESSION_BUS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
TREE="$(dirname "$0")/accessible_tree.py"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LSAN_OPTIONS="suppressions=$(dirname "$0")/atspi_lsan.supp:print_suppressions=0"

# Fails unless the accessibility tree shows every line given, in the order given.
expect_tree() {
    local tree="$E2E_OUT/tree.txt" line
    for _ in $(seq 30); do
        /usr/bin/python3 "$TREE" >"$tree" 2>"$E2E_OUT/tree.err" || true
        local missing=""
        for line in "$@"; do
            grep -qF -- "$line" "$tree" || { missing=$line; break; }
        done
        [ -z "$missing" ] && return 0
        sleep 0.2
    done
    cat "$tree" "$E2E_OUT/tree.err" >&2
    fail "the accessibility tree lacks: $missing"
}

# Fails when the tree shows the line.
expect_not_in_tree() {
    /usr/bin/python3 "$TREE" >"$E2E_OUT/tree.txt"
    if grep -qF -- "$1" "$E2E_OUT/tree.txt"; then
        cat "$E2E_OUT/tree.txt" >&2
        fail "the accessibility tree shows: $1"
    fi
}

start_editor
step "the main window"
expect_tree "text 'First' [focused,showing,editable]" "text 'Second' [editable]" \
    "text 'Third' [editable]" "page tab list 'Documents'" "page tab 'First' [selected,showing]" \
    "page tab 'Second' [showing]" "page tab 'Third' [showing]"
# The File menu holds no recent file yet: no empty items for a screen reader to stop on.
expect_not_in_tree "menu item ''"

step "the tab Second's action switches to its document"
/usr/bin/python3 "$TREE" --activate Second
expect_tree "text 'Second' [focused,showing,editable]" "page tab 'Second' [selected,showing]"
expect_not_in_tree "page tab 'First' [selected"
type_text "two"
/usr/bin/python3 "$TREE" --activate First
expect_tree "text 'First' [focused,showing,editable]" "page tab 'First' [selected,showing]"
type_text "one"

step "a screen reader hears each edit before the caret's move"
events="$E2E_OUT/events.txt"
/usr/bin/python3 "$TREE" --listen 4 >"$events" 2>"$E2E_OUT/events.err" &
OTHER_PIDS+=($!)
TRIES=50 poll grep -q listening "$events" || fail "no listener on the accessibility bus"
type_text "x"
press BackSpace ctrl+z
TRIES=50 poll test "$(grep -c -v listening "$events")" -ge 6 || true
if [ "$(grep -v listening "$events" | tr '\n' ' ')" != "insert caret delete caret insert caret " ]; then
    cat "$events" "$E2E_OUT/events.err" >&2
    fail "a screen reader heard the edits in another order"
fi

step "the dialogs"
press alt+t c
expect_tree "dialog 'Colors'" "scroll bar 'Red'" "text 'Red'" "scroll bar 'Green'" "text 'Green'" \
    "scroll bar 'Blue'" "text 'Blue'"
cancel_dialog "Colors"
press alt+f b
expect_tree "dialog 'Browser Setup'" "text 'What Browser would you like to use?'"
cancel_dialog "Browser Setup"
press alt+s f
expect_tree "dialog 'Find'" "text 'Find what:'" "check box ' Match case'"
cancel_dialog "Find"

step "what was typed went into the documents whose tabs were chosen"
save_as "$PAGES/first"
# The x typed, taken back and put back by Undo.
expect_bytes "$PAGES/first.htm" 'onex\r\n'
/usr/bin/python3 "$TREE" --activate Second
save_as "$PAGES/second"
expect_bytes "$PAGES/second.htm" 'two\r\n'
step "the File menu names the two recent files, and nothing more"
expect_tree "menu item '1 $PAGES/second.htm'" "menu item '2 $PAGES/first.htm'"
expect_not_in_tree "menu item ''"
exit_editor
wait_for_exit
echo "passed"

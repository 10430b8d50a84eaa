# Two windows at once share the settings file: each keeps what the other wrote. a.html is
# opened in one, b.html in the other, a browser is set up in the second, and the first ends
# before it: the file holds both pages and the browser.
source "$(dirname "$0")/lib.sh"

a="$PAGES/a.html" b="$PAGES/b.html"
make_file "$a" '<p>page A</p>\r\n'
make_file "$b" '<p>page B</p>\r\n'
viewer="$E2E_OUT/tools/viewer"
cd "$PAGES"

start_editor_on "a.html - Quillmark" a.html
first_pid=$APP_PID first_main=$MAIN
OTHER_PIDS+=("$first_pid")
expect_settings "" "$a"

start_editor_on "b.html - Quillmark" b.html
second_pid=$APP_PID second_main=$MAIN
expect_settings "" "$b" "$a"

step "set up a browser in the second window"
press alt+f b
setup=$(wait_for_window "Browser Setup")
focus "$setup"
# The path box has the focus.
type_text "$viewer"
press Return
wait_until_gone "$setup"
expect_settings "$viewer" "$b" "$a"

step "the first window ends, having changed nothing since its start"
APP_PID=$first_pid MAIN=$first_main
focus "$MAIN"
exit_editor
wait_for_exit
expect_settings "$viewer" "$b" "$a"

step "the second window opens a.html again, then ends"
APP_PID=$second_pid MAIN=$second_main
focus "$MAIN"
open_recent 2
expect_title "a.html - Quillmark"
exit_editor
wait_for_exit
expect_settings "$viewer" "$a" "$b"
echo "passed"

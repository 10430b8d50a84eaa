# The program started from a shell: --version answers without a window, Qt's own options
# before it too; two pages named on the command line open into First and Second, and each is
# the page itself, as a save of each shows. Qt takes its options, and leaves a page named
# like one after "--".
source "$(dirname "$0")/lib.sh"

step "--version, with no display to reach"
version=$(env -u DISPLAY "$QUILLMARK" --version) || fail "--version ended with status $?"
[ "$version" = "quillmark ${QUILLMARK_VERSION:?}" ] || fail "--version printed '$version'"
version=$(env -u DISPLAY "$QUILLMARK" -style Fusion -reverse --version) ||
    fail "--version after Qt's options ended with status $?"
[ "$version" = "quillmark ${QUILLMARK_VERSION:?}" ] || fail "--version printed '$version'"
status=0
env -u DISPLAY "$QUILLMARK" --no-such-option 2>"$E2E_OUT/unknown.err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
grep -q "^quillmark: unknown option 'no-such-option'.$" "$E2E_OUT/unknown.err" ||
    fail "an unknown option said: $(cat "$E2E_OUT/unknown.err")"

a="$PAGES/a.html" b="$PAGES/b.htm"
make_file "$a" '<p>page A</p>\r\n'
make_file "$b" 'page B\n'
# Relative names, from the directory the program is started in.
cd "$PAGES"
start_editor_on "a.html - Quillmark" a.html b.htm

# Each slot holds its page: a line typed at its end is saved after the page's own text.
press ctrl+End
type_text "<p>more A</p>"
save
expect_bytes "$a" '<p>page A</p>\r\n<p>more A</p>\r\n'
show_slot 2
expect_front_tab 2
expect_title "b.htm - Quillmark"
press ctrl+End
type_text "more B"
save
expect_bytes "$b" 'page B\nmore B\n'
show_slot 3
expect_title "Untitled - Quillmark"
# The two were opened as Open opens them, so they head the recent list, the second first.
expect_settings "" "$b" "$a"

exit_editor
wait_for_exit

step "Qt's options, then a page named like one of them"
make_file "$PAGES/-reverse" 'dash page\n'
make_file "$E2E_OUT/red.qss" 'QMenuBar { background: #FF0000; }\n'
start_editor_on "-reverse - Quillmark" -style Fusion -stylesheet="$E2E_OUT/red.qss" -- -reverse
# Qt names a style or style sheet it cannot use, and the program an option it does not know.
if grep -qiE "style|option" "$E2E_OUT/editor-$RUNS.log"; then
    fail "the editor complained: $(cat "$E2E_OUT/editor-$RUNS.log")"
fi
# Qt took the style sheet: the menu bar is red.
read -r x y _ < <(window_geometry "$MAIN")
shot "style_sheet"
[ "$(pixel style_sheet $((x + 4)) $((y + 4)))" = "255,0,0" ] ||
    fail "the menu bar is $(pixel style_sheet $((x + 4)) $((y + 4))), not the style sheet's red"
press ctrl+End
type_text "more"
save
expect_bytes "$PAGES/-reverse" 'dash page\nmore\n'
exit_editor
wait_for_exit
echo "passed"

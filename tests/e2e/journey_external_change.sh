# Another program rewrites the page while it is being edited: the editor says so once, and
# Save asks before writing over it (No writes nothing). A page left unchanged in its slot is
# offered a reload when the window becomes active again.
source "$(dirname "$0")/lib.sh"

page="$PAGES/page.htm" other="$PAGES/other.htm"
make_file "$page" '<P>mine</P>\r\n'
make_file "$other" 'other\n'

start_editor
open_file "$page"
press ctrl+Home
type_text "edited "
step "another program rewrites the page"
make_file "$page" '<P>theirs</P>\r\n'
answer ok
save
answer no
expect_bytes "$page" '<P>theirs</P>\r\n'
expect_running

step "another page, unchanged in its slot, rewritten while the editor is not active"
show_slot 2
open_file "$other"
expect_title "other.htm - Quillmark"
"$QUILLMARK" >"$E2E_OUT/second-editor.log" 2>&1 &
second_pid=$!
OTHER_PIDS+=("$second_pid")
second=$(wait_for_window "Untitled - Quillmark" "$MAIN")
focus "$second"
# Qt on X11 takes a window for inactive only 0.4 s after it lost the focus, in case the
# focus comes back at once; a user takes longer to get to another program.
sleep 1
make_file "$other" 'rewritten\n'
expect_no_window "Quillmark"
# Back to the editor: it offers the reload.
close_window "$second"
poll has_ended "$second_pid" || fail "the second editor did not end"
focus "$MAIN"
answer yes
press ctrl+Home
type_text "X"
save
expect_bytes "$other" 'Xrewritten\n'

exit_editor
answer no
wait_for_exit
expect_bytes "$page" '<P>theirs</P>\r\n'
echo "passed"

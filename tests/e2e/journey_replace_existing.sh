# Save As onto a file that exists asks before replacing it, also when the name is typed without
# its extension; No and then Cancel leave the file alone. Exit stops when its Save As is
# cancelled.
source "$(dirname "$0")/lib.sh"

old="$PAGES/old.htm"
make_file "$old" 'the old page\r\n'

start_editor
type_text "the new page"
press alt+f a
dialog=$(enter_file_name "Save As" "$PAGES/old")
answer no "Save As" "$dialog"
is_shown "$dialog" || fail "No to replacing closed the file dialog"
cancel_dialog "Save As"
expect_title "Untitled - Quillmark"
expect_bytes "$old" 'the old page\r\n'

press alt+f a
dialog=$(enter_file_name "Save As" "$old")
answer yes "Save As" "$dialog"
wait_until_gone "$dialog"
expect_title "old.htm - Quillmark"
expect_bytes "$old" 'the new page\r\n'

# Yes to the Exit question and then Cancel in Save As keeps the editor and the text.
type_text ", changed"
exit_editor
answer yes
cancel_dialog "Save As"
expect_running
exit_editor
answer yes
dialog=$(enter_file_name "Save As")
answer yes "Save As" "$dialog"
wait_for_exit
expect_bytes "$old" 'the new page, changed\r\n'
expect_settings "" "$old"
echo "passed"

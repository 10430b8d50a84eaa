# Three pages in the three slots, each changed by typing after its tab was pressed; Exit asks
# about each in turn, and the answers Yes, No and Cancel save the first, leave the second and
# keep the editor running.
source "$(dirname "$0")/lib.sh"

a="$PAGES/a.htm" b="$PAGES/b.htm" c="$PAGES/c.htm"
# Three line-end conventions, each kept when its page is written back.
make_file "$a" 'page A\r\n'
make_file "$b" 'page B\n'
make_file "$c" 'page C'

start_editor
open_file "$a"
expect_title "a.htm - Quillmark"
press ctrl+Home
type_text "changed "

show_slot 2
expect_front_tab 2
expect_title "Untitled - Quillmark"
open_file "$b"
press ctrl+Home
type_text "changed "

show_slot 3
expect_front_tab 3
open_file "$c"
press ctrl+Home
type_text "changed "

show_slot 1
expect_front_tab 1
expect_title "a.htm - Quillmark"

exit_editor
answer yes
# Save As offers the page's own path; replacing it is asked.
dialog=$(enter_file_name "Save As")
answer yes "Save As" "$dialog"
wait_until_gone "$dialog"
answer no
answer cancel
expect_running
expect_title "a.htm - Quillmark"
expect_front_tab 1
expect_bytes "$a" 'changed page A\r\n'
expect_bytes "$b" 'page B\n'
expect_bytes "$c" 'page C'
# Opened a, b, c; saved a again. Exit rewrote the file after the first two questions.
expect_settings "" "$a" "$c" "$b"

# Closing the window asks again, only about the two slots still changed: the second is saved
# this time, in its own line ends, and the third is dropped.
close_window "$MAIN"
answer yes
dialog=$(enter_file_name "Save As")
answer yes "Save As" "$dialog"
wait_until_gone "$dialog"
answer no
wait_for_exit
expect_bytes "$a" 'changed page A\r\n'
expect_bytes "$b" 'changed page B\n'
expect_bytes "$c" 'page C'
expect_settings "" "$b" "$a" "$c"
echo "passed"

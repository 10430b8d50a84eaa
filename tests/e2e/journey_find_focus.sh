# On a desktop with a window manager: Find Next by F3 in the editor, up to the "Cannot find"
# message; once it is answered the keyboard is back in the editor, and the Find dialog's text
# is as it was.
source "$(dirname "$0")/lib.sh"

start_window_manager
start_editor
type_text $'one fish\ntwo fish\n'
press ctrl+Home
press alt+s f
find=$(wait_for_window "Find")
expect_active "$find"
type_text "fish"
press Return
# After a match Cursor is chosen and Beginning cannot be: it must still read as a caption.
shot "find-after-a-match"

# Back into the editor, as a click on it would; F3 finds the second fish, typed over.
focus "$MAIN"
press F3
type_text "cow"
press F3
answer ok
expect_active "$MAIN"
# This goes into the editor, not into the Find dialog's text.
type_text "!"
focus "$find"
press Escape
wait_until_gone "$find"
focus "$MAIN"
save_as "$PAGES/fish"
expect_bytes "$PAGES/fish.htm" 'one fish\r\ntwo cow!\r\n'
exit_editor
wait_for_exit
echo "passed"

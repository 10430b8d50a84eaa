# Find through the dialog, Find Next from the dialog and by F3, and the message at the end;
# each match is typed over, so the saved page shows which text each step selected.
source "$(dirname "$0")/lib.sh"

start_editor
type_text $'one fish\ntwo fish\nred fish\nblue fish\n'
press alt+s f
find=$(wait_for_window "Find")
focus "$find"
# Case is ignored unless asked for.
type_text "FISH"
press Return
focus "$MAIN"
type_text "cat"
# The dialog's button now reads Find Next and searches on from the caret.
focus "$find"
press Return
focus "$MAIN"
type_text "cow"
press F3
type_text "dog"
press F3 F3
answer ok
# The last match stays selected after the message.
type_text "eel"
focus "$find"
press Escape
wait_until_gone "$find"
save_as "$PAGES/fish"
# The text already ends in a line break, so none is added.
expect_bytes "$PAGES/fish.htm" 'one cat\r\ntwo cow\r\nred dog\r\nblue eel\r\n'
exit_editor
wait_for_exit
echo "passed"

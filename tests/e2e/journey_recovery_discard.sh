# Discard deletes what a killed editor kept, and the next start asks nothing; the records of
# an editor that still runs are not offered to a second one; a record cut short is reported,
# moved aside and not applied.
source "$(dirname "$0")/lib.sh"

start_editor
type_text "to be discarded ✓"
expect_record
kill_editor
start_editor
answer discard
[ -z "$(record_files)" ] || fail "records left after Discard: $(record_files)"
exit_editor
wait_for_exit
start_editor
expect_no_window "Quillmark"

step "a second editor while the first one runs"
type_text "still being typed"
expect_record
kept=$(record_files)
"$QUILLMARK" >"$E2E_OUT/second-editor.log" 2>&1 &
second_pid=$!
OTHER_PIDS+=("$second_pid")
second=$(wait_for_window "Untitled - Quillmark" "$MAIN")
expect_no_window "Quillmark"
[ "$(record_files)" = "$kept" ] || fail "the running editor's record was touched"
close_window "$second"
poll has_ended "$second_pid" || fail "the second editor did not end"

step "a record cut short"
kill_editor
truncate -s 40 "$kept"
start_editor
answer ok
expect_no_window "Quillmark"
[ -z "$(record_files)" ] || fail "the damaged record is still offered: $(record_files)"
damaged=$(find "$STATE_DIR" -maxdepth 1 -name 'damaged-*')
[ "$(stat -c %s "$damaged")" -eq 40 ] || fail "the damaged record was not moved aside whole"
# Nothing of it is in the slot.
type_text "x"
save_as "$PAGES/empty.htm"
expect_bytes "$PAGES/empty.htm" 'x\r\n'
exit_editor
wait_for_exit
echo "passed"

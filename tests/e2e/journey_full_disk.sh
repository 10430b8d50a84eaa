# The home folder is a small tmpfs that is full: Save of a 1 KB page, Save As and Exit with a
# changed slot each show why they failed, and leave the page, the settings file and the slot as
# they were. Mounting needs root (CI runs as root on a fresh Debian 12 machine); elsewhere the
# journey is skipped.
source "$(dirname "$0")/lib.sh"

if ! mount -t tmpfs -o size=256k,mode=0755 tmpfs "$HOME" 2>"$E2E_OUT/mount.log"; then
    echo "skipped: cannot mount a tmpfs ($(cat "$E2E_OUT/mount.log")): needs root, as CI has"
    exit 77
fi
# The recovery records are kept off the full disk: this journey is about saving (the records on
# a full disk are told about once, tst_recovery_recorder shows).
export XDG_STATE_HOME="$E2E_OUT/state"
STATE_DIR="$XDG_STATE_HOME/quillmark"
unmount() {
    cleanup
    umount -l "$HOME" 2>/dev/null || true
}
trap unmount EXIT

pages="$HOME/pages"
page="$pages/page.htm"
mkdir -p "$pages" "$(dirname "$SETTINGS_FILE")"
make_file "$page" '%s\r\n' "$(printf '<P>%.0s1 KB of a hand-written page</P>' $(seq 30))"
[ "$(stat -c %s "$page")" -ge 1000 ] || fail "the page is not 1 KB"
make_file "$SETTINGS_FILE" '""\r\n"%s"\r\n' "$page"
cp "$page" "$E2E_OUT/page.before"
cp "$SETTINGS_FILE" "$E2E_OUT/settings.before"
# Every block of the disk taken.
dd if=/dev/zero of="$HOME/.filler" bs=4096 2>/dev/null || true
dd if=/dev/zero of="$HOME/.filler" bs=1 oflag=append conv=notrunc 2>/dev/null || true
if printf x >"$HOME/.probe" 2>/dev/null && [ -s "$HOME/.probe" ]; then
    fail "the disk is not full"
fi
rm -f "$HOME/.probe"

unchanged() {
    step "expect the page and the settings file unchanged, and nothing left beside them"
    cmp -s "$page" "$E2E_OUT/page.before" || fail "the page changed"
    cmp -s "$SETTINGS_FILE" "$E2E_OUT/settings.before" || fail "the settings file changed"
    [ "$(ls -A "$pages")" = "page.htm" ] || fail "files beside the page: $(ls -A "$pages")"
    [ "$(ls -A "$(dirname "$SETTINGS_FILE")")" = "quillmrk.ini" ] ||
        fail "files beside the settings: $(ls -A "$(dirname "$SETTINGS_FILE")")"
}

start_editor
open_recent 1
# Opening puts the page at the top of the recent list, which cannot be written: told once.
wait_for_window "Quillmark" "$MAIN" >/dev/null
shot "settings-cannot-be-saved"
answer ok
expect_title "page.htm - Quillmark"

type_text "<P>typed on a full disk</P>"
save
wait_for_window "Quillmark" "$MAIN" >/dev/null
shot "save-failed"
answer ok
unchanged

save_as "$pages/copy.htm"
wait_for_window "Quillmark" "$MAIN" >/dev/null
shot "save-as-failed"
answer ok
expect_title "page.htm - Quillmark"
unchanged

# Exit asks about the changed slot; Yes, Save As: the save fails, so Exit stops and nothing is
# lost.
exit_editor
answer yes
file_dialog "Save As" "$pages/exit.htm"
wait_for_window "Quillmark" "$MAIN" >/dev/null
shot "exit-save-failed"
answer ok
expect_running
unchanged

# The slot is still changed: Exit asks again. No ends the program, and the settings are not
# written either.
exit_editor
answer no
wait_for_exit
unchanged
echo "passed"

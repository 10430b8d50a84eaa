# Browser Setup picks a test program through the file dialog; Play Browser starts it with the
# page's path as its one argument, after the save question when the page has changed, and
# again after a restart from the browser remembered in the settings file.
source "$(dirname "$0")/lib.sh"

# The stand-in browser records how many arguments it got and each one, a line each. Its path
# and the page's hold spaces: each must still arrive whole.
mkdir -p "$E2E_OUT/tools"
browser="$E2E_OUT/tools/page viewer"
record="$E2E_OUT/browser-args"
cat >"$browser" <<SCRIPT
#!/bin/sh
echo \$\$ >"$record.pid"
printf '%s\n' "\$#" "\$@" >"$record.partial"
mv "$record.partial" "$record"
SCRIPT
chmod +x "$browser"

# Chooses Play Browser and waits for the browser's record.
play_browser() {
    rm -f "$record"
    press alt+f p
}
browser_got() {
    expect_bytes "$record" "$@"
    OTHER_PIDS+=("$(cat "$record.pid")")
}

page="$PAGES/my page.htm"
start_editor
type_text "<P>Preview me</P>"
save_as "$PAGES/my page"

press alt+f b
setup=$(wait_for_window "Browser Setup")
focus "$setup"
# The text box has the focus; Browse comes next.
press Tab space
file_dialog "Open" "$browser"
focus "$setup"
press Return
wait_until_gone "$setup"
expect_settings "$browser" "$page"

play_browser
browser_got '1\n%s\n' "$page"

# A changed page is saved first; Yes saves it under a new name, which the browser gets.
type_text " and more"
play_browser
answer yes
file_dialog "Save As" "$PAGES/second"
browser_got '1\n%s\n' "$PAGES/second.htm"
expect_bytes "$PAGES/second.htm" '<P>Preview me</P> and more\r\n'
expect_bytes "$page" '<P>Preview me</P>\r\n'
exit_editor
wait_for_exit
expect_settings "$browser" "$PAGES/second.htm" "$page"

# The browser is remembered; an untitled, empty slot starts it without a page.
start_editor
play_browser
browser_got '0\n'
exit_editor
wait_for_exit
echo "passed"

# On a desktop with a window manager: Help, Search For Help On, a word typed and Enter: the
# search closes and the help window shows the topic (Display is the default button, not
# Cancel).
source "$(dirname "$0")/lib.sh"

# The inside of window $1 in screenshot $2, as its own picture $2-window.png.
window_shot() {
    local x y w h
    read -r x y w h < <(window_geometry "$1")
    convert "$E2E_OUT/$2.png" -crop "${w}x$h+$x+$y" +repage "$E2E_OUT/$2-window.png"
}

start_window_manager
start_editor
press alt+h s
search=$(wait_for_window "Search")
help=$(wait_for_window "Quillmark Help")
expect_active "$search"
type_text "Browser Setup"
press Return
wait_until_gone "$search"
expect_active "$help"
sleep 0.3
shot "help-after-enter"
window_shot "$help" "help-after-enter"

# Contents goes back to the top of the file, which is not where Enter went.
press alt+c
sleep 0.3
shot "help-contents"
window_shot "$help" "help-contents"
if cmp -s "$E2E_OUT/help-after-enter-window.png" "$E2E_OUT/help-contents-window.png"; then
    fail "Enter showed no topic: the help window still shows its contents"
fi
close_window "$help"
wait_until_gone "$help"
focus "$MAIN"
exit_editor
wait_for_exit
echo "passed"

# The edit keys on a real X display: pasting while nobody owns the clipboard (a fresh display,
# and again after the owner quit) inserts nothing and does not crash; Ctrl+X and Ctrl+V move
# text; Del without a selection keeps the character after the caret; a middle click pastes
# the selected text (the X11 primary selection) where it falls; Alt with a letter that opens no
# menu types nothing, while AltGr types its character.
source "$(dirname "$0")/lib.sh"

# The middle of the main window's text box, on the screen.
text_box_middle() {
    local x y w h
    read -r x y w h < <(window_geometry "$MAIN")
    echo "$((x + w / 2)) $((y + h / 2))"
}

start_editor
press ctrl+v shift+Insert
read -r x y < <(text_box_middle)
step "middle-click into the text"
xdotool mousemove "$x" "$y" click 2
type_text "one two"
press shift+Home ctrl+x ctrl+v ctrl+v Home Delete
type_text "["
press Home shift+Right shift+Right shift+Right shift+Right
step "middle-click below the line: the selection goes in at the end"
xdotool mousemove "$x" "$y" click 2
save_as "$PAGES/edit"
expect_bytes "$PAGES/edit.htm" '[one twoone two[one\r\n'
# The editor holds the clipboard now; copying and quitting leaves it without an owner.
press ctrl+a ctrl+c
exit_editor
wait_for_exit

start_editor
press ctrl+v shift+Insert
type_text "fresh"
step "Alt with a letter that opens no menu types nothing; AltGr types the layout's character"
press alt+q alt+shift+q
setxkbmap -layout de
press ISO_Level3_Shift+e ISO_Level3_Shift+q
setxkbmap -layout us
save_as "$PAGES/after"
expect_bytes "$PAGES/after.htm" 'fresh\xe2\x82\xac@\r\n'
exit_editor
wait_for_exit
echo "passed"

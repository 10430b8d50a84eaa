# Dragging text with the mouse within the text box, on a real X display, with Qt's own drag:
# the selection moves where it is dropped, and with Ctrl held at the drop it is copied there;
# either one goes back with one Undo (Ctrl+Z, the window's Undo command). Dropped into itself,
# the text stays as it was.
source "$(dirname "$0")/lib.sh"

# The box around the pixels that differ between screenshots $1 and $2, "x y width height".
changed_area() {
    convert "$E2E_OUT/$1.png" "$E2E_OUT/$2.png" -compose difference -composite -fuzz 10% \
        -trim -format '%X %Y %w %h\n' info: | tr -d '+'
}

# Selects the first $1 words, each with its space, and prints where the highlight is on the
# screen. The caret, which blinks, stands at the start of the line in the first screenshot
# and at the highlight's end in the second.
select_words() {
    local keys=()
    for _ in $(seq "$1"); do keys+=(ctrl+shift+Right); done
    press ctrl+Home >&2
    sleep 0.3
    shot "unselected"
    press "${keys[@]}" >&2
    sleep 0.3
    shot "selected"
    changed_area unselected selected
}

# Drags with the left button from x,y ($1, $2) to x,y ($3, $4) in steps, as a hand moves,
# with key $5 (if any) held down from just before the drop.
drag() {
    local i
    step "drag from $1,$2 to $3,$4${5:+ with $5 held}"
    xdotool mousemove "$1" "$2" mousedown 1
    for i in $(seq 10); do
        xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
        sleep 0.05
    done
    if [ -n "${5:-}" ]; then
        xdotool keydown "$5"
        sleep 0.1
        xdotool mousemove "$3" $(($4 + 1))
        sleep 0.1
    fi
    xdotool mouseup 1
    [ -z "${5:-}" ] || xdotool keyup "$5"
    sleep 0.3
}

make_file "$PAGES/drag.htm" 'one two three\r\n'

start_editor_on "drag.htm - Quillmark" "$PAGES/drag.htm"
read -r wx _ ww _ < <(window_geometry "$MAIN")
# Dropped far right on the line: at the line's end.
line_end=$((wx + ww - 40))

read -r x y w h < <(select_words 1)
drag $((x + w / 2)) $((y + h / 2)) "$line_end" $((y + h / 2))
save
expect_bytes "$PAGES/drag.htm" 'two threeone \r\n'
press ctrl+z
save
expect_bytes "$PAGES/drag.htm" 'one two three\r\n'

read -r x y w h < <(select_words 1)
drag $((x + w / 2)) $((y + h / 2)) "$line_end" $((y + h / 2)) ctrl
save
expect_bytes "$PAGES/drag.htm" 'one two threeone \r\n'
press ctrl+z
save
expect_bytes "$PAGES/drag.htm" 'one two three\r\n'

read -r x y w h < <(select_words 2)
drag $((x + w / 4)) $((y + h / 2)) $((x + w * 3 / 4)) $((y + h / 2))
press End
type_text "|"
save
expect_bytes "$PAGES/drag.htm" 'one two three|\r\n'
exit_editor
wait_for_exit
echo "passed"

# On a desktop with a window manager: the Automatic Updater's question leaves the date it asks
# about in sight. The page is made from the quick codes: its date stands a few lines from the
# top, in the middle of the window, where a box centred over the window would cover it.
source "$(dirname "$0")/lib.sh"

# The selection's highlight, the colour of no other pixel on the screen.
HIGHLIGHT="#308cc6"

# Where the highlighted pixels of screenshot $1 lie, as "x y width height count".
highlight_of() {
    local box count
    box=$(convert "$E2E_OUT/$1.png" -fill black +opaque "$HIGHLIGHT" -fill white -opaque "$HIGHLIGHT" \
        -format '%@' info:)
    count=$(convert "$E2E_OUT/$1.png" -fill black +opaque "$HIGHLIGHT" -fill white \
        -opaque "$HIGHLIGHT" -format '%[fx:round(mean*w*h)]' info:)
    # "WxH+X+Y" as "X Y W H".
    echo "$box" | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \4 \1 \2/' | tr '\n' ' '
    echo "$count"
}

# Window $1 with its frame, as "x y width height".
frame_of() {
    local x y w h left right top bottom
    read -r x y w h < <(window_geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -E 's/.*= *//; s/,//g')
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

start_window_manager
start_editor
# Page head, marquee, line and address block, a line each.
press F1 Return F2 Return F9 Return F11
press alt+t a
box=$(wait_for_window "Quillmark")
# The box is placed once it is mapped; give the manager its moment to draw it.
sleep 0.5
shot "date-question"
read -r hx hy hw hh count < <(highlight_of "date-question")
step "the date is highlighted at $hx,$hy ${hw}x$hh ($count pixels)"
[ "$count" -ge 150 ] || fail "the highlighted date is hidden: $count pixels show"
read -r bx by bw bh < <(frame_of "$box")
step "the question's box is at $bx,$by ${bw}x$bh"
if [ $((hx + hw)) -gt "$bx" ] && [ "$hx" -lt $((bx + bw)) ] &&
    [ $((hy + hh)) -gt "$by" ] && [ "$hy" -lt $((by + bh)) ]; then
    fail "the box covers the date"
fi

# Cancel leaves the date selected: uncovered now, it shows no more of it than the question let
# through, but for the caret, which may now stand on its last column.
answer cancel
expect_active "$MAIN"
shot "date-after-cancel"
read -r ax ay aw ah _ < <(highlight_of "date-after-cancel")
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
near "$ax" "$hx" && near "$ay" "$hy" && near "$aw" "$hw" && near "$ah" "$hh" ||
    fail "the date is at $ax,$ay ${aw}x$ah, the question showed $hx,$hy ${hw}x$hh of it"

# The questions and their answers are as they were: Yes replaces the date.
press alt+t a
answer yes
save_as "$PAGES/dated"
expect_bytes "$PAGES/dated.htm" '%s\r\n%s\r\n%s\r\n<ADDRESS>Last Updated: %s<BR>%s\r\n' \
    '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML 3.2//EN" "html.dtd"><HTML><HEAD><!BASE HREF="url"><TITLE>title</TITLE></HEAD>' \
    '<MARQUEE BEHAVIOR=SLIDE=0 width="90%" align="left">Your message here! </MARQUEE>' \
    '<HR WIDTH=80% ALIGN=center SIZE=6>' "$(date +%-m/%-d/%y)" \
    '<A HREF="mailto:yourname@example.com">yourname@example.com</A><BR>&copy; Copyright 1996 by Your Name</ADDRESS>'
exit_editor
wait_for_exit
echo "passed"

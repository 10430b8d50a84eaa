# The editor starts with an untitled, empty document and the First tab in front, and ends when
# its window is closed.
source "$(dirname "$0")/lib.sh"

start_editor
window=$(wait_for_window "Untitled - Quillmark")
sleep 0.5
shot start
read -r x y < <(tab_bar_origin "$window")
# The First tab's white face left of its label, the Second tab's light grey face, the bar's
# dark grey right of the tabs.
[ "$(pixel start $((x + 40)) $((y + 12)))" = "255,255,255" ] || fail "First is not in front"
[ "$(pixel start $((x + 145)) $((y + 12)))" = "229,229,229" ] || fail "Second is not grey"
[ "$(pixel start $((x + 400)) $((y + 20)))" = "102,102,102" ] || fail "no dark grey bar"
close_window "$window"
wait_for_exit
echo "passed"

# The editor starts with an untitled, empty document and the First tab in front, and ends when
# its window is closed.
source "$(dirname "$0")/lib.sh"

start_editor
expect_front_tab 1
shot start
read -r x y < <(tab_bar_origin "$MAIN")
# The bar's dark grey right of the tabs.
[ "$(pixel start $((x + 400)) $((y + 20)))" = "102,102,102" ] || fail "no dark grey bar"
close_window "$MAIN"
wait_for_exit
# Exit writes the settings file, here with nothing in it but the empty browser path.
expect_settings ""
echo "passed"

# The Colors dialog by keyboard on a page with a BODY tag: the bars set the text and link
# colours, Setup writes them into the tag, Save keeps the page's own line ends.
source "$(dirname "$0")/lib.sh"

page="$PAGES/colors.htm"
make_file "$page" '<HTML>\n<BODY BGCOLOR="#C0C0C0">\nHi\n</BODY>\n</HTML>\n'

start_editor
open_file "$page"
press alt+t c
colors=$(wait_for_window "Colors")
focus "$colors"
# The dialog opens with Text chosen and the red bar focused: red all the way, then green two
# steps. Link next: its bars show magenta, and the red bar goes to nothing.
press End alt+g Right Right
press alt+l alt+r Home
press alt+s
wait_until_gone "$colors"
save
expect_bytes "$page" '<HTML>\n%s\nHi\n</BODY>\n</HTML>\n' \
    '<BODY vlink ="#800080" link ="#0000FF" text ="#FF0200" BGCOLOR="#C0C0C0">'
exit_editor
wait_for_exit
echo "passed"

# The Automatic Updater replaces the date of the address block with today's date in the
# system's short format, and in a page without a date puts today's date at the caret.
source "$(dirname "$0")/lib.sh"

# Qt's short date for en_US, the locale the editor runs under: month/day/two-digit year.
today() { date +%-m/%-d/%y; }
before=$(today)

start_editor
type_text "<P>"
press F11
press alt+t a
answer yes
save_as "$PAGES/dated"
expect_title "dated.htm - Quillmark"

show_slot 2
press alt+t a
answer yes
save_as "$PAGES/today"
expect_title "today.htm - Quillmark"

after=$(today)
# The clock may have passed midnight meanwhile.
for date in "$before" "$after"; do
    if cmp -s "$PAGES/today.htm" <(printf '%s\r\n' "$date"); then
        break
    fi
done
expect_bytes "$PAGES/today.htm" '%s\r\n' "$date"
expect_bytes "$PAGES/dated.htm" '<P><ADDRESS>Last Updated: %s<BR>%s\r\n' "$date" \
    '<A HREF="mailto:yourname@example.com">yourname@example.com</A><BR>&copy; Copyright 1996 by Your Name</ADDRESS>'
exit_editor
wait_for_exit
echo "passed"

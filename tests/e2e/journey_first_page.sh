# A new user types a page with two quick codes, saves it under a name typed without its
# extension, quits, starts again and opens the page from the recent files by its access key.
source "$(dirname "$0")/lib.sh"

head='<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML 3.2//EN" "html.dtd"><HTML><HEAD><!BASE HREF="url"><TITLE>title</TITLE></HEAD>'
owner='<ADDRESS>Last Updated: 1/16/97<BR><A HREF="mailto:yourname@example.com">yourname@example.com</A><BR>&copy; Copyright 1996 by Your Name</ADDRESS>'
page="$PAGES/page.htm"

start_editor
type_text $'<P>Hello, world</P>\n<P>Second line</P>\n'
press F1 F11
save_as "$PAGES/page"
expect_title "page.htm - Quillmark"
# A new document is written with CR LF line ends and one CR LF after the text.
expect_bytes "$page" '<P>Hello, world</P>\r\n<P>Second line</P>\r\n%s%s\r\n' "$head" "$owner"
[ ! -e "$PAGES/page" ] || fail "a file without the extension was written"
expect_settings "" "$page"
exit_editor
wait_for_exit
expect_settings "" "$page"

start_editor
open_recent 1
expect_title "page.htm - Quillmark"
# The text as loaded, written under a new name, is the page byte for byte.
save_as "$PAGES/copy"
expect_title "copy.htm - Quillmark"
cmp "$page" "$PAGES/copy.htm" || fail "the page did not come back as it was saved"
expect_settings "" "$PAGES/copy.htm" "$page"
# The Open dialog offers the name last used.
press alt+f n
expect_title "Untitled - Quillmark"
press alt+f o
file_dialog "Open"
expect_title "copy.htm - Quillmark"
exit_editor
wait_for_exit
echo "passed"

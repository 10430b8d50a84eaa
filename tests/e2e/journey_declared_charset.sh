# A page written in KOI8-R that says so in its META opens as Cyrillic; a letter typed into it
# is saved as its KOI8-R byte and the rest of the page stays as it was.
source "$(dirname "$0")/lib.sh"

page="$PAGES/koi8.htm"
# "<p>Привет, мир</p>" in KOI8-R.
body='<html><head><meta charset="koi8-r"></head>\r\n<p>\360\322\311\327\305\324, \315\311\322</p>\r\n'
make_file "$page" "$body"

cd "$PAGES"
start_editor_on "koi8.htm - Quillmark" koi8.htm
shot opened
press ctrl+End Up End Left Left Left Left
type_text "Ж"
save
# Ж is byte F6 in KOI8-R, typed before "</p>".
expect_bytes "$page" '<html><head><meta charset="koi8-r"></head>\r\n<p>\360\322\311\327\305\324, \315\311\322\366</p>\r\n'
shot saved
exit_editor
wait_for_exit
echo "passed"

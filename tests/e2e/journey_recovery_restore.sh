# Unsaved text survives kill -9: two slots typed into (a page, and an untitled one still being
# typed into when the editor is killed); the next start offers both, and Restore gives back
# each text exactly, its title and "changed". Of the text being typed, at most the last two
# seconds may be missing.
source "$(dirname "$0")/lib.sh"

page="$PAGES/page.htm"
make_file "$page" '<P>The page</P>\r\n'
# Letters beyond ASCII, one line for each slot.
{
    IFS= read -r first
    IFS= read -r second
} <"$(dirname "$0")/fixtures/typed_text.txt"
# Typed twice over, so that the typing outlasts the editor.
read -r -a words <<<"$second $second"

start_editor
open_file "$page"
expect_title "page.htm - Quillmark"
press ctrl+Home
type_text "$first"

show_slot 2
expect_front_tab 2
expect_title "Untitled - Quillmark"
# Word by word, noting when each word is in, while the editor is killed.
progress="$E2E_OUT/progress"
: >"$progress"
keys_for "$second"
(
    for i in "${!words[@]}"; do
        env LC_CTYPE=C.UTF-8 xdotool type --delay 30 -- "${words[$i]} "
        echo "$(date +%s.%N) $i" >>"$progress"
    done
) &
typist=$!
OTHER_PIDS+=("$typist")
sleep 5
killed_at=$(date +%s.%N)
kill_editor
kill "$typist" 2>/dev/null || true
wait "$typist" 2>/dev/null || true
# The words that were in two seconds before the kill must all come back.
must=$(awk -v t="$killed_at" '$1 <= t - 2 { n = $2 + 1 } END { print n + 0 }' "$progress")
typed=$(wc -l <"$progress")
step "$typed words typed before the kill, $must of them more than two seconds before it"
[ "$must" -ge 5 ] || fail "too few words typed before the kill: $must"
[ "$typed" -lt "${#words[@]}" ] || fail "the typing ended before the kill"
prefix=$(printf '%s ' "${words[@]:0:$must}")
[ "$(record_files | wc -l)" -eq 2 ] || fail "not two records: $(record_files)"

start_editor
answer restore
expect_title "page.htm - Quillmark"
# Changed: Save writes the restored text over the page, in its own line ends.
save
expect_bytes "$page" '%s<P>The page</P>\r\n' "$first"

show_slot 2
expect_title "Untitled - Quillmark"
# Changed as well: New asks about it first.
press alt+f n
answer cancel
save_as "$PAGES/second.htm"
expect_title "second.htm - Quillmark"
TRIES=50 poll test -s "$PAGES/second.htm" || fail "the second text was not saved"
restored=$(cat "$PAGES/second.htm")
restored=${restored%$'\r'}
[[ "$restored" == "$prefix"* ]] ||
    fail "more than two seconds of typing lost: '$restored' does not begin with '$prefix'"
[[ "$second $second " == "$restored"* ]] || fail "the restored text is not what was typed: '$restored'"
read -r -a back <<<"$restored"
step "${#back[@]} words came back; what was lost was typed in the last $(awk -v t="$killed_at" \
    -v n="${#back[@]}" '$2 == n - 2 { printf "%.2f", t - $1 }' "$progress") s before the kill"

# Both saved, nothing left to recover; a normal Exit leaves no record behind.
exit_editor
wait_for_exit
[ -z "$(record_files)" ] || fail "records left after Exit: $(record_files)"
echo "passed"

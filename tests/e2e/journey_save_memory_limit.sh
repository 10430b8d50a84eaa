# A 43 MB page is opened, typed into and saved under a real bound on memory that leaves room
# for what the page already takes and 64 MB more, less than one whole copy of the page's bytes:
# Save writes the page a part at a time, so the program goes on and the file holds the typing.
#
# The bound is the address space of the running program (what ulimit -v sets), lowered once the
# page is open. A program built with AddressSanitizer cannot run under such a bound; there the
# allocator's own bound on one block (100 MB: the page's text takes 81 MB in one block) stands
# in for it.
source "$(dirname "$0")/lib.sh"

page="$PAGES/large.htm"
line='<P>A line of a large hand-written page, <A HREF="next.htm">with a link</A>.</P>'
awk -v line="$line" 'BEGIN { for (i = 0; i < 520000; i++) print line }' >"$page"
cp "$page" "$E2E_OUT/page.before"

sanitized=false
if ldd "$QUILLMARK" | grep -q libasan; then
    sanitized=true
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=100"
fi

# Bytes of address space the editor has mapped now.
mapped() { awk '/^VmSize:/ { print $2 * 1024 }' "/proc/$APP_PID/status"; }
bound_memory() {
    step "bound the editor's address space to what it maps now and 64 MB more"
    prlimit --pid "$APP_PID" --as="$(($(mapped) + (64 << 20)))"
}
nothing_beside() {
    [ "$(ls -A "$PAGES")" = "large.htm" ] || fail "files beside the page: $(ls -A "$PAGES")"
}

start_editor_on "large.htm - Quillmark" "$page"
$sanitized || bound_memory
press ctrl+Home
type_text "X"
save
want="$E2E_OUT/page.saved"
{
    printf 'X'
    cat "$E2E_OUT/page.before"
} >"$want"
step "expect the page saved with the typing"
TRIES=100 poll cmp -s "$want" "$page" || fail "the page was not saved with the typing"
expect_running
nothing_beside

exit_editor
wait_for_exit
echo "passed"

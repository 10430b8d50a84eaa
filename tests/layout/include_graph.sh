#!/usr/bin/env bash
# Prints which folders of src/ include which, and fails when the graph has a cycle or when a
# folder other than app/ includes app/. Usage: include_graph.sh [src directory]
set -euo pipefail
cd "${1:-$(dirname "$0")/../../src}"

edges=$(grep -rEo --include='*.h' --include='*.cpp' '^#include "[a-z_]+/' . |
    sed -E 's#^\./([a-z_]+)/[^:]*:\#include "([a-z_]+)/#\1 \2#' | awk '$1 != $2' | sort -u)
echo "$edges" | awk '{ print $1 " -> " $2 }'

status=0
if echo "$edges" | awk '$2 == "app"' | grep -q .; then
    echo "Only app/ may include app/:" >&2
    echo "$edges" | awk '$2 == "app" { print "  " $1 " -> app" }' >&2
    status=1
fi
if ! echo "$edges" | tsort >/dev/null 2>&1; then
    echo "The include graph between folders has a cycle:" >&2
    echo "$edges" | tsort 2>&1 >/dev/null | sed 's/^/  /' >&2
    status=1
fi
exit "$status"

#!/usr/bin/python3
"""Prints the accessibility tree of the running Quillmark as a screen reader reads it over
AT-SPI, one object a line: depth, role, name, and the states that matter here. With
--activate NAME it runs the first action of the page tab called NAME instead. With --listen
SECONDS it prints the text and caret events of the text boxes, one a line in the order they
come, for that long; it prints "listening" once it is."""
import sys
import time

import pyatspi

SHOWN_STATES = {
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_EDITABLE: "editable",
}
# Containers whose inside a screen reader does not walk item by item.
LEAVES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_SCROLL_BAR}


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name.lower() == "quillmark":
                return app
        time.sleep(0.1)
    sys.exit("no application named Quillmark on the accessibility bus")


def describe(node):
    states = node.getState()
    shown = [name for state, name in SHOWN_STATES.items() if states.contains(state)]
    return f"{node.getRoleName()} '{node.name}'" + (f" [{','.join(shown)}]" if shown else "")


def walk(node, depth, lines):
    lines.append("  " * depth + describe(node))
    if node.getRole() in LEAVES:
        return
    for child in node:
        if child is not None:
            walk(child, depth + 1, lines)


def activate(app, name):
    def find(node):
        if node.getRole() == pyatspi.ROLE_PAGE_TAB and node.name == name:
            return node
        for child in node:
            if child is not None:
                found = find(child)
                if found is not None:
                    return found
        return None

    tab = find(app)
    if tab is None:
        sys.exit(f"no page tab named {name}")
    tab.queryAction().doAction(0)


def listen(seconds):
    from gi.repository import GLib

    def heard(event):
        if event.source.getRole() != pyatspi.ROLE_TEXT:
            return
        kind = event.type.split(":")[-1] if event.type.startswith("object:text-changed") else "caret"
        print(kind, flush=True)

    pyatspi.Registry.registerEventListener(
        heard, "object:text-changed:insert", "object:text-changed:delete",
        "object:text-caret-moved")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("listening", flush=True) and False)
    pyatspi.Registry.start()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--listen":
        listen(float(sys.argv[2]))
        return
    app = application()
    if len(sys.argv) == 3 and sys.argv[1] == "--activate":
        activate(app, sys.argv[2])
        return
    lines = []
    walk(app, 0, lines)
    print("\n".join(lines))


main()

"""Dumps a program's whole accessibility tree as a screen reader finds it, its windows and menus
besides its page (run with the system's Python, which has the AT-SPI bindings):
harness/accessibility.py starts it. (harness/atspi_tree.py reads only a page's document.)

    atspi_dump.py PID                  prints the tree of the program PID as JSON lines
    atspi_dump.py PID press ROLE NAME  does the first action of the first ROLE named NAME

Each printed node has its role, name, depth and, for the roles a page is made of, its locale
(the language the program says it is in), its text and its rectangle on the screen.
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MOST_NODES = 3000
DETAILED = {"document web", "push button", "heading", "paragraph", "section", "menu item", "frame", "label",
            "static", "text"}


def application(pid: int):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def walk(node, depth, visit):
    """Visits the tree depth first, in the order a screen reader reads it; stops when visit says so."""
    stack = [(node, depth)]
    seen = 0
    while stack and seen < MOST_NODES:
        current, level = stack.pop()
        seen += 1
        if visit(current, level):
            return current
        try:
            count = current.get_child_count()
        except gi.repository.GLib.Error:
            continue
        children = []
        for i in range(count):
            try:
                child = current.get_child_at_index(i)
            except gi.repository.GLib.Error:
                child = None
            if child is not None:
                children.append((child, level + 1))
        stack.extend(reversed(children))
    return None


def describe(node, depth) -> dict:
    role = node.get_role_name()
    entry = {"role": role, "name": node.get_name() or "", "depth": depth}
    if role in DETAILED:
        try:
            entry["locale"] = node.get_object_locale() or ""
        except gi.repository.GLib.Error:
            entry["locale"] = ""
        try:
            rect = node.get_extents(Atspi.CoordType.SCREEN)
            entry["rect"] = [rect.x, rect.y, rect.width, rect.height]
        except gi.repository.GLib.Error:
            pass
        try:
            text = node.get_text_iface()
            if text is not None:
                entry["text"] = text.get_text(0, text.get_character_count())
        except gi.repository.GLib.Error:
            pass
    return entry


def main():
    pid = int(sys.argv[1])
    app = application(pid)
    if app is None:
        print(json.dumps({"error": f"no accessible application with the process id {pid}"}))
        return 1
    if len(sys.argv) > 2 and sys.argv[2] == "press":
        role, name = sys.argv[3], sys.argv[4]

        def wanted(node, _depth) -> bool:
            try:
                return node.get_role_name() == role and (node.get_name() or "") == name
            except gi.repository.GLib.Error:
                return False  # an object that went away while the tree was read

        found = walk(app, 0, wanted)
        if found is None:
            print(json.dumps({"error": f"no {role} named {name!r}"}))
            return 1
        found.get_action_iface().do_action(0)
        print(json.dumps({"pressed": name}))
        return 0
    nodes = []

    def visit(node, depth):
        try:
            nodes.append(describe(node, depth))
        except gi.repository.GLib.Error:
            pass  # an object that went away while the tree was read
        return False

    walk(app, 0, visit)
    for node in nodes:
        print(json.dumps(node, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Reads a program's tree of accessible objects as a screen reader reads it, over the
accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS, and presses a button as a
screen-reader user does (the button's first action).

  atspi_tree.py PID DEADLINE_S [--need "ROLE:NAME"]... [--press NAME]

Looks for the application of process PID and, below it, the page's document ("document web"),
until every needed object is in the document or DEADLINE_S seconds have passed; then presses the
push button NAME of the document, if asked. Prints one JSON object: the roles and names from the
application down to the document ("path"), the headings, entries and push buttons of the document
("objects"), what was missing, and whether the press was done. Exits 0 when nothing was missing
and the press (if any) was done, 1 otherwise.
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

DOCUMENT = "document web"
SHOWN_ROLES = ("heading", "entry", "push button")
# A page's tree is small; a walk that sees more than this is lost in something else.
MOST_NODES = 5000


def described(node) -> tuple[str, str]:
    return (node.get_role_name() or "", node.get_name() or "")


def children(node):
    try:
        count = node.get_child_count()
    except Exception:  # an object gone while being read
        return []
    return [c for c in (node.get_child_at_index(i) for i in range(count)) if c is not None]


def application_of(pid: int):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find_document(app):
    """The path of (role, name) from the application to the first document, and the document."""
    queue = [(app, [described(app)])]
    seen = 0
    while queue and seen < MOST_NODES:
        node, path = queue.pop(0)
        seen += 1
        if path[-1][0] == DOCUMENT:
            return path, node
        queue += [(c, path + [described(c)]) for c in children(node)]
    return None, None


def objects_of(document) -> list:
    found, stack, seen = [], [document], 0
    while stack and seen < MOST_NODES:
        node = stack.pop()
        seen += 1
        role, name = described(node)
        if role in SHOWN_ROLES:
            found.append((role, name, node))
        stack += reversed(children(node))
    return found


def main(argv: list[str]) -> int:
    pid, deadline = int(argv[1]), time.monotonic() + float(argv[2])
    needs, press = [], None
    rest = argv[3:]
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--need":
            needs.append(tuple(value.split(":", 1)))
        elif option == "--press":
            press = value
    Atspi.init()
    path, objects, missing = None, [], needs
    while True:
        app = application_of(pid)
        if app is not None:
            path, document = find_document(app)
            if document is not None:
                objects = objects_of(document)
                present = {(role, name) for role, name, _ in objects}
                missing = [need for need in needs if need not in present]
                if not missing:
                    break
        if time.monotonic() >= deadline:
            break
        time.sleep(0.2)
    pressed = False
    if not missing and press is not None:
        button = next((node for role, name, node in objects if role == "push button" and name == press), None)
        if button is not None:
            pressed = bool(Atspi.Action.do_action(button, 0))
    print(json.dumps({"application": path[0] if path else None, "path": path,
                      "objects": [(role, name) for role, name, _ in objects],
                      "missing": missing, "pressed": pressed}))
    return 0 if not missing and (press is None or pressed) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""A recording stand-in for the file manager as a drag source: one window whose only item is a
file, dragged as a file manager drags it (text/uri-list, the copy action).

No real file manager is installed in the test environment (each pulls in a desktop of its own),
so this small GTK 3 program plays its part on the drag's source side; the drag itself is real X
drag and drop, started and dropped with the desktop's pointer. It writes one line per event to
its record file:

  ready             the window is on the screen
  begin             a drag started
  action ACTION     the drop target under the pointer accepts the drag with ACTION ("copy"), or
                    no longer accepts it ("none")
  data TARGET       the drop target asked for the dragged data in the form TARGET
  failed RESULT     the drag ended without a drop the target took (GTK's result name)
  end               the drag is over

  drag_source.py FILE_URI RECORD_FILE
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

URI_LIST = "text/uri-list"


def main(argv: list[str]) -> int:
    uri, record_path = argv[1], argv[2]
    record_file = open(record_path, "a", encoding="utf-8", buffering=1)

    def record(*words: str):
        print(*words, file=record_file, flush=True)

    window = Gtk.Window(title="Files")
    window.set_default_size(240, 240)
    item = Gtk.EventBox()
    item.add(Gtk.Label(label=uri.rsplit("/", 1)[-1]))
    window.add(item)
    item.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new(URI_LIST, 0, 0)],
                         Gdk.DragAction.COPY)

    def action_changed(context, action):
        record("action", "copy" if action & Gdk.DragAction.COPY else "none" if not action else str(int(action)))

    def begin(_widget, context):
        record("begin")
        context.connect("action-changed", action_changed)

    def data_get(_widget, _context, selection, _info, _time):
        selection.set_uris([uri])
        record("data", selection.get_target().name())

    def failed(_widget, _context, result):
        record("failed", result.value_nick)
        return True  # no snap-back animation: the drag is over at once

    item.connect("drag-begin", begin)
    item.connect("drag-data-get", data_get)
    item.connect("drag-failed", failed)
    item.connect("drag-end", lambda *_: record("end"))
    window.connect("map-event", lambda *_: record("ready"))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does: registered for the text, caret,
focus, value and state events of every program, each read as it comes. Prints "listening" once
the registrations are in, and on SIGTERM a line of what it heard:
"heard events=N characters=M largest=L", characters being those of text carried by the events."""
import signal
import sys

import pyatspi
from gi.repository import GLib

EVENTS = [
    "object:text-changed",
    "object:text-caret-moved",
    "object:text-selection-changed",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:state-changed",
    "focus:",
]

heard = {"events": 0, "characters": 0, "largest": 0}


def on_event(event):
    heard["events"] += 1
    # What a screen reader reads of every event: its kind, where, and the text it brings.
    _ = (event.type, event.detail1, event.detail2)
    data = event.any_data
    if isinstance(data, str):
        heard["characters"] += len(data)
        heard["largest"] = max(heard["largest"], len(data))


def stop(*_):
    print("heard " + " ".join(f"{k}={v}" for k, v in heard.items()), flush=True)
    pyatspi.Registry.stop()
    return GLib.SOURCE_REMOVE


def main():
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    # Through the main loop: a Python handler would wait for the next event to run.
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
    # The registry tells programs on the bus of the new listener; a program started after this
    # line asks it which events are listened to.
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)

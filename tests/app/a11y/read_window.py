#!/usr/bin/python3
"""Reads Korvanel's main window through the accessibility bus, as a screen reader does: chooses
"Français" from the menu, presses Create, reads the third created name from the name list's
text, and how many names the run made from the progress bar's description. Every step waits
for its condition, up to a time limit, and exits 1 with a message when it is not met."""
import re
import sys
import time

import pyatspi

import atspi_client
from atspi_client import descendant, press

TIME_LIMIT = 30


def wait_for(what, find):
    return atspi_client.wait_for(what, find, TIME_LIMIT)


def lines(text):
    """The name list's lines, each asked for at an offset, as a screen reader walks them."""
    offset = 0
    while True:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if end <= offset:
            return
        yield line
        offset = end


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("Korvanel on the accessibility bus",
                   lambda: next((a for a in desktop if a is not None and a.name == "korvanel"), None))
    window = wait_for("main window", lambda: descendant(app, "frame", "Korvanel"))
    print("window found")

    press(wait_for('menu item "Français"', lambda: descendant(window, "menu item", "Français")))
    create = wait_for('button "Créez des noms.."', lambda: descendant(window, "push button", "Créez des noms.."))
    print(f'Create is heard as "{create.name}"')

    press(create)
    names = wait_for('list "Noms Créés"', lambda: descendant(window, "text", "Noms Créés"))
    text = wait_for("created names", lambda: names.queryText() if names.queryText().characterCount > 0 else None)
    first = list(zip(range(3), lines(text)))
    third = first[2][1] if len(first) == 3 else ""
    shape = "^[AEIOUY][BCDFGHJKLMNPQRSTVWXZ][AEIOUY][BCDFGHJKLMNPQRSTVWXZ]\n$"
    if not re.match(shape, third):
        sys.exit(f"FAIL: the third line of the name list reads {third!r}, not a name shaped like ADAM")
    whole = text.getText(0, -1).split("\n")
    if whole[2] != third.rstrip("\n") or len(whole) != 9999 + 1:
        sys.exit(f"FAIL: the list's whole text does not agree: {len(whole) - 1} lines, third {whole[2]!r}")
    print(f'the third created name reads "{third.rstrip()}"')

    bar = wait_for('progress bar "Progression de la création des noms"',
                   lambda: descendant(window, "progress bar", "Progression de la création des noms"))
    told = wait_for("the count of names made", lambda: bar.description)
    if told != "Noms créés : 9999":
        sys.exit(f"FAIL: the progress bar tells {told!r} at the run's end, not the 9999 names made")
    print(f'the run\'s end is told as "{told}"')


main()

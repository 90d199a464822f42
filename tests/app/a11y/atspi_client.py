"""What the scripts that drive Korvanel through the accessibility bus do alike."""
import sys
import time

import pyatspi


def descendant(root, role, name):
    return pyatspi.findDescendant(root, lambda o: o.getRoleName() == role and o.name == name)


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def wait_for(what, find, limit, fail=lambda message: sys.exit(f"FAIL: {message}")):
    """The first true value find() gives within the limit, in seconds; a failure to read the bus
    while the program is still coming up counts as not yet. Past the limit, fail() is called."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the object went away or is not on the bus yet
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail(f"no {what} within {limit} s")

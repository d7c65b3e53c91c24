"""Reads a program's windows as a screen reader does, through the AT-SPI bus (pyatspi; run it
with the interpreter that has Debian's python3-pyatspi).

usage: access_tree.py tree APP     prints the windows of the application named APP as JSON: each
                                   object with role, name, states, text, value and children
       access_tree.py listen       prints "ready", then one JSON line per focus, name and value
                                   change announced on the bus, until it is ended
"""
import json
import sys

import pyatspi


def describe(accessible, depth=0):
    node = {"role": accessible.getRoleName(), "name": accessible.name or ""}
    try:
        node["states"] = sorted(pyatspi.stateToString(s)
                                for s in accessible.getState().getStates())
    except Exception:  # noqa: BLE001 (an object that went away meanwhile)
        node["states"] = []
    try:
        text = accessible.queryText()
        node["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        value = accessible.queryValue()
        node["value"] = [value.minimumValue, value.currentValue, value.maximumValue]
    except NotImplementedError:
        pass
    node["children"] = []
    if depth < 8:
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is not None:
                node["children"].append(describe(child, depth + 1))
    return node


def tree(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    windows = []
    for app in desktop:
        if app is not None and app.name == app_name:
            windows += [describe(app.getChildAtIndex(i)) for i in range(app.childCount)]
    print(json.dumps(windows))


def listen():
    def on_event(event):
        try:
            source = event.source
            line = {"type": event.type, "role": source.getRoleName(), "name": source.name or "",
                    "detail1": event.detail1}
        except Exception:  # noqa: BLE001
            return
        print(json.dumps(line), flush=True)

    for kind in ("object:state-changed:focused", "object:property-change:accessible-name",
                 "object:property-change:accessible-value", "object:value-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1:2] == ["tree"] and len(sys.argv) == 3:
        tree(sys.argv[2])
    elif sys.argv[1:] == ["listen"]:
        listen()
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)

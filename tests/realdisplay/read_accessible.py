# Reads a running program through AT-SPI with pyatspi, as a screen reader
# does, and prints what it found as JSON for the real-window tests:
#
#   tree APP                 the program's accessible tree
#   act APP ROLE NAME ACTION [WINDOW]
#                            does the named action of the first object of
#                            that role and name (inside the window of that
#                            name, when given)
#   windows APP              the program's windows alone, without what
#                            is inside them (quick enough to poll)
#   watch APP [EVENT ...]    prints "ready", then one JSON line per object
#                            of the program that gains the focus, or with
#                            events named (object:state-changed:showing),
#                            per such event, with its value as "detail"
#
# APP is the program's name as it registers with the accessibility bus.
import json
import sys

import pyatspi
from gi.repository import GLib


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def states(accessible):
    return sorted(state.value_nick for state in accessible.getState().getStates())


def table_of(accessible):
    try:
        table = accessible.queryTable()
    except NotImplementedError:
        return None
    columns = []
    for column in range(table.nColumns):
        header = table.getColumnHeader(column)
        columns.append(
            {
                "description": table.getColumnDescription(column),
                "header": header.name if header is not None else None,
            }
        )
    rows = []
    for row in range(table.nRows):
        cells = []
        for column in range(table.nColumns):
            cell = table.getAccessibleAt(row, column)
            cells.append(cell.name if cell is not None else None)
        rows.append(cells)
    return {"columns": columns, "rows": rows}


def node(accessible):
    found = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": states(accessible),
    }
    try:
        action = accessible.queryAction()
        found["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    table = table_of(accessible)
    if table is not None:
        found["table"] = table
    if found["role"] == "combo box":
        # What a screen reader says a combo box is: its name is the entry.
        found["labelled_by"] = [
            relation.getTarget(i).name
            for relation in accessible.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())
        ]
    children = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            children.append(node(child))
    found["children"] = children
    return found


def first(accessible, role, name):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            found = first(child, role, name)
            if found is not None:
                return found
    return None


def act(app, role, name, action_name, window):
    within = [app]
    if window is not None:
        within = [app.getChildAtIndex(i) for i in range(app.childCount)]
        within = [child for child in within if child is not None and child.name == window]
    for top in within:
        target = first(top, role, name)
        if target is None:
            continue
        action = target.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == action_name:
                return {"done": bool(action.doAction(i))}
        return {"done": False, "why": "no action " + action_name}
    return {"done": False, "why": "nothing named " + name}


def watch(name, events):
    focus = not events
    def heard(event):
        if focus and not event.detail1:
            return
        source = event.source
        try:
            if source.getApplication().name != name:
                return
            line = {"role": source.getRoleName(), "name": source.name, "states": states(source)}
        except Exception:  # the object went before it was read
            return
        if not focus:
            line["event"] = event.type
            line["detail"] = event.detail1
        print(json.dumps(line, ensure_ascii=False), flush=True)

    pyatspi.Registry.registerEventListener(heard, *(events or ["object:state-changed:focused"]))

    def ready():
        print("ready", flush=True)
        return False

    GLib.idle_add(ready)
    pyatspi.Registry.start()


def main():
    command, name = sys.argv[1], sys.argv[2]
    if command == "watch":
        watch(name, sys.argv[3:])
        return
    app = application(name)
    if app is None:
        json.dump({"error": "no application " + name}, sys.stdout)
        return
    if command == "tree":
        json.dump(node(app), sys.stdout, ensure_ascii=False)
    elif command == "windows":
        windows = []
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None:
                windows.append({"role": window.getRoleName(), "name": window.name, "states": states(window)})
        json.dump({"children": windows}, sys.stdout, ensure_ascii=False)
    elif command == "act":
        window = sys.argv[6] if len(sys.argv) > 6 else None
        json.dump(act(app, sys.argv[3], sys.argv[4], sys.argv[5], window), sys.stdout, ensure_ascii=False)


main()

#!/usr/bin/python3
"""The program as a screen reader meets it: over AT-SPI, from another process.

Usage: dbus-run-session -- accessibility_bus_test.py PROGRAM [--dump]

Starts a virtual X server and the real program on it with a simulated device, Qt's AT-SPI
bridge on. The private session bus starts the accessibility bus and its registry on demand,
as a desktop session does. Every window is then opened through the accessibility tree itself
(the menu items' actions, the buttons' presses), as Orca's user opens them, and read with
libatspi, the library Orca reads through. --dump prints each tree as it is read.

Exits 0 when every check holds; each failure is printed.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# What a screen reader lets its user operate, and must therefore name.
CONTROL_ROLES = {
    Atspi.Role.PUSH_BUTTON,
    Atspi.Role.TOGGLE_BUTTON,
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
    Atspi.Role.COMBO_BOX,
    Atspi.Role.TEXT,
    Atspi.Role.ENTRY,
    Atspi.Role.PASSWORD_TEXT,
    Atspi.Role.SPIN_BUTTON,
    Atspi.Role.SLIDER,
    Atspi.Role.PROGRESS_BAR,
    Atspi.Role.LIST,
    Atspi.Role.LIST_BOX,
    Atspi.Role.TABLE,
    Atspi.Role.TREE,
    Atspi.Role.TREE_TABLE,
    Atspi.Role.PAGE_TAB_LIST,
    Atspi.Role.CHART,
    Atspi.Role.IMAGE,
}
WINDOW_ROLES = {Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW}

failures = []
dumping = False


def check(holds, what):
    if not holds:
        failures.append(what)
        print("FAIL: " + what, flush=True)


def wait_for(condition, seconds=20.0, step=0.1):
    """The condition's first true value within the time; a node that went away while it was
    read (a window closing) counts as not yet."""

    def holds():
        try:
            return condition()
        except GLib.Error:
            return None

    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = holds()
        if found:
            return found
        pump(step)
    return holds()


def pump(seconds):
    """Lets libatspi take in the events that keep its cache and the listeners current."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    found = []
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def text_of(node):
    try:
        if "Text" not in node.get_interfaces():
            return None
        return Atspi.Text.get_text(node, 0, -1)
    except GLib.Error:
        return None


def describe(node):
    return "%s %r" % (node.get_role_name(), node.get_name())


def dump(node, title):
    if not dumping:
        return
    print("== " + title)
    for each, depth in walk(node):
        extra = ""
        if each.get_description():
            extra += " description=%r" % each.get_description()
        shown = text_of(each)
        if shown is not None and each.get_role() not in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
            extra += " text=%r" % shown
        print("  " * depth + describe(each) + extra)


def find(node, role, name=None, pattern=None):
    for each, _ in walk(node):
        try:
            if each.get_role() != role:
                continue
            if name is not None and each.get_name() != name:
                continue
            if pattern is not None and not re.fullmatch(pattern, each.get_name()):
                continue
        except GLib.Error:
            continue  # gone meanwhile: a window closing
        return each
    return None


def windows(application):
    return [child for child in children(application) if child.get_role() in WINDOW_ROLES]


def window_titled(application, pattern):
    def found():
        for window in children(application):
            if re.fullmatch(pattern, window.get_name()) and "Component" in window.get_interfaces():
                return window
        return None

    return wait_for(found)


def act(node, blocking=False):
    """The node's first action, as a screen reader's user invokes it. An action that opens a
    modal dialog answers only once the dialog closes: that answer is not waited for."""
    if blocking:
        Atspi.set_timeout(500, -1)
    try:
        Atspi.Action.do_action(node, 0)
    except GLib.Error:
        if not blocking:
            raise
    finally:
        if blocking:
            Atspi.set_timeout(-1, -1)


def check_window(window, title_pattern):
    title = window.get_name()
    check(window.get_role() in WINDOW_ROLES,
          "%r is announced as a %s, not as a window" % (title, window.get_role_name()))
    check(re.fullmatch(title_pattern, title) is not None,
          "a window's title is %r, not %r" % (title, title_pattern))
    for each, _ in walk(window):
        if each.get_role() not in CONTROL_ROLES:
            continue
        try:
            if not each.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
        except GLib.Error:
            continue
        name = each.get_name().strip()
        check(name != "", "in %r, a %s has no name" % (title, each.get_role_name()))
        if each.get_role() == Atspi.Role.COMBO_BOX and name:
            # On Linux Qt names a combo box by its choice ("Never: one file"), which says
            # nothing of what is chosen: what it chooses comes from the caption that labels it.
            choices = [item.get_name() for item, _ in walk(each)
                       if item.get_role() == Atspi.Role.LIST_ITEM]
            check(name not in choices or labelled_by(each) != "",
                  "in %r, the combo box %r has no caption" % (title, name))


def labelled_by(node):
    """The text of the labels a control is labelled by, as Orca reads them before it."""
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() != Atspi.RelationType.LABELLED_BY:
            continue
        for index in range(relation.get_n_targets()):
            names.append(relation.get_target(index).get_name())
    return " ".join(names).strip()


def menu_item(application, *path):
    node = application
    for name in path:
        node = wait_for(lambda: find(node, Atspi.Role.MENU_ITEM, pattern=name))
        check(node is not None, "no menu item %r on the way to %r" % (name, path))
        if node is None:
            raise SystemExit(1)
    return node


def press(window, name):
    button = find(window, Atspi.Role.PUSH_BUTTON, name=name)
    check(button is not None, "no %r button in %r" % (name, window.get_name()))
    if button is not None:
        act(button)


def closed(application, window_name):
    return wait_for(lambda: all(w.get_name() != window_name for w in children(application)))


def counters(application):
    form = wait_for(lambda: find(application, Atspi.Role.FRAME, name="Ardelvane"))
    check(form is not None, "the form's window is not on the bus")
    if form is None:
        return
    dump(form, "the form")
    # A screen reader keeps what it knows of a label from the events that tell its new name:
    # without them it would go on saying the count it first read.
    told = []

    def heard(event):
        try:
            told.append(event.source.get_name())
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(heard)
    listener.register("object:property-change:accessible-name")
    for what in ("Timer ticks", "Replies received"):
        pattern = re.escape(what) + r": (\d+)"
        counter = wait_for(lambda: find(form, Atspi.Role.LABEL, pattern=pattern))
        check(counter is not None, "no label named %r with its count" % (what + ": N"))
        if counter is None:
            continue
        first = int(re.fullmatch(pattern, counter.get_name()).group(1))
        grown = wait_for(lambda: int(re.fullmatch(pattern, counter.get_name()).group(1)) > first
                         and counter, seconds=10)
        check(bool(grown), "%r stayed at %d on the bus" % (what, first))
        announced = wait_for(lambda: [name for name in told if re.fullmatch(pattern, name)
                                      and int(re.fullmatch(pattern, name).group(1)) > first],
                             seconds=10)
        check(bool(announced), "no event told %r's new count" % what)
    listener.deregister("object:property-change:accessible-name")


def scan_window(application):
    act(menu_item(application, "Tools", "Find device…"))
    window = window_titled(application, "Find device")
    check(window is not None, "Find device did not open")
    if window is None:
        return
    dump(window, "Find device")
    check_window(window, "Find device")
    # Its state while it searches: the progress and the results.
    # A search that stops at the first device ends at once on the demo's: let it go on.
    first = find(window, Atspi.Role.CHECK_BOX, name="Stop at the first device")
    if first is not None and first.get_state_set().contains(Atspi.StateType.CHECKED):
        act(first)
    start = find(window, Atspi.Role.PUSH_BUTTON, name="Start")
    check(start is not None, "Find device has no Start button")
    if start is not None:
        act(start)
        pump(1.0)
        dump(window, "Find device, searching")
        check_window(window, "Find device")
        press(window, "Cancel")
        pump(0.5)
    press(window, "Close")
    check(closed(application, "Find device"), "Find device did not close")


def device_dialog(application, item, title):
    act(menu_item(application, "Port", "Com1.*", item), blocking=True)
    window = window_titled(application, title)
    check(window is not None, "%s did not open" % item)
    if window is None:
        return
    dump(window, item)
    check_window(window, title)
    press(window, "Cancel")
    check(closed(application, window.get_name()), "%s did not close" % item)


def rotation_dialog(application, directory):
    act(menu_item(application, "File", "Record readings…"), blocking=True)
    files = window_titled(application, "Record readings")
    check(files is not None, "the recording's file dialog did not open")
    if files is None:
        return
    name = None
    for each, _ in walk(files):
        if (each.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY)
                and "EditableText" in each.get_interfaces()):
            name = each
    check(name is not None, "the file dialog has no field for the file's name")
    if name is None:
        return
    # The last text field of Qt's own file dialog is the file's name.
    Atspi.EditableText.set_text_contents(name, os.path.join(directory, "readings.csv"))
    press(files, "Save")
    # The file dialog goes, and the rotation dialog, of the same title, comes: the one with the
    # size box.
    rotation = wait_for(lambda: next((w for w in children(application)
                                      if w.get_name() == "Record readings"
                                      and find(w, Atspi.Role.SPIN_BUTTON) is not None), None))
    check(rotation is not None, "the rotation dialog did not open")
    if rotation is None:
        return
    dump(rotation, "the rotation dialog")
    check_window(rotation, "Record readings")
    press(rotation, "Cancel")
    check(closed(application, "Record readings"), "the rotation dialog did not close")


def chart_window(application):
    act(menu_item(application, "View", "Trend chart"))
    window = window_titled(application, "Ardelvane: trend chart")
    check(window is not None, "the trend chart did not open")
    if window is None:
        return
    pump(1.5)
    dump(window, "the trend chart")
    check_window(window, "Ardelvane: trend chart")
    alternatives = [each.get_description() for each, _ in walk(window)
                    if each.get_description()]
    # Its span, the last reading and the extremes, in readings of one decimal each.
    said = " ".join(alternatives)
    check(re.search(r"10 minutes", said) is not None,
          "the chart's description names no span: %r" % said)
    check(len(re.findall(r"\d+\.\d", said)) >= 6,
          "the chart's description tells no last and extreme readings: %r" % said)


def traffic_window(application):
    act(menu_item(application, "View", "Traffic"))
    window = window_titled(application, "Ardelvane: traffic")
    check(window is not None, "the traffic window did not open")
    if window is None:
        return
    pump(1.0)
    dump(window, "the traffic window")
    check_window(window, "Ardelvane: traffic")


def main():
    global dumping
    program = os.path.abspath(sys.argv[1])
    dumping = "--dump" in sys.argv[2:]
    home = tempfile.TemporaryDirectory(prefix="ardelvane-atspi-")
    # The server picks a free display number and tells it on a pipe.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as told:
        number = told.readline().strip()
    environment = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=home.name,
                       XDG_CONFIG_HOME=os.path.join(home.name, "config"), LANG="C.UTF-8",
                       LANGUAGE="")
    environment.pop("WAYLAND_DISPLAY", None)
    # The program starts when the test's own client is on the bus, so that the registry is
    # running when the program registers with it.
    Atspi.init()
    program_run = None
    try:
        program_run = subprocess.Popen([program, "--demo"], env=environment, cwd=home.name)
        desktop = Atspi.get_desktop(0)
        application = wait_for(lambda: next((a for a in children(desktop)
                                             if a.get_name() == "ardelvane"), None))
        check(application is not None, "the program did not appear on the accessibility bus")
        if application is not None:
            counters(application)
            scan_window(application)
            device_dialog(application, "Other device…", "Device for Com1")
            device_dialog(application, "Network device…", "Com1: network device")
            rotation_dialog(application, home.name)
            chart_window(application)
            traffic_window(application)
            if dumping:
                for window in windows(application):
                    print("open at the end: " + describe(window))
    finally:
        if program_run is not None:
            program_run.terminate()
            try:
                program_run.wait(10)
            except subprocess.TimeoutExpired:
                program_run.kill()
        server.terminate()
        server.wait(10)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("every check held")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""What the bus tests share: a private session bus and accessibility bus, a
private Xvfb, the real pennora on it, and pyatspi to ask it.

A test script imports this first, with its own argv (<pennora> <fonts.conf>):
the import starts the script again under dbus-run-session, with a runtime
folder of its own (the accessibility bus puts its socket there, and two
sessions sharing one would take each other's bus), and returns only inside it.

Every wait is bounded; a failure says what it waited for. PENNORA_SHOW_STDERR=1
shows what pennora writes (a sanitizer's report, say), which is hidden otherwise.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

if os.environ.get("PENNORA_ACCESS_SESSION") != "1":
    runtime = tempfile.mkdtemp(prefix="pennora-access-")
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, PENNORA_ACCESS_SESSION="1")
    environment.pop("DISPLAY", None)
    environment.pop("AT_SPI_BUS_ADDRESS", None)
    try:
        command = ["dbus-run-session", "--", sys.executable, "-W", "ignore::DeprecationWarning"] + sys.argv
        sys.exit(subprocess.run(command, env=environment, timeout=110).returncode)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)

import pyatspi
from gi.repository import Gio, GLib

PENNORA = sys.argv[1] if len(sys.argv) > 1 else "pennora"
FONTS = sys.argv[2] if len(sys.argv) > 2 else ""
TITLE = "TQPennoraWnd Tester"


def pump(seconds=0.0):
    """Runs the bus's events for a while (they reach listeners only so)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(what, predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            value = predicate()
        except Exception:  # the object may be gone or not there yet
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def relations(node):
    """{relation name: [target names]} of a node."""
    found = {}
    for relation in node.getRelationSet():
        name = pyatspi.relationToString(relation.getRelationType())
        found[name] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return found


class Heard:
    """The events of some kinds while a block runs: (kind, role, name, detail1)."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.events = []

    def __enter__(self):
        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(self.on_event, kind)
        return self

    def __exit__(self, *exception):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.on_event, kind)

    def on_event(self, event):
        try:
            self.events.append((str(event.type), event.source.getRoleName(), event.source.name, event.detail1))
        except Exception:  # a source gone by now tells nothing
            pass

    def focused(self, role=None):
        """The names that gained the focus, in order."""
        return [name for kind, r, name, detail in self.events
                if kind.endswith("focused") and detail == 1 and (role is None or r == role)]


class Session:
    """Xvfb, the accessibility bus and pennora, started once for all tests and
    stopped however the start ends (a process left behind would hold ctest's
    output open)."""

    def __init__(self):
        self.processes = []
        try:
            self.start()
        except BaseException:
            self.stop()
            raise

    def start(self):
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        # The session bus starts the accessibility bus when first asked; asking
        # here, and waiting for the answer, has it up before pennora looks.
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 20000, None)
        if not address.unpack()[0]:
            raise RuntimeError("the accessibility bus did not start")
        environment = dict(os.environ, DISPLAY=self.display)
        if FONTS:
            environment["FONTCONFIG_FILE"] = FONTS
        shown = None if os.environ.get("PENNORA_SHOW_STDERR") else subprocess.DEVNULL
        self.pennora = subprocess.Popen([PENNORA], env=environment, stdout=subprocess.DEVNULL, stderr=shown)
        self.processes.append(self.pennora)
        self.app = wait_for("pennora on the bus", self.find_application, timeout=20)

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "pennora":
                return app
        return None

    def window(self, title):
        for window in children(self.app):
            if window.name == title:
                return window
        return None

    def dialog(self):
        return wait_for("the tester's dialog", lambda: self.window(TITLE))

    def control(self, role, name, window=None):
        for child in children(window or self.dialog()):
            if child.getRoleName() == role and child.name == name:
                return child
        raise AssertionError("no %s named %r" % (role, name))

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=dict(os.environ, DISPLAY=self.display), check=True,
                       timeout=10)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()

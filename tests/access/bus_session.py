"""What the bus tests share: a private session bus and accessibility bus, a
private Xvfb, the real pennora on it, and waits that are always bounded.

A test script calls enter_private_session() before it imports pyatspi: the script
starts itself again under dbus-run-session, with a runtime folder of its own (the
accessibility bus puts its socket there, and two sessions sharing one would take
each other's bus). PENNORA_SHOW_STDERR=1 shows what pennora writes (a sanitizer's
report, say); otherwise it is kept, and Session.stderr_text() returns it.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "TQPennoraWnd Tester"


def program_arguments():
    """The pennora to run and the fonts.conf to give it, as ctest passes them."""
    return (sys.argv[1] if len(sys.argv) > 1 else "pennora", sys.argv[2] if len(sys.argv) > 2 else "")


def module_session(namespace, make):
    """setUpModule and tearDownModule for one session that all of a script's
    tests share, kept in the script's SESSION."""

    def set_up():
        namespace["SESSION"] = make()

    def tear_down():
        if namespace.get("SESSION"):
            namespace["SESSION"].stop()

    return set_up, tear_down


def enter_private_session(timeout=110):
    if os.environ.get("PENNORA_ACCESS_SESSION") == "1":
        return
    runtime = tempfile.mkdtemp(prefix="pennora-access-")
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, PENNORA_ACCESS_SESSION="1")
    for name in ("DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        environment.pop(name, None)
    try:
        command = ["dbus-run-session", "--", sys.executable, "-W", "ignore::DeprecationWarning"] + sys.argv
        sys.exit(subprocess.run(command, env=environment, timeout=timeout).returncode)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def pump(seconds=0.0):
    """Runs the bus's events for a while (they reach listeners only so)."""
    from gi.repository import GLib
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


def child(parent, role, name):
    for node in children(parent):
        if role_of(node) == role and node.name == name:
            return node
    raise AssertionError("no %s named %r" % (role, name))


def role_of(node):
    """The role's name as the tests spell it: newer accessibility libraries call
    a push button just "button"."""
    name = node.getRoleName()
    return "push button" if name == "button" else name


def states(node):
    import pyatspi
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def extents(node, kind=None):
    import pyatspi
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS if kind is None else kind)
    return (box.x, box.y, box.width, box.height)


def text(node):
    return node.queryText().getText(0, -1)


def start_xvfb(width=1024, height=768):
    """An Xvfb on a free display; returns (process, ":N")."""
    read, write = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        process.kill()
        raise RuntimeError("Xvfb did not start")
    return process, ":" + number


def start_accessibility_bus():
    """The session bus starts the accessibility bus when first asked; asking, and
    waiting for the answer, has it up before a program looks for it."""
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 20000, None)
    if not address.unpack()[0]:
        raise RuntimeError("the accessibility bus did not start")
    return address.unpack()[0]


class Session:
    """Xvfb, the accessibility bus and pennora, started once for all tests and
    stopped however the start ends (a process left behind would hold ctest's
    output open)."""

    def __init__(self, pennora, fonts="", dpi=None, arguments=(), wait_for_app=True):
        self.processes = []
        self.pennora_binary = pennora
        self.fonts = fonts
        self.stderr_file = tempfile.TemporaryFile()
        try:
            self.xvfb, self.display = start_xvfb()
            self.processes.append(self.xvfb)
            if dpi:
                self.set_resources("Xft.dpi:\t%d\n" % dpi)
            start_accessibility_bus()
            self.pennora = self.start_program([pennora] + list(arguments))
            self.app = self.wait_for_application() if wait_for_app else None
        except BaseException:
            self.stop()
            raise

    def environment(self):
        environment = dict(os.environ, DISPLAY=self.display)
        if self.fonts:
            environment["FONTCONFIG_FILE"] = self.fonts
        return environment

    def set_resources(self, resources):
        """The X resources the desktop gives programs (RESOURCE_MANAGER on the
        root window, where Xft.dpi lives), set through Xlib itself."""
        import ctypes
        import ctypes.util
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        connection = xlib.XOpenDisplay(self.display.encode())
        if not connection:
            raise RuntimeError("cannot open " + self.display)
        data = resources.encode()
        resource_manager, string, replace = 23, 31, 0  # XA_RESOURCE_MANAGER, XA_STRING, PropModeReplace
        xlib.XChangeProperty(connection, xlib.XDefaultRootWindow(connection), resource_manager, string, 8, replace,
                             data, len(data))
        xlib.XFlush(connection)
        # Kept open: Xvfb resets, root window properties and all, when its last
        # client leaves. It goes when the session's server does.
        self.resource_connection = (xlib, connection)

    def start_program(self, command):
        shown = None if os.environ.get("PENNORA_SHOW_STDERR") else self.stderr_file
        process = subprocess.Popen(command, env=self.environment(), stdout=subprocess.DEVNULL, stderr=shown)
        self.processes.append(process)
        return process

    def wait_for_application(self):
        try:
            return wait_for("pennora on the bus", self.find_application, timeout=20)
        except AssertionError as error:
            # Whether it ended, and what it said, tell a crash from a slow start.
            raise AssertionError("%s (pennora %s; its standard error: %r)" % (
                error, "running" if self.pennora.poll() is None else "ended with %s" % self.pennora.returncode,
                self.stderr_text()[-1500:])) from None

    def stderr_text(self):
        self.stderr_file.seek(0)
        return self.stderr_file.read().decode("utf-8", "replace")

    def find_application(self, name="pennora"):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == name:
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
        return child(window or self.dialog(), role, name)

    def focus(self, role, name):
        control = self.control(role, name)
        control.queryComponent().grabFocus()
        wait_for("%s focused" % name, lambda: "focused" in states(control))
        return control

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), env=self.environment(), check=True,
                       timeout=30)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool"] + list(arguments), env=self.environment(), check=True, timeout=30,
                              stdout=subprocess.PIPE, text=True).stdout

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

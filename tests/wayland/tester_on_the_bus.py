"""The tester on a Wayland compositor, read and worked through the desktop's
accessibility bus as on X: a private session bus, a private weston on its
headless back end in the session's runtime folder, the real pennora on it with
no X server at all, and pyatspi asking.

    /usr/bin/python3 tester_on_the_bus.py <pennora> <fonts.conf> <shared scripts folder>
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, sys.argv[3] if len(sys.argv) > 3 else os.path.dirname(os.path.abspath(__file__)))
from bus_session import (Session, children, enter_private_session, extents, module_session, program_arguments, role_of,
                         start_accessibility_bus, wait_for)

enter_private_session()

PENNORA, FONTS = program_arguments()
SOCKET = "wayland-pn-bus"


class WaylandSession(Session):
    """The session of the bus tests with weston in place of Xvfb."""

    def __init__(self, pennora, fonts):
        self.processes = []
        self.fonts = fonts
        self.stderr_file = None
        try:
            runtime = os.environ["XDG_RUNTIME_DIR"]
            self.processes.append(subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + SOCKET, "--idle-time=0"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            end = time.monotonic() + 10
            while not os.path.exists(os.path.join(runtime, SOCKET)):
                if time.monotonic() > end:
                    raise RuntimeError("weston did not start")
                time.sleep(0.05)
            start_accessibility_bus()
            self.pennora = self.start_program([pennora])
            self.app = wait_for("pennora on the bus", self.find_application, timeout=20)
        except BaseException:
            self.stop()
            raise

    def environment(self):
        environment = dict(os.environ, WAYLAND_DISPLAY=SOCKET)
        environment.pop("DISPLAY", None)
        if self.fonts:
            environment["FONTCONFIG_FILE"] = self.fonts
        return environment

    def start_program(self, command):
        process = subprocess.Popen(command, env=self.environment(), stdout=subprocess.DEVNULL)
        self.processes.append(process)
        return process


SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: WaylandSession(PENNORA, FONTS))


class TesterOnTheBusOnWayland(unittest.TestCase):
    def test_1_a_press_through_the_bus_acts_while_the_display_waits(self):
        dialog = SESSION.dialog()
        banner = next(c for c in children(dialog) if role_of(c) == "landmark")
        self.assertTrue(SESSION.control("push button", "^").queryAction().doAction(0))
        wait_for("the banner along the top", lambda: (lambda e: e[2] > e[3])(extents(banner)))

    def test_2_cancel_through_the_bus_ends_the_program(self):
        self.assertTrue(SESSION.control("push button", "Cancel").queryAction().doAction(0))
        self.assertEqual(SESSION.pennora.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

"""Many readers at once while windows come and go: thirty clients walk the
tester's tree and listen to its events while the About box opens and closes
from the bus; pennora stays up, says nothing of objects used after they went,
and still ends within a second of SIGTERM with every client connected.

    /usr/bin/python3 many_clients.py <pennora> <fonts.conf>
"""
import os
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bus_session import Session, children, enter_private_session, program_arguments, role_of, wait_for

CLIENTS = 30


def walk_for(seconds):
    """One client: walks every object it finds, asking what a reader asks, until
    the time is up; objects vanish under it, which is what it is there for."""
    import pyatspi
    from bus_session import pump
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed", "object:children-changed",
                                           "window:create", "window:destroy", "object:property-change")

    seen = []

    def ask(node):
        node.name, node.description, role_of(node), node.getState(), node.getIndexInParent()
        node.getRelationSet(), node.getAttributes(), node.parent
        node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def walk(node, depth):
        if node is None or depth > 6:
            return
        try:
            ask(node)
            seen.append(node)
            for index in range(node.childCount):
                walk(node.getChildAtIndex(index), depth + 1)
        except Exception:
            pass

    print("ready", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "pennora":
                walk(app, 0)
        # What was seen before may be gone by now: asked all the same.
        for node in seen[-200:]:
            try:
                ask(node)
            except Exception:
                pass
        del seen[:-400]
        pump()
    # Stays connected, its listeners registered, until told to go.
    sys.stdin.read()


if len(sys.argv) > 1 and sys.argv[1] == "--walk":
    walk_for(float(sys.argv[2]))
    sys.exit(0)

enter_private_session()

import pyatspi

PENNORA, FONTS = program_arguments()


class ManyClients(unittest.TestCase):
    def setUp(self):
        self.session = Session(PENNORA, FONTS)
        self.clients = []

    def tearDown(self):
        for client in self.clients:
            if client.poll() is None:
                client.kill()
                client.wait()
        self.session.stop()

    def test_windows_come_and_go_under_many_readers(self):
        session = self.session
        dialog = session.dialog()
        environment = session.environment()
        for _ in range(CLIENTS):
            self.clients.append(subprocess.Popen(
                [sys.executable, "-W", "ignore", os.path.abspath(__file__), "--walk", "4"], env=environment,
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
        for client in self.clients:
            self.assertEqual(client.stdout.readline().strip(), b"ready")
        menu = next(c for c in children(dialog) if role_of(c) == "menu")
        about = next(i for i in children(menu) if i.name == "About Pennora...")
        end = time.monotonic() + 4
        rounds = 0
        while time.monotonic() < end:
            self.assertTrue(about.queryAction().doAction(0))
            box = wait_for("the About box", lambda: session.window("About Pennora"))
            ok = wait_for("its OK button", lambda: next(c for c in children(box) if c.name == "OK"))
            self.assertTrue(ok.queryAction().doAction(0))
            wait_for("the About box closed", lambda: session.window("About Pennora") is None)
            rounds += 1
        self.assertIsNone(session.pennora.poll(), "pennora ended under its readers")
        self.assertGreater(rounds, 2)
        started = time.monotonic()
        session.pennora.send_signal(signal.SIGTERM)
        code = session.pennora.wait(timeout=30)
        took = time.monotonic() - started
        log = session.stderr_text()
        self.assertNotIn("CRITICAL", log)
        self.assertNotIn("Sanitizer", log)
        self.assertEqual(code, 0, log[-2000:])
        self.assertLess(took, 1.0, "SIGTERM took %.2f s with %d clients connected" % (took, CLIENTS))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

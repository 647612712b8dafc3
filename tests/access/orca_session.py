"""The real screen reader on the tester: Orca from the system, started in the
test's private session (its own session bus, accessibility bus and Xvfb; never
--replace, which would take over a reader the user runs), with a home of its
own so no settings of the user's are read, writing everything it says and every
key it receives to its debug file:

    SPEECH OUTPUT: 'Title entry selected.'
    KEYBOARD_EVENT:  type=ATSPI_KEY_PRESSED_EVENT ... event_string=(Tab)

Checks read that file: speech() and keys() parse it, wait_for_speech() waits for
an utterance. No sound device is needed.

Orca writes its debug file through an ordinary buffered file, so a file on disk
would show what it said only pages later. It writes to a terminal instead, which
Python buffers by the line, and the session copies the terminal into its log as
the lines come.

Orca refuses to start, or is ended, where another Orca of the same user runs,
in any session. Sessions on one machine (tests run side by side, from several
checkouts) take turns through one lock file; a check that runs Orca should go
through this class, so it takes its turn too.
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from bus_session import Session, wait_for

# An utterance may run over several lines, the later ones indented.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'[ \t]*(?:\{[^\n]*\})?[ \t]*$", re.M | re.S)
# A key as Orca logs it: older releases name it event_string=(Tab), newer ones
# keyval_name='Tab'.
KEY = re.compile(r"KEYBOARD_EVENT:\s+type=(ATSPI_KEY_\w+)_EVENT(?:.|\n)*?"
                 r"(?:event_string=\((.*)\)|keyval_name='(.*)')")


def missing_reader():
    """Why the reader cannot run here, or None."""
    for program in ("orca", "speech-dispatcher"):
        if not shutil.which(program):
            return program + " is not installed (scripts/deps.sh installs it)"
    return None


def skip_without_reader():
    """Ends the script as skipped (77 to ctest) where the reader cannot run,
    or as failed where PENNORA_REQUIRE_ORCA=1 says it must."""
    if missing_reader():
        print("skipped:", missing_reader())
        sys.exit(1 if os.environ.get("PENNORA_REQUIRE_ORCA") == "1" else 77)


LOCK_PATH = "/tmp/pennora-orca-%d.lock" % os.getuid()


def take_turn(timeout):
    """Waits for the lock that only one Orca at a time holds; returns it held."""
    descriptor = os.open(LOCK_PATH, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
    end = time.monotonic() + timeout
    while True:
        try:
            fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return descriptor
        except BlockingIOError:
            if time.monotonic() > end:
                os.close(descriptor)
                raise AssertionError("another Orca session held %s for %d s" % (LOCK_PATH, timeout))
            time.sleep(0.2)


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], stdout=subprocess.PIPE, text=True)
    return found.stdout.split()


class OrcaSession(Session):
    def __init__(self, pennora, fonts="", turn_timeout=90, **options):
        self.home = tempfile.mkdtemp(prefix="pennora-orca-")
        self.log_path = os.path.join(self.home, "orca.log")
        self.turn = take_turn(turn_timeout)
        super().__init__(pennora, fonts, **options)
        try:
            self.start_orca()
        except BaseException:
            self.stop()
            raise

    def start_orca(self):
        controller, terminal = os.openpty()
        self.log_lines = []
        self.log_lock = threading.Lock()

        def copy():
            pending = b""
            while True:
                try:
                    chunk = os.read(controller, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    break
                pending += chunk.replace(b"\r\n", b"\n")
                with self.log_lock:
                    self.log_lines.append(pending.decode("utf-8", "replace"))
                pending = b""
            os.close(controller)

        self.copier = threading.Thread(target=copy, daemon=True)
        self.copier.start()
        self.log_terminal = terminal
        environment = dict(self.environment(), HOME=self.home, XDG_CONFIG_HOME=self.home + "/config",
                           XDG_DATA_HOME=self.home + "/data", XDG_CACHE_HOME=self.home + "/cache")
        # Orca of another session that does not take turns (an older checkout,
        # the user's own) makes ours refuse to start: wait for it to end.
        end = time.monotonic() + 90
        while True:
            while other_orcas() and time.monotonic() < end:
                time.sleep(0.3)
            self.orca_output = tempfile.TemporaryFile()
            self.orca = subprocess.Popen(["orca", "--debug-file", os.ttyname(terminal)], env=environment,
                                         stdout=self.orca_output, stderr=subprocess.STDOUT)
            try:
                wait_for("Orca to start",
                         lambda: "Screen reader on." in self.speech() or self.orca.poll() is not None, timeout=30)
            except AssertionError:
                self.processes.append(self.orca)
                raise AssertionError("Orca did not start within 30 s; its log ends:\n" + self.log()[-1500:])
            if self.orca.poll() is None:
                self.processes.append(self.orca)
                return
            self.orca_output.seek(0)
            said = self.orca_output.read().decode("utf-8", "replace")
            if "already running" not in said or time.monotonic() > end:
                raise AssertionError("Orca ended at once (%s): %s" % (self.orca.returncode, said[-1500:]))

    def log(self):
        with self.log_lock:
            return "".join(self.log_lines)

    def speech(self):
        return self.speech_since(0)

    def keys(self):
        """(kind, string) for every key Orca received: ("PRESSED", "Tab")."""
        return self.keys_since(0)

    def mark(self):
        """Where the log ends now: checks after it look at what came later."""
        return len(self.log())

    def speech_since(self, mark):
        return [" ".join(match.group(1).split()) for match in SPEECH.finditer(self.log()[mark:])]

    def keys_since(self, mark):
        return [(match.group(1)[len("ATSPI_KEY_"):], next(name for name in match.group(2, 3) if name is not None))
                for match in KEY.finditer(self.log()[mark:])]

    def wait_for_speech(self, what, predicate, mark=0, timeout=20):
        return wait_for("Orca to say " + what, lambda: any(predicate(line) for line in self.speech_since(mark)),
                        timeout=timeout)

    def stop(self):
        super().stop()
        if getattr(self, "turn", None) is not None:
            os.close(self.turn)  # the lock goes with it
            self.turn = None
        if getattr(self, "log_terminal", None) is not None:
            os.close(self.log_terminal)
            self.log_terminal = None
        if os.environ.get("PENNORA_KEEP_ORCA_LOG"):
            with open(self.log_path, "w") as file:
                file.write(self.log() if hasattr(self, "log_lines") else "")
            print("Orca's log:", self.log_path)
        else:
            shutil.rmtree(self.home, ignore_errors=True)

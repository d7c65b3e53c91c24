#!/usr/bin/env python3
"""End-to-end test of what screen readers read of the real setup program: its windows under Xvfb
with a session D-Bus and the accessibility (AT-SPI) bus, read through pyatspi as Orca reads
them, while the program is driven with xdotool: the named buttons and links of the first page,
the folder field with its text, the focus announced as Tab moves it, the licence as static text,
the progress bar's value following the percentage during the installation, the finish page.

usage: setup_access_e2e.py PROGRAM SKIN_VIEW MAKER_SERVICES PKI_DIR HTTP_PORT HTTPS_PORT SKIN_DIR
                           [--keep DIR]
  as setup_window_e2e.py; SKIN_DIR is res/skin, whose licence layout gives the expected texts.
Runs in a PID namespace and a D-Bus session of its own; exits with 77 (skipped) where no PID
namespace can be made or where the accessibility bus cannot be started at all.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ElementTree

from setup_window import (FAILURES, Desktop, Layouts, MakerServices, SetupProgram, check,
                          held_progress, in_own_pid_namespace, keep_work, record_failures_of,
                          sample_product_script, stop, take_keep, wait_for, write_package)

TREE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "access_tree.py")
APP = "tessaron-setup-loopback"
MAIN = "Tessaron Pellomar Transfer"
SKIP = 77


def enter_own_bus_session():
    """Runs this script again inside a D-Bus session of its own (dbus-run-session), where the
    program and the reader find the AT-SPI bus. Returns None there, else the exit code of the
    run inside (SKIP when no session can be made at all)."""
    if os.environ.get("TESSARON_OWN_DBUS") == "1":
        return None
    env = dict(os.environ, TESSARON_OWN_DBUS="1")
    try:
        return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                              env=env).returncode
    except FileNotFoundError:
        print("skipped: dbus-run-session is missing, no D-Bus session can be made",
              file=sys.stderr)
        return SKIP


def accessibility_bus_problem():
    """None when the session's AT-SPI bus answers (started on demand), else why not."""
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True,
                         text=True, timeout=60)
    return None if out.returncode == 0 and "unix:" in out.stdout else out.stderr.strip()


def reader_interpreter():
    """A Python interpreter that has pyatspi (Debian's python3-pyatspi), or None."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if shutil.which(candidate) and subprocess.run(
                [candidate, "-c", "import pyatspi"], capture_output=True).returncode == 0:
            return candidate
    return None


class Reader:
    """Reads the program's accessible tree, and collects the announcements on the bus."""

    def __init__(self, python, env):
        self.python, self.env = python, env
        self.events = queue.Queue()
        self.listener = subprocess.Popen([python, TREE_SCRIPT, "listen"], env=env,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                         text=True)
        if self.listener.stdout.readline().strip() != "ready":
            raise RuntimeError("the AT-SPI listener did not start")
        threading.Thread(target=self._collect, daemon=True).start()
        self.seen = []

    def _collect(self):
        for line in self.listener.stdout:
            try:
                self.events.put(json.loads(line))
            except ValueError:
                pass

    def windows(self):
        out = subprocess.run([self.python, TREE_SCRIPT, "tree", APP], env=self.env,
                             capture_output=True, text=True, timeout=120)
        return json.loads(out.stdout) if out.returncode == 0 and out.stdout.strip() else []

    def window(self, name, timeout=20):
        """The window of that name once it is there and showing, else None."""
        def shown():
            return next((w for w in self.windows()
                         if w["name"] == name and "showing" in w["states"]), None)
        return wait_for(shown, timeout, 0.3)

    def heard(self, predicate, timeout=10):
        """The first announcement (since the last call) that predicate accepts, else None."""
        def take():
            while True:
                try:
                    event = self.events.get_nowait()
                except queue.Empty:
                    return None
                self.seen.append(event)
                if predicate(event):
                    return event
        return wait_for(take, timeout, 0.05)

    def close(self):
        stop(self.listener)


def flatten(node):
    yield node
    for child in node["children"]:
        yield from flatten(child)


def showing(window, role):
    return [n for n in flatten(window) if n["role"] == role and "showing" in n["states"]]


def named(window, role, name):
    return next((n for n in flatten(window) if n["role"] == role and n["name"] == name), None)


def licence_lines(skin_dir):
    root = ElementTree.parse(os.path.join(skin_dir, "eula.xml")).getroot()
    return [label.get("text") for label in root.iter("Label") if label.get("text")]


def progress_and_tip(reader):
    """(the bar's value, the percentage progress_tip shows) while both show a number."""
    window = reader.window(MAIN, 5)
    if not window:
        return None
    bars = showing(window, "progress bar")
    tips = [n["name"] for n in showing(window, "static") if n["name"].endswith("%")]
    if len(bars) != 1 or len(tips) != 1:
        return None
    return bars[0]["value"][1], float(tips[0][:-1])


def accessible_installation(ctx):
    """The first page, the focus announced, the licence, the progress and the finish page, as a
    screen reader reads them."""
    name = "access"
    root = os.path.join(ctx.work, name, "root")
    os.makedirs(root)
    ran = os.path.join(ctx.work, name, "product-ran")
    package = os.path.join(ctx.work, name, "package.zip")
    write_package(package, sample_product_script(ran), filler_mb=2)
    # Two holds: the bar is read at a quarter and at three quarters of the download.
    ctx.services.serve_installation(package, hold_at=[1 << 19, 3 << 19])
    setup = SetupProgram(ctx.desktop, ctx.program, root, os.path.join(ctx.work, name, "log"))
    reader = ctx.reader
    L = ctx.layouts
    try:
        main = reader.window(MAIN)
        if not check(main is not None, f"the main window is read as \"{MAIN}\""):
            return
        check(main["role"] == "frame", f"as a frame ({main['role']})")
        buttons = {n["name"] for n in showing(main, "push button")}
        check(buttons == {"Riduci a icona", "Chiudi", "INSTALLARE",
                          "Personalizzare l'installazione"},
              f"the first page's buttons are named ({sorted(buttons)})")
        links = [n["name"] for n in showing(main, "link")]
        check(links == ["politica sulla riservatezza", "Contratto di licenza"],
              f"the two documents are links ({links})")
        install = named(main, "push button", "INSTALLARE")
        check("focused" in install["states"] and "focusable" in install["states"],
              f"the install button has the focus ({install['states']})")
        field = named(main, "entry", "Percorso di installazione")
        check(field is not None and field.get("text") == "C:\\Program Files (x86)" and
              "editable" in field["states"], f"the folder field and its text ({field})")
        check(named(main, "static", "Trasferiamo i tuoi ricordi in modo sicuro") is not None,
              "the title is static text")

        ctx.desktop.key("Tab", window=setup.window)
        check(reader.heard(lambda e: e["type"] == "object:state-changed:focused" and
                           e["detail1"] == 1 and e["name"] == "Personalizzare l'installazione")
              is not None, "Tab is announced as the focus on \"Personalizzare l'installazione\"")

        setup.click(L.page0, "btn_EULA")
        licence = reader.window("Contratto di licenza")
        if check(licence is not None, "the licence window is read as \"Contratto di licenza\""):
            check(licence["role"] == "dialog", f"as a dialog ({licence['role']})")
            texts = [n for n in flatten(licence) if n["role"] == "static" and n["name"]]
            expected = licence_lines(ctx.skin_dir)
            check([n["name"] for n in texts] == expected,
                  f"its {len(expected)} lines are static text, in order ({len(texts)} read)")
            check("showing" in texts[1]["states"] and "showing" not in texts[-1]["states"],
                  "the first line shows, the last is scrolled out of view")
            close = [n for n in showing(licence, "push button") if n["name"] == "Chiudi"]
            check(len(close) == 1, "its close button is \"Chiudi\"")
            eula = ctx.desktop.find("eulaTxt")
            setup.click(L.eula, "btn_close", window=eula)
            wait_for(lambda: not ctx.desktop.find("eulaTxt"), 10)

        setup.click(L.page0, "btn_install")
        readings = []
        for hold in (1, 2):
            reading = held_progress(lambda: progress_and_tip(reader), 30, 0.3)
            readings.append(reading)
            check(reading is not None and reading[0] == reading[1] and 5 < reading[0] < 85,
                  f"held download {hold}: the progress bar's value is the percentage shown "
                  f"({reading})")
            if hold == 1:
                check(reader.heard(lambda e: e["role"] == "progress bar" and
                                   "value" in e["type"]) is not None,
                      "the progress bar's changes are announced")
            ctx.services.release_package(hold)
        if all(readings):
            check(readings[1][0] > readings[0][0], f"the value follows the download ({readings})")

        def finish_page():
            window = reader.window(MAIN, 5)
            button = window and named(window, "push button", "Inizia ora")
            return button if button and "showing" in button["states"] else None

        start = wait_for(finish_page, 60, 0.5)
        if check(start is not None, "the finish page's \"Inizia ora\" is read"):
            check("focused" in start["states"], f"and has the focus ({start['states']})")
            check(not showing(reader.window(MAIN, 5) or {"children": []}, "progress bar"),
                  "the progress bar is no longer showing")
        ctx.desktop.key("Return", window=setup.window)
        code = setup.wait_exit(30)
        check(code == 0, f"Enter on \"Inizia ora\" ends the setup program with 0 (got {code})")
    finally:
        setup.close()


class Context:
    def __init__(self, args, work, failures, python):
        self.program, self.skin_view, services_script, pki = args[:4]
        self.skin_dir = args[6]
        self.work = work
        self.desktop = Desktop()
        record_failures_of(self.desktop, failures)
        self.layouts = Layouts(self.skin_view)
        self.services = MakerServices(services_script, pki, work, int(args[4]), int(args[5]))
        self.reader = Reader(python, self.desktop.env)

    def close(self):
        self.reader.close()
        self.services.close()
        self.desktop.close()


def main(argv):
    args = argv[1:]
    keep = take_keep(args)
    if len(args) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    if not in_own_pid_namespace():
        return SKIP
    code = enter_own_bus_session()
    if code is not None:
        return code
    problem = accessibility_bus_problem()
    if problem is not None:
        print(f"skipped: the accessibility bus cannot be started: {problem}", file=sys.stderr)
        return SKIP
    python = reader_interpreter()
    if python is None:
        print("FAIL: no Python with pyatspi (python3-pyatspi, scripts/install-deps)",
              file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="setup-access-e2e-")
    ctx = None
    try:
        ctx = Context(args, work, os.path.join(keep or work, "failures"), python)
        print(f"== {accessible_installation.__doc__}", file=sys.stderr)
        accessible_installation(ctx)
    finally:
        if ctx:
            ctx.close()
        keep_work(work, keep)
    print(f"{len(FAILURES)} failure(s)", file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

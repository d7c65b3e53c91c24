"""Drives the real setup program on an X display: a private desktop (Xvfb and openbox), the loopback
maker services, a fresh system root, and the program's windows found, measured, clicked and
photographed with xdotool and ImageMagick. Shared by the window's end-to-end test and scripts/demo.

Controls are found by name: their places come from the skin viewer's control tree of the same
layout, so nothing here repeats the layout's numbers.
"""
import json
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolkit", "e2e"))
from xvfb_display import start_xvfb  # noqa: E402  (shared with the toolkit's tests)

MAIN_TITLE = "TessaronTransferSetup"
PRODUCT = "Tessaron Pellomar Transfer"
# The checks of a test script that failed, by message (check() adds them).
FAILURES = []
# What a failed check records of the screen: (desktop, folder), set by record_failures_of().
_WITNESS = []


def record_failures_of(desktop, folder):
    """From now on a failed check saves the desktop's window stack, its focused window and a
    screenshot into folder and names them in its message."""
    _WITNESS[:] = [(desktop, folder)]


def check(condition, message):
    """Prints the outcome of one check; remembers a failed one. Returns the condition."""
    if not condition and _WITNESS:
        desktop, folder = _WITNESS[0]
        message += "\n      " + desktop.witness(folder, f"failure-{len(FAILURES) + 1}")
    print(("ok:   " if condition else "FAIL: ") + message, file=sys.stderr)
    if not condition:
        FAILURES.append(message)
    return condition


def check_hidden_soon(desktop, window, what):
    """Checks that the window went out of sight while the end report is held: a program whose
    window waited for the worker would keep it shown until the report is released, however long
    the test waited. How long it took is shown, not judged: that depends on the machine's load."""
    seconds = desktop.seconds_until_hidden(window)
    return check(seconds is not None,
                 f"{what} hides the window while the end report is held "
                 f"({seconds and round(seconds * 1000)} ms after the input)")


def take_keep(args):
    """Takes "--keep DIR" out of the argument list and empties DIR for this run; DIR, or None.
    keep_work() copies the run's work folder there at its end."""
    if "--keep" not in args:
        return None
    at = args.index("--keep")
    keep = args[at + 1]
    del args[at:at + 2]
    shutil.rmtree(keep, ignore_errors=True)
    return keep


def keep_work(work, keep):
    """Copies a run's work folder, without the product roots and packages, to keep (if given),
    and removes it."""
    if keep:
        shutil.copytree(work, keep, ignore=shutil.ignore_patterns("root", "*.zip"),
                        dirs_exist_ok=True)
    shutil.rmtree(work, ignore_errors=True)


def in_own_pid_namespace():
    """enter_own_pid_namespace(), saying why the test is skipped when there is none."""
    if enter_own_pid_namespace():
        return True
    print("skipped: no PID namespace of its own can be made here, and the setup program would "
          "end processes it did not start", file=sys.stderr)
    return False


def enter_own_pid_namespace():
    """Runs this script again as the first process of a PID namespace of its own with a fresh
    /proc, and returns True there. The setup program ends processes named like the product or
    "adb" across the machine, as it must; in the namespace it sees only the processes the script
    started, and they all end with the script (tests/support/pid_namespace.h does the same for
    the C++ tests). Made directly by root, else inside a new user namespace. False when neither
    can be made: nothing may run the installation then."""
    if os.environ.get("TESSARON_OWN_PID_NAMESPACE") == "1":
        return True
    env = dict(os.environ, TESSARON_OWN_PID_NAMESPACE="1")
    for user in ([], ["--user", "--map-root-user"]):
        unshare = ["unshare", *user, "--pid", "--fork", "--mount-proc"]
        if subprocess.run([*unshare, "true"], capture_output=True).returncode == 0:
            sys.stdout.flush()
            sys.stderr.flush()
            os.execvpe("unshare", [*unshare, sys.executable, *sys.argv], env)
    return False


def wait_for(predicate, timeout=20.0, step=0.05):
    """The first true value of predicate() within timeout seconds, else None."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def held_progress(read, timeout, step):
    """(the progress bar's value, the percentage shown) from read() once the two agree inside the
    download (between 5 and 85 %), where a held download stands still; else the last reading, or
    None. A screen reader reads a window's objects one after another, so one reading taken while
    the download moves can hold the bar from before a step and the text from after it."""
    last = [None]

    def agreed():
        last[0] = read() or last[0]
        reading = last[0]
        return reading if reading and reading[0] == reading[1] and 5 < reading[0] < 85 else None

    return wait_for(agreed, timeout, step) or last[0]


def stop(process, timeout=5):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Desktop:
    """Xvfb (1280 x 800) with the openbox window manager; or the caller's display."""

    def __init__(self, own_display=True):
        self.processes = []
        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        if own_display:
            xvfb, display = start_xvfb()
            self.processes.append(xvfb)
            self.env["DISPLAY"] = display
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.processes.append(wm)
            if not wait_for(self.wm_running, timeout=20):
                raise RuntimeError("the window manager did not start")

    def wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def xdotool(self, *args):
        out = subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env,
                             capture_output=True, text=True, timeout=30)
        return out.stdout.strip()

    def find(self, title, visible=True, pid=None):
        """The id of a window with exactly this title, of the process pid when given ("" when
        there is none)."""
        args = ["search"] + (["--onlyvisible"] if visible else []) + \
            (["--pid", pid] if pid is not None else []) + ["--name", f"^{title}$"]
        return self.xdotool(*args).split("\n")[0]

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        if "WIDTH" not in values:
            return None
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def xprop(self, window, name):
        """A property of a window as xprop prints it."""
        return subprocess.run(["xprop", "-id", window, name], env=self.env, capture_output=True,
                              text=True, timeout=30).stdout

    def top_window_at(self, x, y):
        """The id of the topmost shown window that holds the point (None: the desktop)."""
        for window, _, geometry, state in self.window_stack():
            if state == "IsViewable" and geometry:
                wx, wy, ww, wh = geometry
                if wx <= x < wx + ww and wy <= y < wy + wh:
                    return str(int(window, 16))
        return None

    def activate(self, window, timeout=10.0):
        """Raises and focuses a window; true once the window manager has made it the active
        window on top of the others."""
        def active():
            stack = self.window_stack()
            if self.xdotool("getactivewindow") == window and stack and \
                    str(int(stack[0][0], 16)) == window:
                return True
            self.xdotool("windowactivate", "--sync", window)
            return False
        return wait_for(active, timeout, 0.05) is not None

    def click_at(self, x, y, window=None):
        """Clicks at a point of the screen. With window, only once the point belongs to that
        window (raised first when another covers it), so the click cannot land elsewhere; false
        when it never did."""
        self.xdotool("mousemove", "--sync", x, y)
        if window is not None:
            def ours():
                if self.top_window_at(x, y) == window:
                    return True
                self.activate(window)
                return False
            if wait_for(ours, 10, 0.05) is None:
                return False
        self.last_click = time.monotonic()
        self.xdotool("click", 1)
        return True

    def map_state(self, window):
        """"IsViewable", "IsUnMapped" or "IsUnviewable"; None when the window is gone."""
        out = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                             text=True, timeout=30)
        if out.returncode != 0:
            return None
        return next((line.split(":", 1)[1].strip() for line in out.stdout.splitlines()
                     if "Map State:" in line), None)

    def seconds_until_hidden(self, window, timeout=10.0):
        """Seconds from the last click or key until the window was no longer shown (unmapped or
        gone), polled as fast as xwininfo answers; None when it stayed within timeout."""
        hidden = wait_for(lambda: self.map_state(window) != "IsViewable" and time.monotonic(),
                          timeout, 0.002)
        return hidden - self.last_click if hidden else None

    def key(self, *keys, window=None):
        """Presses keys; with window, once that window is active (keys go to the focus)."""
        if window is not None and not self.activate(window):
            return False
        self.xdotool("key", "--clearmodifiers", *keys)
        self.last_click = time.monotonic()  # what the program answers next answers this
        return True

    def type(self, text, window=None):
        """Types a text; with window, once that window is active."""
        if window is not None and not self.activate(window):
            return False
        self.xdotool("type", "--delay", 20, text)
        return True

    def screenshot(self, path, geometry=None):
        """The screen, or the rectangle (x, y, width, height) of it, as a PNG file."""
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=30)
        if geometry:
            x, y, w, h = geometry
            subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path],
                           check=True, timeout=30)
        return path

    def window_stack(self):
        """The managed windows from top to bottom: (id, title, geometry, map state) each."""
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=self.env,
                             capture_output=True, text=True, timeout=30).stdout
        ids = [w.strip() for w in out.split("#", 1)[-1].split(",")] if "#" in out else []
        stack = []
        for window in reversed([w for w in ids if w.startswith("0x")]):
            info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                                  text=True, timeout=30).stdout
            state = next((line.split(":", 1)[1].strip() for line in info.splitlines()
                          if "Map State:" in line), "?")
            stack.append((window, self.xdotool("getwindowname", window),
                          self.geometry(str(int(window, 16))), state))
        return stack

    def witness(self, folder, label):
        """Saves what the screen shows now (label.png, label.txt with the window stack and the
        focus) into folder; returns a one-line summary naming the files."""
        os.makedirs(folder, exist_ok=True)
        focus = self.xdotool("getwindowfocus")
        active = self.xdotool("getactivewindow")
        lines = [f"focused window: {focus} ({self.xdotool('getwindowname', focus) if focus else ''})",
                 f"active window: {active} ({self.xdotool('getwindowname', active) if active else ''})",
                 "stack, top first:"]
        for window, title, geometry, state in self.window_stack():
            lines.append(f"  {int(window, 16)} {title!r} {geometry} {state}")
        text = os.path.join(folder, label + ".txt")
        with open(text, "w") as f:
            f.write("\n".join(lines) + "\n")
        shot = os.path.join(folder, label + ".png")
        try:
            self.screenshot(shot)
        except (subprocess.SubprocessError, OSError):
            shot = "(no screenshot)"
        top = "; ".join(f"{t!r} {s}" for _, t, _, s in self.window_stack()[:3])
        return f"focus {lines[0].split(': ', 1)[1]}; top of stack: {top}; saved {text}, {shot}"

    def close(self):
        for p in reversed(self.processes):
            stop(p)


def pixel(path, x, y):
    """The colour of one pixel of a PNG file as "RRGGBB"."""
    out = subprocess.run(["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    return out.splitlines()[-1].split("#", 1)[1][:6].upper() if "#" in out else ""


# The first page's tab stops in reading order, from its first focus (the install button) round to
# it again.
PAGE0_TAB_ORDER = ("btn_show_more", "btn_min", "btn_close", "btn_PrivacyPolicy", "btn_EULA",
                   "btn_install")
# The outer line of the keyboard focus drawn around a control, 3 pixels out from it.
FOCUS_RING = "1A1A1A"


def focus_ring_around(path, rect):
    """True when the PNG file shows the keyboard focus ring on both sides of rect (x, y, w, h in
    the picture's coordinates)."""
    x, y, w, h = rect
    return all(pixel(path, px, y + h // 2) == FOCUS_RING for px in (x - 3, x + w + 2))


def differing_pixels(a, b, geometry, b_at=None):
    """How many pixels differ between the rectangle (x, y, w, h) of PNG file a and the same-sized
    rectangle of PNG file b, at b_at (x, y) or else at the same place."""
    x, y, w, h = geometry
    bx, by = b_at or (x, y)
    # A shade or two of difference is rounding in stretched pictures, not a different picture.
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%",
                          "(", a, "-crop", f"{w}x{h}+{x}+{y}", "+repage", ")",
                          "(", b, "-crop", f"{w}x{h}+{bx}+{by}", "+repage", ")", "null:"],
                         capture_output=True, text=True, timeout=30)
    return int(float(out.stderr.split()[0])) if out.stderr else -1


def render(skin_view, path, layout, *state):
    """The skin viewer's picture of a layout in a state (its headless rendering), as a PNG file."""
    subprocess.run([skin_view, layout, "--png", path, *state], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    return path


class Layout:
    """Places of the controls of a layout in a given state, from the skin viewer's --tree."""

    def __init__(self, skin_view, layout, *state):
        out = subprocess.run([skin_view, layout, "--tree", *state], capture_output=True, text=True,
                             check=True, timeout=60).stdout
        self.controls = {}
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 7 and parts[1] != "-" and parts[6] == "shown":
                self.controls[parts[1]] = tuple(int(v) for v in parts[2:6])

    def rect(self, name):
        return self.controls[name]

    def centre(self, name):
        x, y, w, h = self.controls[name]
        return x + w // 2, y + h // 2


# The main window's states as skin viewer options.
PAGE0_AREA = ("--height", "417", "--show", "more_config_info", "--hide", "btn_show_more", "--show",
              "btn_hide_more")
PAGE1 = ("--page", "1", "--height", "412", "--hide", "btn_close", "--hide", "btn_min", "--hide",
         "logo_png")
# The skin's windows in the states the program shows them in, as skin viewer arguments.
SKIN_WINDOWS = [
    ("install.xml",),
    ("install.xml", *PAGE0_AREA),
    ("install.xml", *PAGE1),
    ("install.xml", "--page", "2"),
    ("msgBox.xml",),
    ("pathmsgbox.xml",),
    ("eula.xml",),
    ("privacypolicy.xml",),
]


class Layouts:
    """The main window's pages and the dialogs, in the states the program puts them in."""

    def __init__(self, skin_view):
        self.page0 = Layout(skin_view, "install.xml")
        self.page0_area = Layout(skin_view, "install.xml", *PAGE0_AREA)
        self.page1 = Layout(skin_view, "install.xml", *PAGE1)
        self.page2 = Layout(skin_view, "install.xml", "--page", "2")
        self.msgbox = Layout(skin_view, "msgBox.xml")
        self.pathmsgbox = Layout(skin_view, "pathmsgbox.xml")
        self.eula = Layout(skin_view, "eula.xml")


def sample_product_script(record_folder):
    """A product executable (a shell script) that records that it ran, with its current folder."""
    return ("#!/bin/sh\n"
            f"mkdir -p '{record_folder}'\n"
            f"pwd -P > '{record_folder}/.ran' && mv '{record_folder}/.ran' '{record_folder}/ran'\n")


def write_previous_installation(product_folder, files=20000):
    """A previous installation of many small files (100 per folder) in the product folder; the
    installation sets them aside and removes them after its end report."""
    for i in range(files):
        folder = os.path.join(product_folder, "old", f"d{i // 100:03}")
        if i % 100 == 0:
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"f{i % 100:02}.txt"), "w") as f:
            f.write("x")


def write_package(path, product_script, filler_mb=0.0):
    """A product package: the executable (mode 755), a few files, and filler_mb of data."""
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as package:
        exe = zipfile.ZipInfo(f"{PRODUCT}.exe", date_time=(2026, 1, 15, 12, 0, 0))
        exe.external_attr = 0o100755 << 16
        exe.compress_type = zipfile.ZIP_DEFLATED
        package.writestr(exe, product_script)
        package.writestr("lib/core.dll", os.urandom(60000))
        package.writestr("resources/it/strings.txt", "Trasferisci\n")
        if filler_mb:
            package.writestr("lib/data.bin", os.urandom(int(filler_mb * 1024 * 1024)),
                             compress_type=zipfile.ZIP_STORED)


class MakerServices:
    """tools/maker-services on fixed loopback ports, its rules in a JSON file."""

    def __init__(self, script, pki, folder, http_port, https_port):
        self.folder = folder
        self.config = os.path.join(folder, "config.json")
        self.record = os.path.join(folder, "record.jsonl")
        self.ready = os.path.join(folder, "ready.json")
        self.http_port, self.https_port = http_port, https_port
        self.configure({})
        self.log = open(os.path.join(folder, "services.log"), "w")
        self.process = subprocess.Popen(
            [sys.executable, script, "--pki", pki, "--ready-file", self.ready, "--record",
             self.record, "--config", self.config, "--http-port", str(http_port),
             "--https-port", str(https_port)], stdout=self.log, stderr=subprocess.STDOUT)
        if not wait_for(lambda: os.path.exists(self.ready) or self.process.poll() is not None,
                        timeout=60) or not os.path.exists(self.ready):
            raise RuntimeError("the maker services did not start: " +
                               open(os.path.join(folder, "services.log")).read())

    def configure(self, rules):
        tmp = self.config + ".tmp"
        with open(tmp, "w") as f:
            json.dump(rules, f)
        os.replace(tmp, self.config)

    def https_url(self, path):
        return f"https://127.0.0.1:{self.https_port}{path}"

    def serve_installation(self, package, version="7.1.0", slow=None, broken=False,
                           hold_at=None, hold_end_report=False):
        """Rules for one installation: the version answer, the package, the two reports. With
        hold_at (a number of bytes, or a list of them), the package stops after that many bytes
        until release_package() (the first hold), release_package(2) (the second), ...; with
        hold_end_report, the end report's answer waits until release_end_report()."""
        path = f"/products/tessaron-pellomar-transfer-{version}.zip"
        answer = {"code": 0, "durl": self.https_url(path), "newver": version}
        package_rule = {"body_file": package}
        if slow:
            package_rule["slow"] = slow
        if broken:
            package_rule["drop_after"] = 0
        self.package_release = os.path.join(self.folder, f"package-{time.monotonic_ns()}")
        if hold_at is not None:
            at = hold_at if isinstance(hold_at, list) else [hold_at]
            package_rule["hold"] = {"at": at, "release": self.package_release}
        end_rule = {"body": "{\"code\":0,\"msg\":\"ok\"}"}
        self.end_release = self.package_release + "-end"
        if hold_end_report:
            end_rule["hold"] = {"at": [0], "release": self.end_release}
        self.configure({
            "/getversion": {"body": json.dumps(answer, separators=(",", ":"))},
            path: package_rule,
            "/products/tessaron-pellomar-transfer.zip": package_rule,
            "/install_start": {"body": "{\"code\":0,\"msg\":\"ok\"}"},
            "/install_end": end_rule,
        })

    def release_package(self, hold=1):
        """Lets a package held by serve_installation(hold_at=...) go on past its hold-th hold."""
        open(f"{self.package_release}-{hold}", "w").close()

    def release_end_report(self):
        """Lets the answer held by serve_installation(hold_end_report=True) go on."""
        open(self.end_release + "-1", "w").close()

    def requests(self, prefix=""):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            rows = [json.loads(line) for line in f if line.strip()]
        return [r for r in rows if r["path"].startswith(prefix)]

    def clear_requests(self):
        open(self.record, "w").close()

    def close(self):
        stop(self.process)
        self.log.close()


class SetupProgram:
    """One run of the setup program into a system root, with its main window on the desktop."""

    def __init__(self, desktop, program, system_root, log_path, extra_env=None):
        self.desktop = desktop
        env = dict(desktop.env, TESSARON_SYSTEM_ROOT=system_root)
        # GTK keeps caches for the life of the process, which a leak check would report.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        env.setdefault("GSETTINGS_BACKEND", "memory")  # GTK's dialogs keep no settings here
        env.update(extra_env or {})
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([program], env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.window = wait_for(lambda: desktop.find(MAIN_TITLE) or self.process.poll() is not None,
                               timeout=30)
        if not isinstance(self.window, str):
            raise RuntimeError("the setup window did not appear (exit "
                               f"{self.process.poll()}): " + open(log_path).read())
        # Placed by the window manager, on top and with the keys, before anything is clicked.
        if not desktop.activate(self.window):
            check(False, "the setup window becomes the active window")

    def geometry(self):
        return self.desktop.geometry(self.window)

    def wait_for_height(self, height, timeout=30.0):
        return wait_for(lambda: (self.geometry() or (0, 0, 0, 0))[3] == height, timeout=timeout)

    def click(self, layout, control, window=None):
        """Clicks a control of the main window (or of another window) at its middle."""
        window = window or self.window
        x, y, _, _ = self.desktop.geometry(window)
        cx, cy = layout.centre(control)
        if not self.desktop.click_at(x + cx, y + cy, window):
            check(False, f"a click on {control} reaches its window")

    def screen_rect(self, layout, control, window=None):
        x, y, _, _ = self.desktop.geometry(window or self.window)
        cx, cy, w, h = layout.rect(control)
        return x + cx, y + cy, w, h

    def wait_exit(self, timeout=30.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        stop(self.process)
        self.log.close()

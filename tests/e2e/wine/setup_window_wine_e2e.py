#!/usr/bin/env python3
"""End-to-end tests of tessaron-setup.exe under Wine: its windows on the X display of the run
(Xvfb and openbox, made by scripts/test-wine), clicked with xdotool, against the loopback maker
services, installing into the prefix's drive C:. Controls are found by name in the Linux skin
viewer's control tree of the same layout (tessaron-skin-view.exe draws the same rectangles,
checked by skin_tree_wine_test.py).

The installation and the failed download run twice: once from the build folder, with Wine
tracing the DLLs the program loads, and once as a person runs it, from a Downloads folder where
a web page has dropped a DLL of every such name (the marker DLL PLANTED_DLL, which leaves a file
beside itself when loaded), with Wine told to prefer them (WINEDLLOVERRIDES=NAME=n,b). Not one
may be loaded: the program restricts the DLL search to the system folder before it loads
anything that is not on the system's KnownDLLs list. Not planted: the KnownDLLs, which Windows
never looks for beside a program; the DLLs that Wine maps for the program's import table before
its first instruction (Wine has no KnownDLLs; Windows maps them from that list); and those that
Wine's own DLLs load through their delayed imports, which Wine 8 looks for beside the program
whatever the program asked (Windows keeps to the restriction). The installation log says
how the product and the browser were started: through the desktop shell where there is one,
else directly (Wine without a virtual desktop has no shell window); either way with the same
command line and current folder.

usage: setup_window_wine_e2e.py SETUP_EXE RECORDER_EXE SKIN_VIEW MAKER_SERVICES HTTP_PORT
                                HTTPS_PORT WORK_DIR PLANTED_DLL OBJDUMP
  SETUP_EXE is tessaron-setup-loopback.exe (endpoints localhost:HTTP_PORT / :HTTPS_PORT, trusting
  the test CA of the Windows build built in, whose PKI folder TESSARON_WINE_PKI names);
  RECORDER_EXE is tessaron_test_start_recorder.exe, which stands in for the installed product
  and for the default browser; SKIN_VIEW is the Linux skin viewer.
  WORK_DIR keeps the screenshots (main window, installing page, licence window) and the logs.
  PLANTED_DLL is tessaron_test_planted_dll.dll; OBJDUMP reads import tables.
Needs WINEPREFIX and DISPLAY.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from system_dlls import (import_closure, is_known_dll, loaded_system_dlls, wine_dll_folder,
                         wines_delayed_imports)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from setup_window import (FAILURES, MAIN_TITLE, PAGE0_TAB_ORDER, PRODUCT, Desktop,  # noqa: E402
                          Layouts, MakerServices, check, check_hidden_soon, differing_pixels,
                          focus_ring_around, held_progress, pixel, record_failures_of, stop,
                          wait_for, write_package, write_previous_installation)

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "skin", "golden")
# Under Wine the glyphs come from DirectWrite and differ from the Linux pictures in their edges
# and widths; everything else is the same. A window whose pixels differ from its Linux picture in
# more than this share of its area is not (yet) drawn as the layout says.
GOLDEN_LIMIT = 0.08
# Active Accessibility's roles and states (oleacc.h) that the setup program's windows use.
ROLE_WINDOW, ROLE_LINK, ROLE_STATIC_TEXT, ROLE_TEXT, ROLE_PUSH_BUTTON, ROLE_PROGRESS_BAR = \
    0x09, 0x1E, 0x29, 0x2A, 0x2B, 0x30
STATE_FOCUSED, STATE_INVISIBLE, STATE_FOCUSABLE = 0x4, 0x8000, 0x100000

# Where 32-bit programs go on the prefix's machine, which the setup program proposes: "Program
# Files (x86)" in a 64-bit prefix, "Program Files" in a 32-bit one (there is no other there).
PROGRAMS = ("Program Files (x86)"
            if os.path.isdir(os.path.join(os.environ.get("WINEPREFIX", ""), "drive_c",
                                          "Program Files (x86)"))
            else "Program Files")
PRODUCT_DIR = "drive_c/" + PROGRAMS + "/" + PRODUCT
# Debian's 64-bit Wine loader (/usr/bin/wine runs the 32-bit one when wine32 is installed).
WINE64 = "/usr/lib/wine/wine64"
UNINSTALL_KEY = ("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + PRODUCT)


def windows_path(path):
    """The Windows name of a Linux path (Wine's drive Z:)."""
    return "Z:" + path.replace("/", "\\")


class LocalhostServices(MakerServices):
    """The maker services as the Windows program reaches them: by the name localhost, which the
    test certificate names (the Windows TLS stack matches names, not addresses)."""

    def https_url(self, path):
        return f"https://localhost:{self.https_port}{path}"


class Wine:
    def __init__(self, desktop):
        self.env = dict(desktop.env, WINEDEBUG="-all")
        self.prefix = os.environ["WINEPREFIX"]

    def drive_c(self, relative=""):
        return os.path.join(self.prefix, "drive_c", relative)

    def loader(self):
        """The Wine loader of the prefix's own width. With wine32 installed, "wine" is the 32-bit
        loader: in a 64-bit prefix its reg.exe writes "/reg:32" keys of HKCR into the 64-bit view,
        and a setup program started through it and ended by a scenario left the next scenario's
        clicks unanswered."""
        return (WINE64 if self.env.get("WINEARCH") == "win64" and os.path.exists(WINE64)
                else "wine")

    def run(self, *args):
        """A Windows command (reg, taskkill, ...) under Wine; its completed process."""
        return subprocess.run([self.loader(), *args], env=self.env, capture_output=True,
                              text=True, timeout=120)

    def reg(self, *args):
        return self.run("reg", *args)

    def start(self, program, log, extra_env=None):
        return subprocess.Popen([self.loader(), program], env=dict(self.env, **(extra_env or {})),
                                stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)


def record_runs_of(recorder, record):
    """Makes the recorder at `recorder` (a Linux path) record its runs in the folder `record`."""
    with open(recorder + ".record", "w") as f:
        f.write(windows_path(record) + "\n")


def runs_in(record):
    """The recorder's runs in a folder: [current folder, arguments...] each."""
    runs = []
    for name in sorted(os.listdir(record)) if os.path.isdir(record) else []:
        if name.startswith("run-") and not name.endswith(".tmp"):
            with open(os.path.join(record, name), encoding="latin-1") as f:
                runs.append(f.read().splitlines())
    return runs


class Context:
    def __init__(self, args):
        self.setup_exe, self.recorder, self.skin_view, services = args[:4]
        self.work = args[6]
        self.program_log = None
        self.planted_dll, self.objdump = args[7], args[8]
        # The run: "" from the build folder, "planted-" from a Downloads folder with planted DLLs.
        self.tag = ""
        self.run_env = {"WINEDEBUG": "+loaddll"}
        # Each run starts from an empty work folder (a repeated run finds the last one's there).
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.desktop = Desktop(own_display=False)
        record_failures_of(self.desktop, os.path.join(self.work, "failures"))
        self.wine = Wine(self.desktop)
        self.layouts = Layouts(self.skin_view)
        self.services = LocalhostServices(services, os.environ["TESSARON_WINE_PKI"], self.work,
                                          int(args[4]), int(args[5]))
        os.makedirs(self.wine.drive_c("tessaron-test"), exist_ok=True)

    def start(self, name):
        """The setup program with its main window shown; (process, window id, log path)."""
        # The previous scenario's program is gone with its windows, so that the window found
        # below cannot be one of them.
        check(wait_for(lambda: not self.desktop.find(MAIN_TITLE, visible=False), 30) is not None,
              "no setup window of an earlier run is left")
        os.makedirs(os.path.join(self.work, name), exist_ok=True)
        self.program_log = os.path.join(self.work, name, "program.log")
        log = open(self.program_log, "w")
        process = self.wine.start(self.setup_exe, log, self.run_env)
        log.close()
        window = wait_for(lambda: self.desktop.find(MAIN_TITLE, pid=process.pid) or
                          process.poll() is not None, timeout=60)
        if not isinstance(window, str):
            stop(process)
            raise RuntimeError(f"the setup window did not appear (exit {process.poll()}): " +
                               open(self.program_log).read())
        # Placed, on top and with the keys before anything is clicked; the pictures of it are
        # taken until they show what is expected, so the first paint needs no wait here.
        if not self.desktop.activate(window):
            check(False, "the setup window becomes the active window")
        return process, window

    def stop(self, process):
        """Ends the setup program and waits until its window is gone. Where Wine has both widths,
        "wine" starts a 64-bit program through its 32-bit launcher, and ending the launcher leaves
        the program itself running: it is ended by name too."""
        stop(process)
        self.wine.run("taskkill", "/f", "/im", os.path.basename(self.setup_exe))
        check(wait_for(lambda: not self.desktop.find(MAIN_TITLE), 30) is not None,
              "the setup program has ended")

    def geometry(self, window):
        return self.desktop.geometry(window) or (0, 0, 0, 0)

    def click(self, window, layout, control):
        x, y, _, _ = self.geometry(window)
        cx, cy = layout.centre(control)
        if not self.desktop.click_at(x + cx, y + cy, window):
            check(False, f"a click on {control} reaches its window")

    def drag_caption(self, window, to):
        """Drags a window by its caption (a point in its top strip) until its top left corner is
        at `to`; True once the window is there."""
        x, y, _, _ = self.geometry(window)
        grab = (x + 40, y + 12)
        self.desktop.xdotool("mousemove", str(grab[0]), str(grab[1]), "mousedown", "1")
        for step in range(1, 5):
            self.desktop.xdotool("mousemove", str(grab[0] + (to[0] - x) * step // 4),
                                 str(grab[1] + (to[1] - y) * step // 4))
        self.desktop.xdotool("mouseup", "1")
        return wait_for(lambda: self.geometry(window)[:2] == to, timeout=10) is not None

    def wait_for_height(self, window, height, timeout):
        return wait_for(lambda: self.geometry(window)[3] == height, timeout=timeout)

    def shot(self, name, window):
        """A screenshot of one window, kept in the work folder."""
        return self.desktop.screenshot(os.path.join(self.work, name + ".png"),
                                       self.geometry(window))

    def shot_like_golden(self, name, window, golden, limit=GOLDEN_LIMIT):
        """Screenshots of a window until it looks like its Linux picture (tests/skin/golden);
        checks that it does, and keeps the last one."""
        reference = os.path.join(GOLDEN, golden)
        _, _, w, h = self.geometry(window)
        counts = []

        def looks_alike():
            shot = self.shot(name, window)
            counts.append(differing_pixels(shot, reference, (0, 0, w, h)))
            return 0 <= counts[-1] < limit * w * h

        check(wait_for(looks_alike, timeout=20, step=0.2) is not None,
              f"{name}: drawn like the Linux {golden} ({counts[-1]} of {w * h} pixels differ)")

    def folder(self, name):
        """A folder of this run's scenario `name` in the work folder."""
        return os.path.join(self.work, self.tag + name)

    def install_logs(self):
        """The installation logs in the prefix's temporary folders, oldest first."""
        # %TEMP%: users\NAME\Temp in Wine's prefixes, users\NAME\AppData\Local\Temp on Windows.
        logs = [log for folder in ("users/*/Temp", "users/*/AppData/Local/Temp")
                for log in glob.glob(self.wine.drive_c(folder + "/tessaron-setup-*.log"))]
        return sorted(logs, key=os.path.getmtime)

    def last_install_log(self):
        """The text of the newest installation log."""
        logs = self.install_logs()
        if not logs:
            return ""
        with open(logs[-1], encoding="latin-1") as f:
            return f.read()

    def explain(self, since):
        """Prints what the last program said and the installation logs written since a time: a
        failed scenario shows what the program did."""
        logs = [self.program_log] if self.program_log else []
        logs += [p for p in self.install_logs() if os.path.getmtime(p) >= since]
        for path in logs:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            print(f"--- {path}\n{text[-4000:]}", file=sys.stderr)

    def close(self):
        self.services.close()


def wait_exit(process, timeout):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def exit_text(code):
    """An exit code for a check's message; a kill by wineserver says what it means."""
    if code == -signal.SIGKILL:
        return (f"{code}: killed by wineserver, which ends a process whose Unix side still runs a "
                "second after its Windows side ended: a crash or hang at the process's end")
    return str(code)


def check_start_logged(ctx, what):
    """The installation log says how `what` was started, through the desktop shell or directly
    with the reason; the way is shown."""
    log = ctx.last_install_log()
    way = r" started (?:through the desktop shell|directly \(.*?\)(?=: ))"
    ways = re.findall("^.{25}(" + what + way + ")", log, re.MULTILINE)
    check(len(ways) == 1, f"the installation log says how {what} was started: {ways or log[-600:]}")


def whole_installation(ctx):
    """Page 0, the installation over a previous one of 20,000 files, the finish page, "Inizia
    ora" starting the installed product while the end report is held."""
    record = os.path.join(ctx.folder("install"), "product-runs")
    os.makedirs(record)
    package = os.path.join(ctx.folder("install"), "package.zip")
    os.makedirs(os.path.dirname(package), exist_ok=True)
    with open(ctx.recorder, "rb") as f:
        write_package(package, f.read(), filler_mb=2)
    # The package stops half-way until the test has seen the installation page; the end report,
    # after which the worker removes the previous installation, until it has seen "Inizia ora".
    ctx.services.serve_installation(package, hold_at=1 << 20, hold_end_report=True)
    ctx.services.clear_requests()
    product = ctx.wine.drive_c(PRODUCT_DIR.split("/", 1)[1])
    shutil.rmtree(product, ignore_errors=True)
    shutil.rmtree(product + ".previous", ignore_errors=True)
    write_previous_installation(product)
    process, window = ctx.start(ctx.tag + "install")
    L = ctx.layouts
    try:
        x, y, w, h = ctx.geometry(window)
        check((w, h) == (658, 357) and (x, y) == ((1280 - 658) // 2, (800 - 357) // 2),
              f"the main window is 658 x 357, centred ({(x, y, w, h)})")
        if not ctx.tag:
            ctx.shot_like_golden("main-window", window, "main_357_page0.png")

        ctx.click(window, L.page0, "btn_install")
        check(ctx.wait_for_height(window, 412, 10), "the installation page is 412 high")
        px, py, pw, _ = L.page1.rect("slr_progress")

        def part_filled():
            shot = ctx.shot("installing", window)
            return pixel(shot, px + 1, py + 1) != pixel(shot, px + pw - 2, py + 1)

        check(wait_for(part_filled, timeout=30, step=0.2), "the bar shows the download's progress")
        if not ctx.tag:
            ctx.shot_like_golden("installing", window, "main_412_page1_installing.png")
        ctx.services.release_package()
        check(ctx.wait_for_height(window, 357, 90), "the finish page is 357 high")
        if not ctx.tag:
            ctx.shot_like_golden("finished", window, "main_357_page2_finished.png")
        check(wait_for(lambda: ctx.services.requests("/install_end"), 60) is not None,
              "the end report is sent (and held)")
        record_runs_of(os.path.join(product, f"{PRODUCT}.exe"), record)
        ctx.click(window, L.page2, "btn_exec")
        check_hidden_soon(ctx.desktop, window, "\"Inizia ora\"")
        runs = wait_for(lambda: runs_in(record), timeout=20) or []
        folder = "C:\\" + PROGRAMS + "\\" + PRODUCT
        check(len(runs) == 1 and runs[0][0].lower() == folder.lower() and runs[0][1:] == [],
              f"the installed product was started at once, in its own folder, without arguments "
              f"({runs})")
        check(process.poll() is None and os.path.isdir(product + ".previous"),
              "the program goes on while the worker waits for the end report")
        ctx.services.release_end_report()
        code = wait_exit(process, 180)
        check(code == 0, "\"Inizia ora\" ends the setup program with exit code 0 "
              f"(got {exit_text(code)})")
        check(not os.path.exists(product + ".previous") and
              not os.path.exists(os.path.join(product, "old")),
              "the previous installation's 20,000 files were removed before the end")
        check(os.path.exists(os.path.join(product, "lib", "core.dll")), "the package is unpacked")
        check_start_logged(ctx, "the product")
        if ctx.tag:
            return
        query = ctx.wine.reg("query", UNINSTALL_KEY, "/reg:32")
        check("7.1.0" in query.stdout, "the uninstall entry names the version (32-bit view)")
        starts = ctx.services.requests("/install_start")
        ends = ctx.services.requests("/install_end")
        check(len(starts) == 1 and len(ends) == 1, "one start report and one end report")
    finally:
        ctx.stop(process)


# The recording browser, which serve_broken_download makes the user's choice.
BROWSER = "tessaron-test/browser.exe"


def serve_broken_download(ctx, name, hold_end_report=False):
    """Serves an installation whose download breaks, for the scenario `name`, with the recording
    browser as the user's choice; returns the folder where its starts are recorded from now on.
    Each scenario sets the browser up itself, so that it runs alone as well as after another."""
    shutil.copyfile(ctx.recorder, ctx.wine.drive_c(BROWSER))
    # The user's choice for http, as a browser installs it, pointing at the recording browser. The
    # choice is the user's (not redirected); the command is written to the classes of both views
    # of the registry, which Windows shares for these keys and Wine keeps apart (the program
    # reads the 32-bit one), each named by its place in the 64-bit view: which view Wine's
    # reg.exe takes HKCR in depends on its own width, and "wine reg" runs the 32-bit one where
    # Wine has both.
    added = [ctx.wine.reg("add", "HKCU\\Software\\Microsoft\\Windows\\Shell\\Associations"
                          "\\UrlAssociations\\http\\UserChoice", "/v", "ProgId", "/d",
                          "TessaronTestBrowser", "/f")]
    for classes in ("Classes", "Classes\\Wow6432Node"):
        added.append(ctx.wine.reg(
            "add", f"HKLM\\Software\\{classes}\\TessaronTestBrowser\\shell\\open\\command",
            "/ve", "/d", "\"C:\\tessaron-test\\browser.exe\" \"%1\"", "/f", "/reg:64"))
    check(all(a.returncode == 0 for a in added), "the recording browser is the user's choice")
    record = os.path.join(ctx.folder(name), "browser-runs")
    os.makedirs(record)
    record_runs_of(ctx.wine.drive_c(BROWSER), record)
    package = os.path.join(ctx.folder(name), "package.zip")
    with open(ctx.recorder, "rb") as f:
        write_package(package, f.read())
    ctx.services.serve_installation(package, broken=True, hold_end_report=hold_end_report)
    ctx.services.clear_requests()
    return record


def failed_download(ctx):
    """A failed download: the download-guide page in the default browser, once."""
    record = serve_broken_download(ctx, "failed")
    process, window = ctx.start(ctx.tag + "failed")
    L = ctx.layouts
    try:
        ctx.click(window, L.page0, "btn_install")
        check(ctx.wait_for_height(window, 412, 10), "the installation page is shown")
        runs = wait_for(lambda: runs_in(record), timeout=60) or []
        guide = ctx.services.https_url("/download-guide.html")
        # Today's command line, and the setup program's own current folder (where wine started
        # it: the test's).
        check([run[1:] for run in runs] == [[guide]],
              f"the browser received exactly the download-guide URL ({runs})")
        check(all(run[0].lower() == windows_path(os.getcwd()).lower() for run in runs),
              f"the browser runs in the setup program's current folder ({runs})")
        check_start_logged(ctx, "the browser")
        # Every notification that could start the browser was sent before the end report.
        check(wait_for(lambda: ctx.services.requests("/install_end"), 60) is not None,
              "the failure is reported")
        check(len(runs_in(record)) == 1, "the browser was started once")
        check(ctx.geometry(window)[3] == 412 and process.poll() is None,
              "the window stays on the installation page")
        ctx.shot(ctx.tag + "download-error", window)
    finally:
        ctx.stop(process)


def yes_after_failure(ctx):
    """"sì" in an exit question asked before the install button and answered after a failed
    download, while the end report is held: the windows go at once, the program ends after it."""
    record = serve_broken_download(ctx, "failed-yes", hold_end_report=True)
    process, window = ctx.start("failed-yes")
    L = ctx.layouts
    try:
        ctx.click(window, L.page0, "btn_close")
        box = wait_for(lambda: ctx.desktop.find("SmartMessageBox"), timeout=15)
        if not check(bool(box), "the close button asks to confirm"):
            return
        # The question is not modal: put aside by its caption (Wine does not follow a move made
        # from outside, as the Linux test makes it), and the installation started.
        check(ctx.drag_caption(box, (5, 5)), "the question is dragged aside by its caption")
        ctx.click(window, L.page0, "btn_install")
        check(wait_for(lambda: runs_in(record) and ctx.services.requests("/install_end"),
                       60) is not None, "the download fails and its end report is held")
        ctx.click(box, L.msgbox, "btn_ok")
        check_hidden_soon(ctx.desktop, window, "\"sì\" after the failure")
        check(not ctx.desktop.find("SmartMessageBox"), "and the question goes too")
        check(process.poll() is None, "the program goes on while the report is held")
        ctx.services.release_end_report()
        code = wait_exit(process, 60)
        check(code == 0, f"it ends with exit code 0 after the report (got {exit_text(code)})")
    finally:
        ctx.stop(process)


def licence_and_exit(ctx):
    """The licence window opened and closed; the exit confirmation, "Annulla" then "sì"."""
    process, window = ctx.start("exit")
    L = ctx.layouts
    try:
        ctx.click(window, L.page0, "btn_EULA")
        eula = wait_for(lambda: ctx.desktop.find("eulaTxt"), timeout=15)
        if check(bool(eula), "the licence link opens the licence window"):
            check(ctx.geometry(eula)[2:] == (770, 555), "the licence window is 770 x 555")
            # A page of text: its glyphs, a pixel higher and a little wider, are most of what
            # differs (an unpainted or wrongly laid out window differs in nearly all of it).
            ctx.shot_like_golden("licence", eula, "eula.png", limit=0.2)
            ctx.click(eula, L.eula, "btn_close")
            check(wait_for(lambda: not ctx.desktop.find("eulaTxt"), 10) is not None,
                  "its close button hides it")
        ctx.click(window, L.page0, "btn_close")
        box = wait_for(lambda: ctx.desktop.find("SmartMessageBox"), timeout=15)
        if check(bool(box), "the close button asks to confirm"):
            check(ctx.geometry(box)[2:] == (330, 180), "the confirmation is 330 x 180")
            ctx.shot_like_golden("exit-question", box, "msgbox.png")
            ctx.click(box, L.msgbox, "btn_cancel")
            check(wait_for(lambda: not ctx.desktop.find("SmartMessageBox"), 10) is not None,
                  "\"Annulla\" hides it")
            check(process.poll() is None, "and the setup program goes on")
            ctx.click(window, L.page0, "btn_close")
            box = wait_for(lambda: ctx.desktop.find("SmartMessageBox"), timeout=15)
            if check(bool(box), "asked again"):
                ctx.click(box, L.msgbox, "btn_ok")
                code = wait_exit(process, 30)
                check(code == 0, "\"sì\" ends the setup program with exit code 0 "
                      f"(got {exit_text(code)})")
    finally:
        ctx.stop(process)


def keyboard_only(ctx):
    """The installation from the keyboard alone: Tab through the first page in reading order
    with the focus drawn, Space on "Sfoglia..." opening the folder browser, Enter on the install
    button, Enter on "Inizia ora"."""
    record = os.path.join(ctx.work, "keyboard", "product-runs")
    os.makedirs(record)
    package = os.path.join(ctx.work, "keyboard", "package.zip")
    with open(ctx.recorder, "rb") as f:
        write_package(package, f.read())
    ctx.services.serve_installation(package)
    process, window = ctx.start("keyboard")
    L = ctx.layouts
    desktop = ctx.desktop
    shots = [0]

    def key(*keys):
        if not desktop.key(*keys, window=window):
            check(False, f"{' '.join(keys)} reaches the setup window")

    def focus_drawn_around(layout, control):
        """True once a picture of the window shows the focus ring on both sides of control."""
        rect = layout.rect(control)
        shots[0] += 1
        name = f"keyboard/{shots[0]:02d}-{control}"
        return wait_for(lambda: focus_ring_around(ctx.shot(name, window), rect), 15,
                        0.2) is not None

    def shown_windows():
        out = desktop.xdotool("search", "--onlyvisible", "--name", ".")
        return set(out.split())

    try:
        for control in PAGE0_TAB_ORDER:
            key("Tab")
            check(focus_drawn_around(L.page0, control), f"Tab moves the focus to {control}")
        key("Tab")
        key("space")
        check(ctx.wait_for_height(window, 417, 10),
              "Space on the custom-install button opens the area")
        key("Tab")
        key("Tab")
        check(focus_drawn_around(L.page0_area, "btn_select_dir"),
              "Tab reaches \"Sfoglia...\" after the folder field")
        before = shown_windows()
        key("space")
        browser = wait_for(lambda: sorted(shown_windows() - before), timeout=20)
        if check(bool(browser), "Space on \"Sfoglia...\" opens the folder browser "
                 f"({[desktop.xdotool('getwindowname', b) for b in browser or []]})"):
            desktop.key("Escape", window=browser[0])
            check(wait_for(lambda: not (shown_windows() - before), 15) is not None,
                  "Escape cancels the browser")
        key("shift+Tab", "shift+Tab", "shift+Tab")
        check(focus_drawn_around(L.page0_area, "btn_install"), "Shift+Tab goes back")
        key("Return")
        check(ctx.wait_for_height(window, 412, 10),
              "Enter on the install button starts the installation")
        check(ctx.wait_for_height(window, 357, 90), "the installation finishes")
        check(focus_drawn_around(L.page2, "btn_exec"), "the focus is on \"Inizia ora\"")
        record_runs_of(ctx.wine.drive_c(PRODUCT_DIR.split("/", 1)[1] + f"/{PRODUCT}.exe"), record)
        key("Return")
        code = wait_exit(process, 60)
        check(code == 0, "Enter on \"Inizia ora\" ends the setup program with 0 "
              f"(got {exit_text(code)})")
        check(wait_for(lambda: runs_in(record), timeout=20) is not None,
              "and starts the installed product")
    finally:
        ctx.stop(process)


def read_window(ctx, class_name):
    """The window of that class as Active Accessibility presents it to a screen reader
    (tessaron_test_access_walker.exe): {"self": row, "children": [row...], "focus": id}, each row
    with id, role, state, rect (screen x, y, w, h), name and value; None when it cannot be read."""
    out = subprocess.run(["wine", os.environ["TESSARON_WINE_ACCESS_WALKER"], class_name],
                         env=ctx.wine.env, capture_output=True, timeout=120)
    if out.returncode != 0:
        return None
    tree = {"self": None, "children": [], "focus": None}
    for line in out.stdout.decode("utf-8", "replace").splitlines():
        parts = line.split("\t")
        if parts[0] == "focus" and len(parts) == 2:
            tree["focus"] = parts[1]
        elif parts[0] in ("self", "child") and len(parts) == 10:
            row = {"id": int(parts[1]), "role": int(parts[2]), "state": int(parts[3], 16),
                   "rect": tuple(int(v) for v in parts[4:8]), "name": parts[8],
                   "value": parts[9]}
            if parts[0] == "self":
                tree["self"] = row
            else:
                tree["children"].append(row)
    return tree if tree["self"] else None


def shown(tree, role):
    return [row for row in tree["children"]
            if row["role"] == role and not row["state"] & STATE_INVISIBLE]


def screen_reader(ctx):
    """What a screen reader reads through Active Accessibility (AccessibleObjectFromWindow on the
    main window, its children walked): the named buttons and links, the folder field, the focus,
    the places, the progress bar's value following the percentage, the finish page."""
    package = os.path.join(ctx.work, "access", "package.zip")
    os.makedirs(os.path.dirname(package), exist_ok=True)
    with open(ctx.recorder, "rb") as f:
        write_package(package, f.read(), filler_mb=2)
    # Two holds: the bar is read at a quarter and at three quarters of the download.
    ctx.services.serve_installation(package, hold_at=[1 << 19, 3 << 19])
    record = os.path.join(ctx.work, "access", "product-runs")
    os.makedirs(record)
    process, window = ctx.start("access")
    L = ctx.layouts
    cls = "TessaronInstallGui"
    try:
        tree = wait_for(lambda: read_window(ctx, cls), timeout=30, step=0.5)
        if not check(tree is not None, "the main window's object is read from another process"):
            return
        me = tree["self"]
        check(me["role"] == ROLE_WINDOW and me["name"] == "Tessaron Pellomar Transfer",
              f"it is the window \"Tessaron Pellomar Transfer\" ({me})")
        buttons = {row["name"] for row in shown(tree, ROLE_PUSH_BUTTON)}
        check(buttons == {"Riduci a icona", "Chiudi", "INSTALLARE",
                          "Personalizzare l'installazione"},
              f"the first page's buttons are named ({sorted(buttons)})")
        links = [row["name"] for row in shown(tree, ROLE_LINK)]
        check(links == ["politica sulla riservatezza", "Contratto di licenza"],
              f"the two documents are links ({links})")
        install = next(row for row in tree["children"] if row["name"] == "INSTALLARE")
        check(install["state"] & (STATE_FOCUSED | STATE_FOCUSABLE) ==
              STATE_FOCUSED | STATE_FOCUSABLE, f"the install button has the focus ({install})")
        x, y, _, _ = ctx.geometry(window)
        lx, ly, lw, lh = L.page0.rect("btn_install")
        check(install["rect"] == (x + lx, y + ly, lw, lh),
              f"and its place on the screen ({install['rect']})")
        field = [row for row in tree["children"] if row["role"] == ROLE_TEXT]
        check([(f["name"], f["value"]) for f in field] ==
              [("Percorso di installazione", "C:\\" + PROGRAMS)],
              f"the folder field and its text ({field})")
        check("Trasferiamo i tuoi ricordi in modo sicuro" in
              [row["name"] for row in shown(tree, ROLE_STATIC_TEXT)], "the title is static text")

        def progress_and_tip():
            tree = read_window(ctx, cls)
            if not tree:
                return None
            bars = shown(tree, ROLE_PROGRESS_BAR)
            tips = [row["name"] for row in shown(tree, ROLE_STATIC_TEXT)
                    if row["name"].endswith("%")]
            if len(bars) != 1 or len(tips) != 1 or not bars[0]["value"].endswith("%"):
                return None
            return int(bars[0]["value"][:-1]), int(tips[0][:-1])

        ctx.click(window, L.page0, "btn_install")
        readings = []
        for hold in (1, 2):
            reading = held_progress(progress_and_tip, 60, 0.5)
            readings.append(reading)
            check(reading is not None and reading[0] == reading[1] and 5 < reading[0] < 85,
                  f"held download {hold}: the progress bar's value is the percentage shown "
                  f"({reading})")
            ctx.services.release_package(hold)
        if all(readings):
            check(readings[1][0] > readings[0][0], f"the value follows the download ({readings})")

        def finish_page():
            tree = read_window(ctx, cls)
            start = tree and [row for row in shown(tree, ROLE_PUSH_BUTTON)
                              if row["name"] == "Inizia ora"]
            return start[0] if start else None

        start = wait_for(finish_page, 90, 0.5)
        if check(start is not None, "the finish page's \"Inizia ora\" is read"):
            check(start["state"] & STATE_FOCUSED, f"and has the focus ({start})")
        record_runs_of(ctx.wine.drive_c(PRODUCT_DIR.split("/", 1)[1] + f"/{PRODUCT}.exe"), record)
        ctx.click(window, L.page2, "btn_exec")
        code = wait_exit(process, 60)
        check(code == 0, "\"Inizia ora\" ends the setup program with exit code 0 "
              f"(got {exit_text(code)})")
    finally:
        ctx.stop(process)


def planted_dlls(ctx):
    """The installation and the failed download again, run from a Downloads folder holding a DLL
    of every name the program loaded; none of them may be loaded."""
    traced = set()
    for name in ("install", "failed"):
        traced |= loaded_system_dlls(os.path.join(ctx.work, name, "program.log"))
    wine_dlls = wine_dll_folder(ctx.objdump, ctx.setup_exe)
    check(bool(wine_dlls), "Wine's own DLLs of the program's width are found")
    early = import_closure(ctx.objdump, ctx.setup_exe, wine_dlls)
    wines_own = wines_delayed_imports(ctx.objdump, traced, wine_dlls) - early
    names = sorted(n for n in traced - early - wines_own if not is_known_dll(n))
    print("not planted, loaded by Wine's own DLLs through their delayed imports and theirs: " +
          ", ".join(sorted(n for n in wines_own & traced if not is_known_dll(n))), file=sys.stderr)
    check(len(names) >= 5, f"the program loads system DLLs after its start ({names})")
    downloads = ctx.wine.drive_c("users/Public/Downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    shutil.copy(ctx.setup_exe, downloads)
    for name in names:
        shutil.copyfile(ctx.planted_dll, os.path.join(downloads, name))
    print(f"planted beside the program: {', '.join(names)}", file=sys.stderr)
    build_exe, ctx.setup_exe = ctx.setup_exe, os.path.join(downloads,
                                                           os.path.basename(ctx.setup_exe))
    overrides = os.environ.get("WINEDLLOVERRIDES", "")
    ctx.tag = "planted-"
    ctx.run_env = dict(ctx.run_env, WINEDLLOVERRIDES=(overrides + ";" if overrides else "") +
                       ",".join(n.removesuffix(".dll") for n in names) + "=n,b")
    try:
        run_scenarios(ctx, (whole_installation, failed_download), "planted: ")
    finally:
        ctx.setup_exe, ctx.tag = build_exe, ""
    markers = sorted(os.path.basename(m) for m in glob.glob(os.path.join(downloads, "*.loaded")))
    check(not markers, f"no planted DLL was loaded ({markers})")
    loaded_there = set()
    for name in ("planted-install", "planted-failed"):
        log = open(os.path.join(ctx.work, name, "program.log"), errors="replace").read()
        loaded_there |= set(re.findall(r'Loaded L"([^"]*Public\\\\Downloads\\\\[^"]+\.dll)"',
                                       log, re.IGNORECASE))
    check(not loaded_there, f"Wine's trace names no DLL from the Downloads folder ({loaded_there})")


def run_scenarios(ctx, scenarios, title=""):
    """Each scenario in turn; one that ends early counts as a failure and the next one runs. A
    scenario that failed prints the program's output and its installation log."""
    for scenario in scenarios:
        print(f"== {title}{scenario.__doc__}", file=sys.stderr)
        failed_before, started = len(FAILURES), time.time()
        try:
            scenario(ctx)
        except RuntimeError as e:
            check(False, str(e))
        if len(FAILURES) > failed_before:
            ctx.explain(started)


def main(argv):
    args = argv[1:]
    if len(args) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    scenarios = (whole_installation, failed_download, yes_after_failure, licence_and_exit,
                 keyboard_only, screen_reader, planted_dlls)
    # TESSARON_WINE_SCENARIOS (names, space-separated) runs some of them, e.g. while mending one.
    chosen = os.environ.get("TESSARON_WINE_SCENARIOS", "").split()
    ctx = Context(args)
    try:
        run_scenarios(ctx, [s for s in scenarios if not chosen or s.__name__ in chosen])
    finally:
        ctx.close()
    print(f"{len(FAILURES)} failure(s); screenshots in {ctx.work}", file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""End-to-end tests of the real setup program: its window under Xvfb and openbox, clicked with
xdotool, against the loopback maker services, into a fresh system root each time. Checks the
windows by geometry, screenshots by pixels, and the effects on files, processes and the requests
the services recorded.

usage: setup_window_e2e.py PROGRAM SKIN_VIEW MAKER_SERVICES PKI_DIR HTTP_PORT HTTPS_PORT [--keep DIR]
  PROGRAM is a build of tessaron-setup whose endpoints are 127.0.0.1:HTTP_PORT / :HTTPS_PORT and
  which trusts PKI_DIR/ca.pem; --keep DIR keeps the screenshots and logs there.
Runs in a PID namespace of its own; exits with 77 (skipped) where none can be made.
"""
import os
import sys
import tempfile

from setup_window import (FAILURES, PAGE0_AREA, PAGE0_TAB_ORDER, PAGE1, Desktop, Layouts,
                          MakerServices, SetupProgram, check, check_hidden_soon, differing_pixels,
                          focus_ring_around, in_own_pid_namespace, keep_work, pixel,
                          record_failures_of, render, sample_product_script, take_keep, wait_for,
                          write_package, write_previous_installation)

SCREEN = (1280, 800)
PRODUCT_DIR = "drive_c/Program Files (x86)/Tessaron Pellomar Transfer"


def centred(geometry, width, height):
    return geometry == ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2, width, height)


class Context:
    def __init__(self, args, work, failures):
        self.program, self.skin_view, services_script, pki = args[:4]
        self.work = work
        self.desktop = Desktop()
        record_failures_of(self.desktop, failures)
        self.layouts = Layouts(self.skin_view)
        self.services = MakerServices(services_script, pki, work, int(args[4]), int(args[5]))
        self.runs = 0

    def fresh_root(self, name):
        root = os.path.join(self.work, name, "root")
        os.makedirs(root)
        return root

    def start(self, name, root):
        setup = SetupProgram(self.desktop, self.program, root,
                             os.path.join(self.work, name, "program.log"))
        setup.name, setup.root = name, root
        return setup

    def shot(self, name, label):
        return self.desktop.screenshot(os.path.join(self.work, name, label + ".png"))

    def close(self):
        self.services.close()
        self.desktop.close()


def install_fake_browser(root, record):
    """The registry's "htmlfile" command starts a program that records each run."""
    os.makedirs(os.path.join(root, "drive_c", "Browser"))
    browser = os.path.join(root, "drive_c", "Browser", "browser.exe")
    with open(browser, "w") as f:
        f.write("#!/bin/sh\n"
                f"mkdir -p '{record}'\n"
                f"printf '%s\\n' \"$@\" > \"{record}/.run-$$\" && mv \"{record}/.run-$$\" \"{record}/run-$$\"\n")
    os.chmod(browser, 0o755)
    os.makedirs(os.path.join(root, "registry"))
    with open(os.path.join(root, "registry", "HKEY_CLASSES_ROOT.reg"), "w") as f:
        f.write("Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
                "@=\"\\\"C:\\\\Browser\\\\browser.exe\\\" \\\"%1\\\"\"\n\n")


def browser_runs(record):
    if not os.path.isdir(record):
        return []
    runs = []
    for name in sorted(os.listdir(record)):
        if name.startswith("run-"):
            with open(os.path.join(record, name)) as f:
                runs.append(f.read().splitlines())
    return runs


def whole_installation(ctx):
    """Page 0, the custom-install area, the installation over a previous one of 20,000 files,
    the finish page, "Inizia ora" while the end report is held."""
    name = "install"
    root = ctx.fresh_root(name)
    product = os.path.join(root, PRODUCT_DIR)
    write_previous_installation(product)
    ran = os.path.join(ctx.work, name, "product-ran")
    package = os.path.join(ctx.work, name, "package.zip")
    write_package(package, sample_product_script(ran), filler_mb=2)
    # The package stops half-way until the test has seen the installation page; the end report,
    # after which the worker removes the previous installation, waits until the test has seen
    # what "Inizia ora" did.
    ctx.services.serve_installation(package, hold_at=1 << 20, hold_end_report=True)
    ctx.services.clear_requests()
    setup = ctx.start(name, root)
    try:
        L = ctx.layouts
        check(wait_for(lambda: centred(setup.geometry(), 658, 357), 10) is not None,
              f"the main window is 658 x 357 and centred ({setup.geometry()})")
        check("Icon (48 x 48)" in ctx.desktop.xprop(setup.window, "_NET_WM_ICON"),
              "the window's icon is the 48-pixel image of the program's icon")
        x, y, _, _ = setup.geometry()
        bx, by = L.page0.centre("btn_install")
        check(wait_for(lambda: pixel(ctx.shot(name, "1-page0"), x + bx, y + by - 8) != "FFFFFF",
                       10, 0.2) is not None, "page 0 shows the install button")

        setup.click(L.page0, "btn_show_more")
        check(setup.wait_for_height(417, 5), "the custom-install area makes the window 417 high")
        check(setup.geometry()[:3] == (x, y, 658), "left, top and width are kept")
        ctx.shot(name, "2-page0-area")
        setup.click(L.page0_area, "btn_hide_more")
        check(setup.wait_for_height(357, 5), "hiding the area makes it 357 high again")
        setup.click(L.page0, "btn_show_more")
        setup.wait_for_height(417, 5)

        setup.click(L.page0_area, "btn_install")
        check(setup.wait_for_height(412, 5), "the installation page is 412 high")
        px, py, pw, ph = setup.screen_rect(L.page1, "slr_progress")

        def part_filled():
            shot = ctx.shot(name, "3-installing")
            ends = pixel(shot, px + 1, py + 1), pixel(shot, px + pw - 2, py + 1)
            return ends if ends[0] != ends[1] else None

        ends = wait_for(part_filled, 20, 0.2)
        check(ends is not None, f"the bar is part filled while the package is held ({ends})")
        ctx.services.release_package()
        check(setup.wait_for_height(357, 60), "the finish page is 357 high")
        ex, ey = L.page2.centre("btn_exec")

        def shows_exec():
            x, y, _, _ = setup.geometry()
            return pixel(ctx.shot(name, "4-finished"), x + ex, y + ey - 8) != "FFFFFF"

        check(wait_for(shows_exec, 10, 0.2) is not None, "the finish page shows \"Inizia ora\"")

        check(wait_for(lambda: ctx.services.requests("/install_end"), 30) is not None,
              "the end report is sent (and held)")
        setup.click(L.page2, "btn_exec")
        check_hidden_soon(ctx.desktop, setup.window, "\"Inizia ora\"")
        check(wait_for(lambda: os.path.exists(os.path.join(ran, "ran")), 10) is not None,
              "the installed product was started at once")
        check(setup.process.poll() is None and os.path.isdir(product + ".previous"),
              "the program goes on while the worker waits for the end report")
        ctx.services.release_end_report()
        code = setup.wait_exit(120)
        check(code == 0, f"\"Inizia ora\" ends the setup program with exit code 0 (got {code})")
        check(not os.path.exists(product + ".previous") and
              not os.path.exists(os.path.join(product, "old")),
              "the previous installation's 20,000 files were removed before the end")
        if os.path.exists(os.path.join(ran, "ran")):
            with open(os.path.join(ran, "ran")) as f:
                check(f.read().strip() == os.path.realpath(product),
                      "the product runs in its own folder")
        check(os.path.exists(os.path.join(product, "lib", "core.dll")), "the package is unpacked")
        with open(os.path.join(root, "registry", "HKEY_LOCAL_MACHINE.reg"), encoding="utf-8") as f:
            hive = f.read()
        check('"InstallDir"="C:\\\\Program Files (x86)"' in hive and '"Version"="7.1.0"' in hive,
              "the product is registered")
        starts = ctx.services.requests("/install_start")
        ends = ctx.services.requests("/install_end")
        check(len(starts) == 1 and len(ends) == 1, "one start report and one end report")
    finally:
        setup.close()


def broken_download(ctx, name, **serve):
    """A fresh system root with a browser that records its runs, and services whose download
    breaks off. Returns the root and the record of the browser's runs."""
    root = ctx.fresh_root(name)
    record = os.path.join(ctx.work, name, "browser-runs")
    install_fake_browser(root, record)
    package = os.path.join(ctx.work, name, "package.zip")
    write_package(package, sample_product_script(record))
    ctx.services.serve_installation(package, broken=True, **serve)
    return root, record


def failed_download(ctx):
    name = "failed"
    root, record = broken_download(ctx, name)
    setup = ctx.start(name, root)
    try:
        L = ctx.layouts
        setup.click(L.page0, "btn_install")
        check(setup.wait_for_height(412, 5), "the installation page is shown")
        runs = wait_for(lambda: browser_runs(record), timeout=30)
        guide = ctx.services.https_url("/download-guide.html")
        check(runs == [[guide]], f"the browser received exactly the download-guide URL ({runs})")
        # The error text: the same pixels as the skin viewer draws "Errore di download" there.
        reference = render(ctx.skin_view, os.path.join(ctx.work, name, "reference.png"),
                           "install.xml", *PAGE1, "--text", "progress_tip=Errore di download")
        check(comes_to_show(ctx, setup, "1-error", reference, L.page1, "progress_tip"),
              "progress_tip shows \"Errore di download\"")
        first = os.path.join(ctx.work, name, "1-error.png")
        tip = setup.screen_rect(L.page1, "progress_tip")
        slides = setup.screen_rect(L.page1, "progress_png")
        later = os.path.join(ctx.work, name, "2-error-later.png")
        check(wait_for(lambda: differing_pixels(first, ctx.shot(name, "2-error-later"), slides)
                       > 1000, 20, 0.25) is not None, "the slides go on changing")
        check(differing_pixels(first, later, tip) == 0, "the error text stays")
        check(setup.geometry()[3] == 412, "the window stays on the installation page")
        check(len(browser_runs(record)) == 1, "the browser was started once")
        with open(os.path.join(root, PRODUCT_DIR, ".lifile")) as f:
            check(f.read() == "09", "the folder check left .lifile with 09")
    finally:
        setup.close()


def yes_after_failure(ctx):
    """"sì" in an exit question asked before the install button and answered after a failed
    download, while the end report is held: the windows go at once, the program ends after it."""
    name = "failed-yes"
    root, record = broken_download(ctx, name, hold_end_report=True)
    ctx.services.clear_requests()
    setup = ctx.start(name, root)
    try:
        L = ctx.layouts
        # The question is not modal: asked first, put aside, and the installation started.
        box = open_dialog(ctx, setup, L.page0, "btn_close", "SmartMessageBox", (330, 180),
                          "1-question")
        if not box:
            return
        ctx.desktop.xdotool("windowmove", "--sync", box, 0, 0)
        setup.click(L.page0, "btn_install")
        check(wait_for(lambda: browser_runs(record) and ctx.services.requests("/install_end"),
                       30) is not None, "the download fails and its end report is held")
        setup.click(L.msgbox, "btn_ok", window=box)
        check_hidden_soon(ctx.desktop, setup.window, "\"sì\" after the failure")
        check(not ctx.desktop.find("SmartMessageBox"), "and the question goes too")
        check(setup.process.poll() is None, "the program goes on while the report is held")
        ctx.services.release_end_report()
        code = setup.wait_exit(60)
        check(code == 0, f"it ends with exit code 0 after the report (got {code})")
    finally:
        setup.close()


def comes_to_show(ctx, setup, label, reference, layout, control, timeout=10):
    """True once a screenshot (kept as label.png) shows the control's pixels as the skin
    viewer's picture does: the program may not have painted the change yet."""
    x, y, _, _ = setup.geometry()
    cx, cy, w, h = layout.rect(control)
    diffs = []

    def same():
        shot = ctx.shot(setup.name, label)
        diffs.append(differing_pixels(shot, reference, (x + cx, y + cy, w, h), (cx, cy)))
        return diffs[-1] == 0

    if wait_for(same, timeout, 0.2) is None:
        print(f"      {control}: {diffs[-1]} pixels differ from {reference}", file=sys.stderr)
        return False
    return True


def open_dialog(ctx, setup, layout, button, title, size, shot):
    """Clicks the button that opens a dialog; the dialog's window id once it is shown and
    centred at its size ("" when it did not appear)."""
    setup.click(layout, button)
    window = wait_for(lambda: ctx.desktop.find(title), timeout=10)
    if check(bool(window), f"{button} opens {title}"):
        check(wait_for(lambda: centred(ctx.desktop.geometry(window), *size), 10) is not None,
              f"{title} is {size}, centred ({ctx.desktop.geometry(window)})")
        ctx.shot(setup.name, shot)
    return window or ""


def hides_dialog(ctx, setup, layout, control, window, title):
    """Clicks a control of a dialog; true when the dialog is hidden afterwards."""
    setup.click(layout, control, window=window)
    return wait_for(lambda: not ctx.desktop.find(title), 10) is not None


def missing_folder(ctx):
    setup = ctx.start("missing", ctx.fresh_root("missing"))
    try:
        L = ctx.layouts
        setup.click(L.page0, "btn_show_more")
        setup.wait_for_height(417, 5)
        setup.click(L.page0_area, "edit_dir")
        ctx.desktop.key("ctrl+a", window=setup.window)
        ctx.desktop.type("C:\\Manca", window=setup.window)
        notice = open_dialog(ctx, setup, L.page0_area, "btn_install", "PathMessageBox", (430, 200),
                             "1-notice")
        if notice:
            check(hides_dialog(ctx, setup, L.pathmsgbox, "btn_ok", notice, "PathMessageBox"),
                  "OK hides the notice")
        check(setup.geometry()[3] == 417, "the window stays on page 0")
        check(not os.path.exists(os.path.join(setup.root, "drive_c", "Manca")),
              "nothing was created")
    finally:
        setup.close()


def licence_window(ctx):
    setup = ctx.start("licence", ctx.fresh_root("licence"))
    try:
        L = ctx.layouts
        eula = open_dialog(ctx, setup, L.page0, "btn_EULA", "eulaTxt", (770, 555), "1-licence")
        if eula:
            check(hides_dialog(ctx, setup, L.eula, "btn_close", eula, "eulaTxt"),
                  "its close button hides it")
            open_dialog(ctx, setup, L.page0, "btn_EULA", "eulaTxt", (770, 555), "2-again")
        check(setup.process.poll() is None, "the setup program goes on")
    finally:
        setup.close()


def exit_confirmation(ctx):
    setup = ctx.start("exit", ctx.fresh_root("exit"))
    try:
        L = ctx.layouts
        box = open_dialog(ctx, setup, L.page0, "btn_close", "SmartMessageBox", (330, 180),
                          "1-question")
        if box:
            check(hides_dialog(ctx, setup, L.msgbox, "btn_cancel", box, "SmartMessageBox"),
                  "\"Annulla\" hides it")
            check(setup.process.poll() is None, "and the setup program goes on")
            box = open_dialog(ctx, setup, L.page0, "btn_close", "SmartMessageBox", (330, 180),
                              "2-asked-again")
            if box:
                setup.click(L.msgbox, "btn_ok", window=box)
                code = setup.wait_exit(10)
                check(code == 0, f"\"sì\" ends the setup program with exit code 0 (got {code})")
    finally:
        setup.close()


def folder_browser(ctx):
    """The desktop's folder browser: drive C: first, the main window usable meanwhile, a folder
    outside the drives refused, a folder on D: picked and installed into."""
    name = "browser"
    root = ctx.fresh_root(name)
    os.makedirs(os.path.join(root, "drive_d", "Apps"))
    ran = os.path.join(ctx.work, name, "product-ran")
    package = os.path.join(ctx.work, name, "package.zip")
    write_package(package, sample_product_script(ran))
    ctx.services.serve_installation(package)
    setup = ctx.start(name, root)
    title = "Seleziona la directory di installazione"
    L = ctx.layouts
    desktop = ctx.desktop

    def field_shows(label, text):
        reference = render(ctx.skin_view, os.path.join(ctx.work, name, label + "-reference.png"),
                           "install.xml", *PAGE0_AREA, "--text", f"edit_dir={text}")
        return comes_to_show(ctx, setup, label, reference, L.page0_area, "edit_dir")

    def open_browser():
        """Clicks "Sfoglia..."; the browser's window id once it is shown and has the focus
        (keys go to it from then on), else ""."""
        setup.click(L.page0_area, "btn_select_dir")
        browser = wait_for(lambda: desktop.find(title), timeout=10) or ""
        return browser if browser and desktop.activate(browser) else ""

    def pick(path):
        """Types a folder into the open browser's location field and accepts it. The folder
        is empty, so the field's completion has nothing to add to what was typed."""
        browser = open_browser()  # brings the open one forward
        if not check(bool(browser), "the folder browser opens and takes the keys"):
            return
        desktop.key("ctrl+l", window=browser)
        desktop.type(path, window=browser)
        desktop.key("Return", window=browser)
        check(wait_for(lambda: not desktop.find(title), 10) is not None,
              f"the browser closes on {path}")

    try:
        setup.click(L.page0, "btn_show_more")
        setup.wait_for_height(417, 5)
        browser = open_browser()
        if not check(bool(browser), "the folder browser opens"):
            return
        ctx.shot(name, "1-browser")
        desktop.key("Return", window=browser)  # accepts the folder it starts on
        check(wait_for(lambda: not desktop.find(title), 10) is not None, "the browser closes")
        check(field_shows("2-drive-c", "C:\\"), "it started on drive C:, picked as C:\\")

        browser = open_browser()
        check(bool(browser), "the folder browser opens again")
        # The click waits until the main window is the one under the pointer.
        setup.click(L.page0_area, "btn_hide_more")
        check(setup.wait_for_height(357, 5), "the main window works while the browser is open")
        setup.click(L.page0, "btn_show_more")
        setup.wait_for_height(417, 5)

        outside = os.path.join(ctx.work, name, "outside")
        os.makedirs(outside)
        for path, label, shows in ((outside + "/", "3-outside", "C:\\"),
                                   (os.path.join(root, "drive_d", "Apps") + "/", "4-drive-d",
                                    "D:\\Apps")):
            pick(path)
            check(field_shows(label, shows), f"picking {path} shows {shows}")

        setup.click(L.page0_area, "btn_install")
        check(setup.wait_for_height(357, 60), "the installation into D:\\Apps finishes")
        product = os.path.join(root, "drive_d", "Apps", "Tessaron Pellomar Transfer")
        check(os.path.exists(os.path.join(product, "Tessaron Pellomar Transfer.exe")),
              "the product is installed on D:")
        desktop.key("alt+F4", window=setup.window)
        code = setup.wait_exit(30)
        check(code == 0, f"a system close on the finish page ends with 0 (got {code})")
        check(not os.path.exists(ran), "without starting the product")
    finally:
        setup.close()


def keyboard_only(ctx):
    """The installation from the keyboard alone: the focus drawn around each button as Tab walks
    page 0 in reading order, Space on the custom-install button and on "Sfoglia...", Shift+Tab
    back, Enter on the install button, Enter on "Inizia ora"."""
    name = "keyboard"
    root = ctx.fresh_root(name)
    ran = os.path.join(ctx.work, name, "product-ran")
    package = os.path.join(ctx.work, name, "package.zip")
    write_package(package, sample_product_script(ran))
    ctx.services.serve_installation(package)
    setup = ctx.start(name, root)
    L = ctx.layouts
    desktop = ctx.desktop
    shots = [0]

    def key(*keys):
        if not desktop.key(*keys, window=setup.window):
            check(False, f"{' '.join(keys)} reaches the setup window")

    def focus_drawn_around(layout, control):
        """True once a screenshot shows the focus ring on both sides of the control."""
        rect = setup.screen_rect(layout, control)
        shots[0] += 1
        label = f"{shots[0]:02d}-{control}"
        return wait_for(lambda: focus_ring_around(ctx.shot(name, label), rect), 10,
                        0.2) is not None

    try:
        for control in PAGE0_TAB_ORDER:
            key("Tab")
            check(focus_drawn_around(L.page0, control), f"Tab moves the focus to {control}")
        key("Tab")
        key("space")
        check(setup.wait_for_height(417, 5), "Space on the custom-install button opens the area")
        check(focus_drawn_around(L.page0_area, "btn_hide_more"), "the focus stays at its place")
        key("Tab")
        key("Tab")
        check(focus_drawn_around(L.page0_area, "btn_select_dir"),
              "Tab reaches \"Sfoglia...\" after the folder field")
        key("space")
        title = "Seleziona la directory di installazione"
        browser = wait_for(lambda: desktop.find(title), timeout=10)
        if check(bool(browser), "Space on \"Sfoglia...\" opens the folder browser"):
            desktop.key("Escape", window=browser)
            check(wait_for(lambda: not desktop.find(title), 10) is not None,
                  "Escape cancels the browser")
        key("shift+Tab", "shift+Tab", "shift+Tab")
        check(focus_drawn_around(L.page0_area, "btn_install"), "Shift+Tab goes back")
        key("Return")
        check(setup.wait_for_height(412, 5), "Enter on the install button starts the installation")
        check(setup.wait_for_height(357, 60), "the installation finishes")
        check(focus_drawn_around(L.page2, "btn_exec"), "the focus is on \"Inizia ora\"")
        key("Return")
        code = setup.wait_exit(30)
        check(code == 0, f"Enter on \"Inizia ora\" ends the setup program with 0 (got {code})")
        check(wait_for(lambda: os.path.exists(os.path.join(ran, "ran")), 10) is not None,
              "and starts the installed product")
    finally:
        setup.close()


def main(argv):
    args = argv[1:]
    keep = take_keep(args)
    if len(args) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    if not in_own_pid_namespace():
        return 77
    work = tempfile.mkdtemp(prefix="setup-window-e2e-")
    ctx = None
    try:
        # What the screen showed at a failed check is saved where it outlives the run.
        ctx = Context(args, work, os.path.join(keep or work, "failures"))
        for scenario in (whole_installation, failed_download, yes_after_failure, missing_folder,
                         licence_window, exit_confirmation, folder_browser, keyboard_only):
            print(f"== {scenario.__doc__ or scenario.__name__}", file=sys.stderr)
            scenario(ctx)
    finally:
        if ctx:
            ctx.close()
        keep_work(work, keep)
    print(f"{len(FAILURES)} failure(s)" + (f"; screenshots and logs in {keep}" if keep else ""),
          file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

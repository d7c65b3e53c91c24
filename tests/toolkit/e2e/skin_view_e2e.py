#!/usr/bin/env python3
"""End-to-end test of a real toolkit window: under Xvfb with the openbox window manager, the skin
viewer shows a fixture layout; the test takes a screenshot, clicks a button with xdotool, drags
the window by its caption and checks that it moved, then closes it with Escape. Then the same
layout with GDK_SCALE=2: a window of twice the size, pictures and colours where the layout puts
them at twice the scale, and a click at a device pixel hits the control there.

usage: skin_view_e2e.py SKIN_VIEW FIXTURE_SKIN_DIR FIXTURE_PNG_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_display import start_xvfb

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message, file=sys.stderr)


def wait_for(predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def window_manager_running(env):
    """True once a window manager has announced itself on the root window (EWMH)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                         capture_output=True, text=True, timeout=30).stdout
    return "window id #" in out


def stable_geometry(env, window, timeout=20.0):
    """The window's geometry once three readings 100 ms apart agree (the window manager has
    placed and framed it); None when it keeps changing."""
    readings = []

    def settled():
        readings.append(geometry(env, window))
        return readings[-3:] if len(readings) >= 3 and len(set(readings[-3:])) == 1 else None

    found = wait_for(settled, timeout)
    return found[-1] if found else None


def xdotool(env, *args):
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)
    return out.stdout.strip()


def geometry(env, window):
    out = xdotool(env, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, timeout=30).stdout
    # "0,0: (255,0,0)  #FF0000  srgb(255,0,0)"
    return out.splitlines()[-1].split("#", 1)[1][:6].upper() if "#" in out else ""


def open_view(skin_view, skin, env, out_path, processes, scale):
    """Starts the viewer on interact.xml at GDK_SCALE=scale; (process, window, geometry) once
    the window has come to rest, else None."""
    with open(out_path, "w") as out:
        view = subprocess.Popen([skin_view, "interact.xml", "--skin", skin],
                                env=dict(env, GDK_SCALE=str(scale)), stdout=out,
                                stderr=subprocess.STDOUT)
    processes.append(view)
    window = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--name",
                                      "tessaron-skin-view interact.xml").split("\n")[0])
    check(bool(window), f"the viewer's window appears at scale {scale}")
    placed = stable_geometry(env, window) if window else None
    check(placed is not None, f"the window at scale {scale} comes to rest")
    return (view, window, placed) if placed else None


def painted_colours(env, shot, points, want):
    """The colours at the screen points once they are `want` (the first paint may come after
    the window is placed), else as they last were."""
    colours = []

    def painted():
        subprocess.run(["import", "-window", "root", shot], env=env, check=True, timeout=30)
        colours[:] = [pixel(shot, x, y) for x, y in points]
        return colours == want

    wait_for(painted, timeout=10)
    return colours


def check_twice_the_scale(skin_view, skin, env, work, processes):
    """The viewer with GDK_SCALE=2: twice the layout's size, drawn and hit at twice the scale."""
    out_path = os.path.join(work, "view2.out")
    opened = open_view(skin_view, skin, env, out_path, processes, 2)
    if opened is None:
        return
    view, window, (x, y, w, h) = opened
    check((w, h) == (600, 400), f"the window is twice the layout's size (got {w}x{h})")
    colours = painted_colours(env, os.path.join(work, "shot2.png"),
                              [(x + 560, y + 40), (x + 300, y + 40)], ["FF0000", "2C8FFF"])
    check(colours == ["FF0000", "2C8FFF"], f"the button and the title strip at twice the scale "
          f"({colours})")
    xdotool(env, "mousemove", str(x + 560), str(y + 40), "click", "1")
    check(bool(wait_for(lambda: "click btn_close" in open(out_path).read(), timeout=10)),
          "a click on the button at twice the scale is reported")
    xdotool(env, "windowactivate", "--sync", window)
    wait_for(lambda: xdotool(env, "getactivewindow") == window, timeout=10)
    xdotool(env, "key", "Escape")
    check(wait_for(lambda: view.poll() is not None, timeout=10) is not None,
          "Escape closes the window at GDK_SCALE=2")


def main(argv):
    skin_view, fixture_dir, png_dir = argv[1:4]
    work = tempfile.mkdtemp(prefix="skinview-e2e-")
    processes = []
    try:
        skin = os.path.join(work, "skin")
        shutil.copytree(fixture_dir, skin)
        for name in os.listdir(png_dir):
            shutil.copy(os.path.join(png_dir, name), skin)
        xvfb, display = start_xvfb()
        processes.append(xvfb)
        env = dict(os.environ, DISPLAY=display, ASAN_OPTIONS="detect_leaks=0")
        env.pop("WAYLAND_DISPLAY", None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        processes.append(wm)
        check(bool(wait_for(lambda: window_manager_running(env))), "the window manager starts")
        out_path = os.path.join(work, "view.out")
        opened = open_view(skin_view, skin, env, out_path, processes, 1)
        if opened is None:
            return 1
        view, window, (x, y, w, h) = opened
        check((w, h) == (300, 200), f"the window has the layout's size (got {w}x{h})")
        # btn_close (265,5)-(295,35) shows its normal picture (red); the title strip is blue.
        colours = painted_colours(env, os.path.join(work, "shot.png"),
                                  [(x + 280, y + 20), (x + 150, y + 20)], ["FF0000", "2C8FFF"])
        check(colours[0] == "FF0000", f"the button's normal picture is drawn ({colours[0]})")
        check(colours[1] == "2C8FFF", f"the title strip's colour is drawn ({colours[1]})")

        xdotool(env, "mousemove", str(x + 280), str(y + 20), "click", "1")
        clicked = wait_for(lambda: "click btn_close" in open(out_path).read(), timeout=10)
        check(bool(clicked), "a click on the button is reported")

        # Drag by the caption (the title label), 120 right and 90 down.
        xdotool(env, "mousemove", str(x + 50), str(y + 20), "mousedown", "1")
        for step in range(1, 7):
            xdotool(env, "mousemove", str(x + 50 + 20 * step), str(y + 20 + 15 * step))
            time.sleep(0.05)
        xdotool(env, "mouseup", "1")
        moved = wait_for(lambda: geometry(env, window)[:2] == (x + 120, y + 90), timeout=10)
        check(bool(moved), f"dragging the caption moves the window (now {geometry(env, window)})")

        # Keys go to the focused window: Escape only once the viewer has the focus.
        xdotool(env, "windowactivate", "--sync", window)
        check(bool(wait_for(lambda: xdotool(env, "getactivewindow") == window, timeout=10)),
              "the viewer's window takes the focus")
        xdotool(env, "key", "Escape")
        check(wait_for(lambda: view.poll() is not None, timeout=10) is not None,
              "Escape closes the window and ends the viewer")
        check_twice_the_scale(skin_view, skin, env, work, processes)
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""Checks of the skin's windows at a display scale, shared by the Linux and the Windows skin
viewer's tests: every control rectangle of --tree at `scale` times the 100 % one, the main
window's size, and text drawn at the device's resolution: the scaled picture has clearly more edge
contrast than the 100 % picture stretched to the same size.

Edge contrast is sum(d^2) / sum(|d|) over the differences d between neighbouring grey levels in
the text's rectangles: an edge that steps by C in one pixel adds C^2 / C = C, the same edge
spread over k pixels adds k (C/k)^2 / (k C/k) = C/k. Stretching a picture spreads each edge over
`scale` pixels or more; text drawn at the device's resolution keeps it in one.
"""
import os
import subprocess

from setup_window import SKIN_WINDOWS as CASES

TOLERANCE = 2
# Sharp text has at least this much more edge contrast than the stretched 100 % picture.
SHARPER = 1.2
# Controls that hold only text on the first page.
TEXT_CONTROLS = ("label_titil", "label_showpoc", "label_and")
MAIN_WINDOW = (658, 357)


def parse_tree(text):
    rows = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 7:
            rows.append((parts[0], parts[1], tuple(int(v) for v in parts[2:6]), parts[6]))
    return rows


def grey(path):
    """The picture's width and grey levels, row by row."""
    width = int(subprocess.run(["identify", "-format", "%w", path], capture_output=True,
                               text=True, timeout=60, check=True).stdout)
    data = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "gray:-"],
                          capture_output=True, timeout=60, check=True).stdout
    return width, data


def edge_contrast(picture, rects):
    width, data = picture
    squares = 0
    steps = 0
    for x, y, w, h in rects:
        for row in range(y, y + h):
            for col in range(x, x + w):
                v = data[row * width + col]
                for n in (data[row * width + col + 1], data[(row + 1) * width + col]):
                    d = abs(v - n)
                    squares += d * d
                    steps += d
    return squares / steps if steps else 0.0


def check_scale(tree, png, scale, shots, label):
    """tree(case) gives --tree's output at the scale under test (None: at 100 %) and png(path)
    writes install.xml's picture at it (None: 100 %). Returns the problems found; prints the
    figures."""
    os.makedirs(shots, exist_ok=True)
    problems = []
    plain = {case: parse_tree(tree(case, None)) for case in CASES}
    for case in CASES:
        scaled = parse_tree(tree(case, scale))
        where = " ".join(case)
        if not plain[case] or ([(k, n, s) for k, n, _, s in plain[case]] !=
                               [(k, n, s) for k, n, _, s in scaled]):
            problems.append(f"{where}: the controls differ at {scale:g} x")
            continue
        for (kind, name, a, _), (_, _, b, _) in zip(plain[case], scaled):
            if max(abs(scale * x - y) for x, y in zip(a, b)) > TOLERANCE:
                problems.append(f"{where}: {kind} {name}: {a} at 100 %, {b} at {scale:g} x")
    size = parse_tree(tree(CASES[0], scale))[0][2][2:]
    want = tuple(int(scale * v + 0.5) for v in MAIN_WINDOW)  # halves up, as the toolkit rounds
    print(f"{label}: main window {size[0]} x {size[1]} at {scale:g} x (want {want})")
    if abs(size[0] - want[0]) > 1 or abs(size[1] - want[1]) > 1:
        problems.append(f"the main window is {size} at {scale:g} x, not {want}")

    plain_png = os.path.join(shots, f"{label}-100.png")
    sharp_png = os.path.join(shots, f"{label}-{round(scale * 100)}.png")
    stretched_png = os.path.join(shots, f"{label}-100-stretched-{round(scale * 100)}.png")
    png(plain_png, None)
    png(sharp_png, scale)
    subprocess.run(["convert", plain_png, "-filter", "Triangle", "-resize", f"{scale * 100:g}%",
                    stretched_png], check=True, timeout=60)
    text = [tuple(round(scale * v) for v in rect) for _, name, rect, _ in plain[CASES[0]]
            if name in TEXT_CONTROLS]
    sharp = edge_contrast(grey(sharp_png), text)
    stretched = edge_contrast(grey(stretched_png), text)
    print(f"{label}: edge contrast of the text {sharp:.1f} drawn at {scale:g} x, {stretched:.1f} "
          f"stretched from 100 % (ratio {sharp / max(stretched, 1e-9):.2f}); pictures in {shots}")
    if not text or sharp < SHARPER * stretched:
        problems.append(f"the text at {scale:g} x is not sharper than the stretched picture")
    return problems

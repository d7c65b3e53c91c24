#!/usr/bin/env python3
"""Writes a Windows .ico file from square RGBA images: each image at 32 bits per pixel (with
alpha), 8 bits (a 256-colour palette) and 4 bits (the 16 standard colours), the way Windows
programs have long carried icons for every display depth. Every entry is a DIB with its
transparency mask.

usage: write_ico.py OUT.ico SIZE:RAW_RGBA_FILE [SIZE:RAW_RGBA_FILE ...]
"""
import struct
import sys

# The 16 colours of the standard palette, as 4-bit icons use them.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
       (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# 256 colours: a 6 x 6 x 6 cube and 40 greys.
CUBE = ([(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)] +
        [(round(i * 255 / 39),) * 3 for i in range(40)])


def nearest(palette, rgb, cache):
    if rgb not in cache:
        cache[rgb] = min(range(len(palette)),
                         key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))
    return cache[rgb]


def row_bytes(bits, width):
    return (bits * width + 31) // 32 * 4


def dib(size, rgba, bits):
    """One icon image: BITMAPINFOHEADER (twice the height: image and mask), palette, pixels and
    the AND mask, rows bottom-up."""
    palette = {4: VGA, 8: CUBE}.get(bits, [])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         (row_bytes(bits, size) + row_bytes(1, size)) * size, 0, 0,
                         len(palette), 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    pixels = bytearray()
    mask = bytearray()
    cache = {}
    for y in reversed(range(size)):
        row = rgba[y * size * 4:(y + 1) * size * 4]
        line = bytearray()
        mask_line = bytearray(row_bytes(1, size))
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            if a < 128:
                mask_line[x // 8] |= 0x80 >> (x % 8)
            if bits == 32:
                line += bytes((b, g, r, a))
            else:
                index = nearest(palette, (r, g, b), cache) if a >= 128 else 0
                if bits == 8:
                    line.append(index)
                elif x % 2 == 0:
                    line.append(index << 4)
                else:
                    line[-1] |= index
        line += bytes(row_bytes(bits, size) - len(line))
        pixels += line
        mask += mask_line
    return header + colours + bytes(pixels) + bytes(mask)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    images = []
    for item in argv[2:]:
        size, path = item.split(":", 1)
        with open(path, "rb") as f:
            rgba = f.read()
        size = int(size)
        if len(rgba) != size * size * 4:
            print(f"write_ico.py: {path} is not {size} x {size} RGBA", file=sys.stderr)
            return 1
        for bits in (32, 8, 4):
            colours = {4: 16, 8: 0}.get(bits, 0)
            images.append((size, bits, colours, dib(size, rgba, bits)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, colours, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data),
                           offset)
        offset += len(data)
    for *_, data in images:
        out += data
    with open(argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

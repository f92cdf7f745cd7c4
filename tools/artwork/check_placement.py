#!/usr/bin/env python3
"""Checks that the rendered faceplate puts every part where editor/Panel.h says.

    blender -b --factory-startup -P tools/artwork/scene.py -- --calibration --out /tmp/orvane_cal
    python3 tools/artwork/check_placement.py /tmp/orvane_cal/calibration.png [--resources resources]

The calibration render shows only the placed parts, flat white on black. For each
part this measures the centre of its white shape (the intensity-weighted centroid,
so antialiased edges count by their coverage) and its size, and compares them with
the header: a part that is half a pixel off fails. With --resources it also checks
the committed images: their sizes and channel layouts, that the dark-lamp sprite
sits seamlessly on the panel, and that the sprites keep the shape the editor needs
(lever above or below its pivot, lit LED centred, glass mostly clear).

Plain python3, standard library only.
"""

import argparse
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene  # noqa: E402  (header parser and design sizes; needs no Blender)

CENTRE_TOLERANCE_PX = 0.25
SIZE_TOLERANCE = 0.02  # relative, on the equivalent radius or the rectangle's sides


# --- PNG ---------------------------------------------------------------------

class Png:
    """An 8-bit, non-interlaced PNG: .width, .height, .channels, .rows (bytes per row)."""

    CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}

    def __init__(self, path, max_rows=None):
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path}: not a PNG")
        pos, idat = 8, []
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            pos += 12 + length
            if kind == b"IHDR":
                self.width, self.height, depth, self.colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
                if depth != 8 or interlace or self.colour_type not in self.CHANNELS:
                    raise ValueError(f"{path}: only 8-bit non-interlaced grey/RGB/RGBA is read here")
            elif kind == b"IDAT":
                idat.append(body)
            elif kind == b"IEND":
                break
        self.channels = self.CHANNELS[self.colour_type]
        self.rows = self._unfilter(zlib.decompress(b"".join(idat)),
                                   self.height if max_rows is None else min(max_rows, self.height))

    def _unfilter(self, raw, nrows):
        bpp, stride = self.channels, self.width * self.channels
        rows, prev, pos = [], bytearray(stride), 0
        for _ in range(nrows):
            kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
            pos += 1 + stride
            if kind == 1:
                for i in range(bpp, stride):
                    line[i] = (line[i] + line[i - bpp]) & 255
            elif kind == 2:
                line = bytearray((a + b) & 255 for a, b in zip(line, prev))
            elif kind == 3:
                for i in range(stride):
                    left = line[i - bpp] if i >= bpp else 0
                    line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
            elif kind == 4:
                for i in range(stride):
                    a = line[i - bpp] if i >= bpp else 0
                    b = prev[i]
                    c = prev[i - bpp] if i >= bpp else 0
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
            elif kind != 0:
                raise ValueError(f"bad PNG filter {kind}")
            rows.append(bytes(line))
            prev = line
        return rows

    def channel(self, x, y, c):
        return self.rows[y][x * self.channels + c]


# --- calibration ---------------------------------------------------------------

def expected_parts(p):
    """(label, centre x px, centre y px, shape) for every part of the calibration render."""
    out = []
    counters = {}
    for kind, x, y, size in scene.calibration_parts(p):
        n = counters[kind] = counters.get(kind, 0) + 1
        if kind == "face":
            shape = ("rect", size[0] * 2, size[1] * 2)
        elif kind == "toggle":
            shape = ("hex", size * 2)
        elif kind == "lamp":
            shape = ("polygon", size * 2, 16)
        else:
            shape = ("polygon", size * 2, 128 if kind == "knob" else 64)
        out.append((f"{kind} {n}", x * 2, y * 2, shape))
    return out


def window_of(shape):
    if shape[0] == "rect":
        return shape[1] / 2 + 10, shape[2] / 2 + 10
    r = shape[1] + 10
    return r, r


def measure(img, cx, cy, hw, hh):
    """Coverage-weighted centroid, total coverage and the brightest border value
    of the window of half-size (hw, hh) around (cx, cy), in pixels."""
    x0, x1 = max(0, int(cx - hw)), min(img.width, int(math.ceil(cx + hw)))
    y0, y1 = max(0, int(cy - hh)), min(img.height, int(math.ceil(cy + hh)))
    m = mx = my = 0.0
    cols = [0.0] * (x1 - x0)
    rows = []
    border = 0
    for y in range(y0, y1):
        row = img.rows[y]
        ch = img.channels
        vals = [row[x * ch] for x in range(x0, x1)]
        s = sum(vals)
        rows.append(s)
        if s:
            m += s
            my += s * (y + 0.5)
            mx += sum(v * (x0 + i + 0.5) for i, v in enumerate(vals))
            for i, v in enumerate(vals):
                cols[i] += v
        border = max(border, vals[0], vals[-1], *(vals if y in (y0, y1 - 1) else [0]))
    if m == 0:
        return None
    return {"x": mx / m, "y": my / m, "mass": m / 255.0, "border": border,
            "width": sum(cols) / max(cols), "height": sum(rows) / max(rows)}


def shape_size_error(shape, got):
    kind = shape[0]
    if kind == "rect":
        return max(abs(got["width"] - shape[1]) / shape[1], abs(got["height"] - shape[2]) / shape[2])
    if kind == "hex":  # a bevelled hex nut: somewhat under the sharp hexagon's area
        want = 1.5 * math.sqrt(3) * shape[1] ** 2 * 0.985
    else:
        r, n = shape[1], shape[2]
        want = 0.5 * n * r * r * math.sin(2 * math.pi / n)
    return abs(math.sqrt(got["mass"] / want) - 1)


def check_calibration(path, p):
    img = Png(path)
    failures = []
    if (img.width, img.height) != (int(p["width"] * 2), int(p["height"] * 2)):
        return [f"calibration image is {img.width}x{img.height}, not twice the panel"]
    inside = 0.0
    print(f"{'part':<10} {'want x':>9} {'want y':>8} {'dx px':>7} {'dy px':>7} {'size err':>8}")
    for label, x, y, shape in expected_parts(p):
        hw, hh = window_of(shape)
        got = measure(img, x, y, hw, hh)
        if got is None:
            failures.append(f"{label}: nothing drawn around ({x:.1f}, {y:.1f}) px")
            continue
        inside += got["mass"]
        dx, dy = got["x"] - x, got["y"] - y
        size_err = shape_size_error(shape, got)
        flag = ""
        if abs(dx) > CENTRE_TOLERANCE_PX or abs(dy) > CENTRE_TOLERANCE_PX:
            flag = "  <- off centre"
            failures.append(f"{label}: centre off by ({dx:+.2f}, {dy:+.2f}) px")
        if size_err > SIZE_TOLERANCE:
            flag += "  <- wrong size"
            failures.append(f"{label}: size off by {size_err * 100:.1f}%")
        if got["border"] > 8:
            flag += "  <- not alone in its window"
            failures.append(f"{label}: another shape reaches into its window")
        print(f"{label:<10} {x:9.2f} {y:8.2f} {dx:+7.3f} {dy:+7.3f} {size_err * 100:7.2f}%{flag}")
    total = sum(sum(row[::img.channels]) for row in img.rows) / 255.0
    stray = total - inside
    if stray > 4.0:
        failures.append(f"{stray:.0f} px of white outside every expected part")
    return failures


def check_contract(p):
    """The sizes the editor relies on (pointer on the cap, hit circle, lamp face)."""
    failures = []
    if not scene.KNOB_CAP_TOP_R >= p["pointerTip"] + 2:
        failures.append("the pointer would run off the knob's flat top")
    if not scene.KNOB_SKIRT_R < p["knobHitRadius"] <= scene.KNOB_TICK_R[0]:
        failures.append("the knob's skirt or its scale overlaps the hit circle")
    if not scene.LAMP_LENS_R <= p["lampRadius"]:
        failures.append("the lamp lens is larger than its clickable face")
    return failures


# --- committed images ---------------------------------------------------------------

def check_resources(folder, p):
    failures = []
    imgs = {}
    for name, (w, h, mode) in scene.IMAGES.items():
        path = os.path.join(folder, f"{name}.png")
        if not os.path.exists(path):
            failures.append(f"{name}.png missing")
            continue
        img = Png(path, max_rows=None if name != "panel" else int(p["lampRect"][1] + p["lampRect"][3]) * 2 + 2)
        want_type = {"RGB": 2, "RGBA": 6}[mode]
        if (img.width, img.height, img.colour_type) != (w, h, want_type):
            failures.append(f"{name}.png is {img.width}x{img.height} type {img.colour_type}, "
                            f"want {w}x{h} {mode}")
        imgs[name] = img
    if len(imgs) != len(scene.IMAGES):
        return failures

    def alpha(img, x, y):
        return img.channel(x, y, 3) / 255.0

    # The dark lamp over the panel must look like the panel itself.
    lx, ly = (int(round(v * 2)) for v in p["lampRect"][:2])
    lamp, panel = imgs["lamp_off"], imgs["panel"]
    diff = n = 0
    for y in range(lamp.height):
        for x in range(lamp.width):
            a = alpha(lamp, x, y)
            for c in range(3):
                under = panel.channel(lx + x, ly + y, c)
                diff += abs(a * lamp.channel(x, y, c) + (1 - a) * under - under)
                n += 1
    seam = diff / n
    print(f"lamp_off over panel: mean difference {seam:.2f} / 255")
    if seam > 4.0:
        failures.append(f"lamp_off differs from the panel under it by {seam:.1f}/255 on average")
    lcx = (p["lampCentre"][0] - p["lampRect"][0]) * 2
    lcy = (p["lampCentre"][1] - p["lampRect"][1]) * 2
    for name in ("lamp_on", "lamp_off"):
        if alpha(imgs[name], int(lcx), int(lcy)) < 0.99:
            failures.append(f"{name}: the lens is not opaque at the lamp's centre")
    on = sum(imgs["lamp_on"].channel(int(lcx), int(lcy), c) for c in range(3))
    off = sum(imgs["lamp_off"].channel(int(lcx), int(lcy), c) for c in range(3))
    if on <= off + 120:
        failures.append("lamp_on is not clearly brighter than lamp_off")

    # Levers: the opaque lever lies above its pivot when up, below it when down.
    for name, sign in (("toggle_up", -1), ("toggle_down", 1)):
        img = imgs[name]
        m = my = 0.0
        for y in range(img.height):
            for x in range(img.width):
                if alpha(img, x, y) > 0.95:
                    m += 1
                    my += y + 0.5
        offset = (my / m - img.height / 2) if m else 0.0
        print(f"{name}: opaque lever centroid {offset:+.1f} px from the pivot")
        if m == 0 or offset * sign < 4:
            failures.append(f"{name}: the lever does not point {'up' if sign < 0 else 'down'}")
        edge = max(alpha(img, x, y) for y in range(img.height) for x in (0, img.width - 1))
        edge = max(edge, *(alpha(img, x, y) for x in range(img.width) for y in (0, img.height - 1)))
        if edge > 0.25:
            failures.append(f"{name}: something is cut off at the frame edge (alpha {edge:.2f})")

    for name in ("led_red", "led_green"):
        img = imgs[name]
        c = img.width // 2
        corner = max(alpha(img, x, y) for x in (0, img.width - 1) for y in (0, img.height - 1))
        if alpha(img, c, c) < 0.99 or corner > 0.02:
            failures.append(f"{name}: not a lit LED centred in a clear frame")

    wx, wy, ww, wh = (v * 2 for v in p["meterWindow"])
    for name in ("glass1", "glass2"):
        img = imgs[name]
        vals = [alpha(img, x, y) for y in range(int(wy) + 8, int(wy + wh) - 8)
                for x in range(int(wx) + 8, int(wx + ww) - 8)]
        mean, peak = sum(vals) / len(vals), max(vals)
        print(f"{name}: alpha over the window inside mean {mean:.3f}, max {peak:.3f}")
        if mean > 0.2 or peak > 0.45:
            failures.append(f"{name}: too opaque over the needle (mean {mean:.2f}, max {peak:.2f})")
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("calibration", help="calibration.png written by scene.py --calibration")
    ap.add_argument("--panel-h", default=scene.PANEL_H)
    ap.add_argument("--resources", help="also check the images in this folder")
    a = ap.parse_args()
    p = scene.parse_panel(a.panel_h)
    failures = check_contract(p) + check_calibration(a.calibration, p)
    if a.resources:
        failures += check_resources(a.resources, p)
    if failures:
        print("\nFAILED:")
        for f in failures:
            print("  " + f)
        return 1
    print("\nall parts in place")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Builds the Orvane Corlith faceplate as a 3-D scene and renders the editor's images.

Run headless with Debian's Blender 3.4 (Cycles on the CPU):

    blender -b --factory-startup -P tools/artwork/scene.py -- [options]

Everything is modelled in panel units (editor/Panel.h: 1920 x 415), with the
faceplate in the x/-y plane: world (x, -y, 0) is panel point (x, y) and the
front of the faceplate is z = 0. The orthographic camera looks straight down
-z, so panel.png maps one panel unit to two pixels and each sprite is the same
scene seen through a smaller window centred on its part.

The positions are read from editor/Panel.h, so each knob, slot, socket and
window lies under the widget the editor draws over it. Without Blender (plain
python3) this file only offers the header parser and the design sizes, which
check_placement.py reuses.
"""

import argparse
import math
import os
import re
import sys
import time

try:
    import bpy
    from mathutils import Vector
except ImportError:  # imported by check_placement.py outside Blender
    bpy = None

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
PANEL_H = os.path.join(REPO, "editor", "Panel.h")

# ---------------------------------------------------------------------------
# Panel.h
# ---------------------------------------------------------------------------

_DECL = re.compile(r"constexpr\s+(float|int)\s+(\w+)\s*((?:\[\s*\d+\s*\])*)\s*=\s*([^;]*);")
_NUM = re.compile(r"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[eE][-+]?\d+)?")


def _reshape(flat, dims):
    if not dims:
        return flat[0]
    step = len(flat) // dims[0]
    return [_reshape(flat[i * step:(i + 1) * step], dims[1:]) for i in range(dims[0])]


def parse_panel(path=PANEL_H):
    """Every `constexpr float|int name[..] = ...;` of the header, as nested lists."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    values = {}
    for kind, name, dims, body in _DECL.findall(text):
        dims = [int(d) for d in re.findall(r"\d+", dims)]
        nums = [float(n) for n in _NUM.findall(body)]
        want = math.prod(dims) if dims else 1
        if len(nums) != want:
            raise ValueError(f"{path}: {name} has {len(nums)} numbers, its shape {dims} needs {want}")
        if kind == "int":
            nums = [int(n) for n in nums]
        values[name] = _reshape(nums, dims)
    needed = ("width", "height", "knob", "toggle", "face", "ledX", "ledTop", "ledBottom", "lampRect",
              "lampCentre", "lampRadius", "steps", "knobAngles", "pointerTip", "knobHitRadius",
              "needlePivot", "needleLength", "meterWindow", "meterMarkDb", "meterMarkAngles")
    missing = [n for n in needed if n not in values]
    if missing:
        raise ValueError(f"{path}: missing {', '.join(missing)}")
    return values


# ---------------------------------------------------------------------------
# Design sizes (panel units). check_placement.py measures against these too.
# ---------------------------------------------------------------------------

KNOB_CAP_R = 28.0        # dark cap; the editor's pointer runs to r = 23 on its flat top
KNOB_CAP_TOP_R = 25.5    # where the flat top meets the rounded edge
KNOB_SKIRT_R = 35.5      # under the hit radius (37.5) so a click on the skirt still turns it
KNOB_TICK_R = (40.5, 44.5)
KNOB_NUMERAL_R = 46.5    # numerals start this far out
TOGGLE_NUT_R = 9.4       # hex nut, corner radius
TOGGLE_WASHER_R = 12.5
LED_DOME_R = 5.5
LED_RING_R = 8.5
LAMP_LENS_R = 37.0       # inside the clickable radius of 40
LAMP_BEZEL_R = 45.0
METER_BEZEL = 9.0        # frame width around each meter face

IMAGES = {  # name: (width px, height px, PNG mode)
    "panel": (3840, 830, "RGB"),
    "glass1": (374, 166, "RGBA"),
    "glass2": (374, 166, "RGBA"),
    "lamp_on": (184, 184, "RGBA"),
    "lamp_off": (184, 184, "RGBA"),
    "toggle_up": (56, 112, "RGBA"),
    "toggle_down": (56, 112, "RGBA"),
    "led_red": (50, 50, "RGBA"),
    "led_green": (50, 50, "RGBA"),
}

# Printed knob scales, one entry per detent ("" = tick only).
MINUS = "\u2212"


def _signed(v):
    return "0" if v == 0 else (f"+{v}" if v > 0 else f"{MINUS}{-v}")


KNOB_SCALES = [
    [_signed(v) for v in range(4, 16)],
    ["50", "100", "200", "800", "a1", "a2"],
    # every other value up to +4, then the end stop; the rest are ticks
    [_signed(v) if (v % 4 == 0 and v <= 4) or v == 10 else "" for v in range(-20, 12, 2)],
    ["100", "400", "800", "1500", "a1", "a2"],
    [str(v) for v in range(0, 22, 2)],
    ["1.5", "2", "3", "4", "6"],
]
KNOB_NAMES = ["THRESHOLD", "RECOVERY", "THRESHOLD", "RECOVERY", "GAIN", "RATIO"]
# (up legend, down legend, caption under the row) per toggle index; index 5 differs per row
TOGGLE_LEGENDS = [("OUT", "IN", ""), ("FAST", "SLOW", "ATTACK"), ("OUT", "IN", ""),
                  ("FAST", "SLOW", "ATTACK"), ("BYPASS", "IN", ""), None]
TOGGLE5_LEGENDS = [("MONO", "STEREO", ""), ("EXT", "INT", "")]


def meter_angle(p, db):
    """Needle angle (degrees clockwise from up) for a gain reduction in dB."""
    marks, angles = p["meterMarkDb"], p["meterMarkAngles"]
    for i in range(len(marks) - 1):
        if db <= marks[i + 1] or i == len(marks) - 2:
            t = (db - marks[i]) / (marks[i + 1] - marks[i])
            return angles[i] + t * (angles[i + 1] - angles[i])
    raise AssertionError


def calibration_parts(p):
    """The parts drawn white in the calibration render: (kind, centre x, y, size) in panel units.
    size is a radius for round parts and (width, height) for the meter faces."""
    parts = []
    for row in range(2):
        for k in range(6):
            parts.append(("knob", *p["knob"][row][k], KNOB_CAP_R))
        for t in range(6):
            parts.append(("toggle", *p["toggle"][row][t], TOGGLE_NUT_R))
        fx, fy, fw, fh = p["face"][row]
        parts.append(("face", fx + fw / 2, fy + fh / 2, (fw, fh)))
    for x in p["ledX"]:
        for y in p["ledTop"] + p["ledBottom"]:
            parts.append(("led", x, y, LED_DOME_R))
    parts.append(("lamp", *p["lampCentre"], LAMP_LENS_R))
    return parts


# ---------------------------------------------------------------------------
# Blender helpers
# ---------------------------------------------------------------------------

FONT_DIR = "/usr/share/fonts/truetype"
FONT_FILES = {
    "bold": [f"{FONT_DIR}/liberation2/LiberationSans-Bold.ttf", f"{FONT_DIR}/dejavu/DejaVuSans-Bold.ttf"],
    "regular": [f"{FONT_DIR}/liberation2/LiberationSans-Regular.ttf", f"{FONT_DIR}/dejavu/DejaVuSans.ttf"],
}


def W(x, y, z=0.0):
    """Panel point (x, y) at height z -> world coordinates."""
    return (x, -y, z)


class Scene:
    """The faceplate and everything on it, plus the studio around it."""

    def __init__(self, p):
        self.p = p
        self.col = bpy.context.scene.collection
        self.mats = {}
        self.fonts = {}
        self.cap_ratio = {}
        self.texts = []        # (object, anchor) placed once all are measured
        self.ink = {}          # surface name -> list of quads for printed marks
        self.ink_width = {}    # text object -> its ink's width, once placed
        self.after_placing = []  # steps that need the texts' measured sizes
        self.tags = {}         # role -> [objects]
        self.levers = {}
        self.glass = []

    # -- bookkeeping ------------------------------------------------------
    def tag(self, ob, *roles):
        for r in roles:
            self.tags.setdefault(r, []).append(ob)
        return ob

    def link(self, ob):
        self.col.objects.link(ob)
        return ob

    # -- materials --------------------------------------------------------
    def material(self, name, color, metallic=0.0, rough=0.5, specular=0.5, coat=0.0, coat_rough=0.05):
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        b = m.node_tree.nodes["Principled BSDF"]
        b.inputs["Base Color"].default_value = (*color, 1.0)
        b.inputs["Metallic"].default_value = metallic
        b.inputs["Roughness"].default_value = rough
        b.inputs["Specular"].default_value = specular
        b.inputs["Clearcoat"].default_value = coat
        b.inputs["Clearcoat Roughness"].default_value = coat_rough
        self.mats[name] = m
        return m

    @staticmethod
    def _node(nt, kind, loc=(0, 0), **inputs):
        n = nt.nodes.new(kind)
        n.location = loc
        for k, v in inputs.items():
            n.inputs[k].default_value = v
        return n

    def brushed_aluminium(self):
        base = (0.56, 0.565, 0.575)
        m = self.material("aluminium", base, metallic=0.62, rough=0.3, specular=0.5)
        nt = m.node_tree
        b = nt.nodes["Principled BSDF"]
        tc = self._node(nt, "ShaderNodeTexCoord")
        # Brushing runs along x: the grain is long in x and fine in y.
        grain_map = self._node(nt, "ShaderNodeMapping")
        grain_map.inputs["Scale"].default_value = (0.015, 3.0, 1.0)
        nt.links.new(tc.outputs["Object"], grain_map.inputs["Vector"])
        grain = self._node(nt, "ShaderNodeTexNoise", Scale=3.0, Detail=12.0, Roughness=0.62)
        nt.links.new(grain_map.outputs["Vector"], grain.inputs["Vector"])
        bump = self._node(nt, "ShaderNodeBump", Strength=0.3, Distance=0.05)
        nt.links.new(grain.outputs["Fac"], bump.inputs["Height"])
        nt.links.new(bump.outputs["Normal"], b.inputs["Normal"])
        # Broad mottling of the finish: a slightly uneven sheen and tone.
        mottle = self._node(nt, "ShaderNodeTexNoise", Scale=0.012, Detail=3.0, Roughness=0.5)
        nt.links.new(tc.outputs["Object"], mottle.inputs["Vector"])
        rough = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.3, "From Max": 0.7, "To Min": 0.295, "To Max": 0.32})
        nt.links.new(mottle.outputs["Fac"], rough.inputs["Value"])
        # each brushing line is a little rougher or smoother than its neighbour
        lines = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.25, "From Max": 0.75, "To Min": -0.06, "To Max": 0.06})
        nt.links.new(grain.outputs["Fac"], lines.inputs["Value"])
        add = self._node(nt, "ShaderNodeMath")
        add.operation = "ADD"
        nt.links.new(rough.outputs["Result"], add.inputs[0])
        nt.links.new(lines.outputs["Result"], add.inputs[1])
        nt.links.new(add.outputs[0], b.inputs["Roughness"])
        # long streaks from the brushing belt, a few panel units tall and hundreds long
        long_map = self._node(nt, "ShaderNodeMapping")
        long_map.inputs["Scale"].default_value = (0.0025, 0.35, 1.0)
        nt.links.new(tc.outputs["Object"], long_map.inputs["Vector"])
        long_noise = self._node(nt, "ShaderNodeTexNoise", Scale=2.0, Detail=4.0, Roughness=0.5)
        nt.links.new(long_map.outputs["Vector"], long_noise.inputs["Vector"])
        long_tone = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.3, "From Max": 0.7, "To Min": 0.94, "To Max": 1.0})
        nt.links.new(long_noise.outputs["Fac"], long_tone.inputs["Value"])
        tone = self._node(nt, "ShaderNodeMixRGB")
        tone.blend_type = "MULTIPLY"
        tone.inputs["Color1"].default_value = (*base, 1)
        streak = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.25, "From Max": 0.75, "To Min": 0.84, "To Max": 1.0})
        nt.links.new(grain.outputs["Fac"], streak.inputs["Value"])
        nt.links.new(streak.outputs["Result"], tone.inputs["Fac"])
        tone.inputs["Color2"].default_value = (0.9, 0.9, 0.9, 1)
        tone2 = self._node(nt, "ShaderNodeMixRGB")
        tone2.blend_type = "MULTIPLY"
        tone2.inputs["Fac"].default_value = 1.0
        nt.links.new(tone.outputs["Color"], tone2.inputs["Color1"])
        nt.links.new(long_tone.outputs["Result"], tone2.inputs["Color2"])
        nt.links.new(tone2.outputs["Color"], b.inputs["Base Color"])
        return m

    def textured(self, name, color, rough, scale, strength, **kw):
        """A plain material with a fine noise bump (plastic grain, paper tooth)."""
        m = self.material(name, color, rough=rough, **kw)
        nt = m.node_tree
        n = self._node(nt, "ShaderNodeTexNoise", Scale=scale, Detail=6.0)
        bump = self._node(nt, "ShaderNodeBump", Strength=strength, Distance=0.02)
        nt.links.new(n.outputs["Fac"], bump.inputs["Height"])
        nt.links.new(bump.outputs["Normal"], nt.nodes["Principled BSDF"].inputs["Normal"])
        return m

    def spun_cap(self):
        """The knob cap: black plastic whose top is turned, so fine concentric rings
        catch the light around the centre."""
        m = self.material("knob_cap", (0.012, 0.012, 0.013), rough=0.3, specular=0.35)
        nt = m.node_tree
        tc = self._node(nt, "ShaderNodeTexCoord")
        rings = self._node(nt, "ShaderNodeTexWave", Scale=1.0, Distortion=0.0, Detail=0.0)
        rings.wave_type = "RINGS"
        rings.rings_direction = "Z"
        rings.wave_profile = "SIN"
        scale = self._node(nt, "ShaderNodeMapping")
        scale.inputs["Scale"].default_value = (0.9, 0.9, 0.9)
        nt.links.new(tc.outputs["Object"], scale.inputs["Vector"])
        nt.links.new(scale.outputs["Vector"], rings.inputs["Vector"])
        bump = self._node(nt, "ShaderNodeBump", Strength=0.12, Distance=0.02)
        nt.links.new(rings.outputs["Fac"], bump.inputs["Height"])
        nt.links.new(bump.outputs["Normal"], nt.nodes["Principled BSDF"].inputs["Normal"])
        return m

    def emissive(self, name, color, strength, base, core=1.0, radius=1.0):
        """A lit lens: emission that is hotter at the centre (object space radius)."""
        m = self.material(name, base, rough=0.12, specular=0.6)
        nt = m.node_tree
        b = nt.nodes["Principled BSDF"]
        b.inputs["Emission"].default_value = (*color, 1.0)
        geo = self._node(nt, "ShaderNodeTexCoord")
        length = self._node(nt, "ShaderNodeVectorMath")
        length.operation = "LENGTH"
        nt.links.new(geo.outputs["Object"], length.inputs[0])
        falloff = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.0, "From Max": radius,
                                                          "To Min": strength * core, "To Max": strength})
        nt.links.new(length.outputs["Value"], falloff.inputs["Value"])
        # facets that lean away from the eye glow less, so a cut lens shows its cut
        facing = self._node(nt, "ShaderNodeLayerWeight", Blend=0.5)
        lean = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.0, "From Max": 1.0, "To Min": 1.0, "To Max": 0.35})
        nt.links.new(facing.outputs["Facing"], lean.inputs["Value"])
        mul = self._node(nt, "ShaderNodeMath")
        mul.operation = "MULTIPLY"
        nt.links.new(falloff.outputs["Result"], mul.inputs[0])
        nt.links.new(lean.outputs["Result"], mul.inputs[1])
        nt.links.new(mul.outputs[0], b.inputs["Emission Strength"])
        return m

    def build_materials(self):
        self.brushed_aluminium()
        self.material("ink", (0.010, 0.010, 0.011), rough=0.6, specular=0.2)
        self.textured("knob", (0.012, 0.012, 0.013), rough=0.36, scale=40.0, strength=0.05, specular=0.32)
        self.spun_cap()
        self.material("chrome", (0.9, 0.9, 0.9), metallic=1.0, rough=0.08)
        self.material("nickel", (0.8, 0.79, 0.76), metallic=1.0, rough=0.17)
        self.material("screw", (0.75, 0.75, 0.74), metallic=1.0, rough=0.24)
        self.material("steel", (0.42, 0.42, 0.42), metallic=1.0, rough=0.18)
        self.material("slot", (0.01, 0.01, 0.01), rough=0.8, specular=0.2)
        self.material("rail", (0.05, 0.05, 0.055), rough=0.6, specular=0.3)
        self.material("bezel", (0.012, 0.012, 0.013), rough=0.3, specular=0.35)
        # The meter face is matt black paper and its scale is printed in warm white, so
        # the pale needle the editor draws reads against it at any window size.
        self.textured("face", (0.016, 0.016, 0.017), rough=0.85, scale=25.0, strength=0.04, specular=0.12)
        self.material("scale_ink", (0.80, 0.77, 0.68), rough=0.7, specular=0.2)
        self.material("lamp_off", (0.11, 0.014, 0.006), rough=0.05, specular=0.7, coat=0.5)
        self.emissive("lamp_on", (1.0, 0.16, 0.035), 1.7, (0.3, 0.04, 0.01), core=2.6, radius=LAMP_LENS_R)
        self.material("led_red_off", (0.20, 0.012, 0.010), rough=0.2, specular=0.55)
        self.material("led_green_off", (0.020, 0.11, 0.030), rough=0.2, specular=0.55)
        self.emissive("led_red_on", (1.0, 0.07, 0.03), 2.2, (0.5, 0.02, 0.01), core=3.0, radius=LED_DOME_R)
        self.emissive("led_green_on", (0.2, 1.0, 0.15), 1.6, (0.05, 0.4, 0.05), core=3.0, radius=LED_DOME_R)
        white = bpy.data.materials.new("calibration")
        white.use_nodes = True
        nt = white.node_tree
        nt.nodes.remove(nt.nodes["Principled BSDF"])
        em = self._node(nt, "ShaderNodeEmission", Color=(1, 1, 1, 1), Strength=1.0)
        nt.links.new(em.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
        self.mats["calibration"] = white

    # -- meshes -----------------------------------------------------------
    def mesh(self, name, verts, faces, mat, loc=(0, 0, 0), smooth=None):
        me = bpy.data.meshes.new(name)
        me.from_pydata([tuple(v) for v in verts], [], faces)
        me.validate()
        me.update()
        if mat is not None:
            me.materials.append(self.mats[mat] if isinstance(mat, str) else mat)
        if smooth is not None:
            for poly in me.polygons:
                poly.use_smooth = True
            me.use_auto_smooth = True
            me.auto_smooth_angle = math.radians(smooth)
        ob = bpy.data.objects.new(name, me)
        ob.location = loc
        return self.link(ob)

    def lathe(self, name, profile, mat, loc, segments=96, smooth=35.0, close_bottom=False):
        """Turns an (r, z) profile, bottom outside to top centre, around the local z axis."""
        verts, faces, rings = [], [], []
        for r, z in profile:
            if r <= 1e-9:
                rings.append([len(verts)])
                verts.append((0.0, 0.0, z))
            else:
                rings.append(list(range(len(verts), len(verts) + segments)))
                verts += [(r * math.cos(2 * math.pi * s / segments), r * math.sin(2 * math.pi * s / segments), z)
                          for s in range(segments)]
        for a, b in zip(rings, rings[1:]):
            n = segments
            if len(a) == 1 and len(b) == 1:
                continue
            if len(a) == 1:
                faces += [(a[0], b[(s + 1) % n], b[s]) for s in range(n)]
            elif len(b) == 1:
                faces += [(a[s], a[(s + 1) % n], b[0]) for s in range(n)]
            else:
                faces += [(a[s], a[(s + 1) % n], b[(s + 1) % n], b[s]) for s in range(n)]
        if close_bottom and len(rings[0]) > 1:
            faces.append(tuple(reversed(rings[0])))
        return self.mesh(name, verts, faces, mat, loc, smooth=smooth)

    def jewel(self, name, rings, mat, loc, segments):
        """A cut jewel: each ring of the dome is turned half a facet from the one below,
        so the dome is made of triangles that each catch the light on their own."""
        verts, faces, idx = [], [], []
        offsets = [0.0, 0.0] + [0.5 * (k % 2) for k in range(len(rings) - 2)]
        for (r, z), off in zip(rings, offsets):
            idx.append(list(range(len(verts), len(verts) + segments)))
            verts += [(r * math.cos(2 * math.pi * (s + off) / segments),
                       r * math.sin(2 * math.pi * (s + off) / segments), z) for s in range(segments)]
        n = segments
        for k in range(len(rings) - 1):
            a, b = idx[k], idx[k + 1]
            d = offsets[k + 1] - offsets[k]
            for s in range(n):
                s1 = (s + 1) % n
                if d == 0:
                    faces.append((a[s], a[s1], b[s1], b[s]))
                elif d > 0:
                    faces += [(a[s], a[s1], b[s]), (b[s], a[s1], b[s1])]
                else:
                    faces += [(a[s], a[s1], b[s1]), (a[s], b[s1], b[s])]
        top = len(verts)
        verts.append((0.0, 0.0, rings[-1][1] + 0.6))
        faces += [(idx[-1][s], idx[-1][(s + 1) % n], top) for s in range(n)]
        faces.append(tuple(reversed(idx[0])))
        return self.mesh(name, verts, faces, mat, loc)

    def prism(self, name, outline, z0, z1, mat=None, loc=(0, 0, 0)):
        """A closed prism over a counter-clockwise outline (boolean cutters, nuts)."""
        n = len(outline)
        verts = [(x, y, z0) for x, y in outline] + [(x, y, z1) for x, y in outline]
        faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
        faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
        return self.mesh(name, verts, faces, mat, loc)

    @staticmethod
    def stadium(length, width, segments=24):
        r, h = width / 2, (length - width) / 2
        pts = []
        for s in range(segments + 1):
            a = -math.pi / 2 + math.pi * s / segments
            pts.append((h + r * math.cos(a), r * math.sin(a)))
        for s in range(segments + 1):
            a = math.pi / 2 + math.pi * s / segments
            pts.append((-h + r * math.cos(a), r * math.sin(a)))
        return pts

    @staticmethod
    def rect(x0, y0, x1, y1):
        """Counter-clockwise in world xy for a panel rectangle (y grows downwards)."""
        return [(x0, -y1), (x1, -y1), (x1, -y0), (x0, -y0)]

    def cut(self, target, cutter):
        cutter.hide_render = True
        cutter.hide_viewport = True
        mod = target.modifiers.new(cutter.name, "BOOLEAN")
        mod.operation = "DIFFERENCE"
        mod.solver = "EXACT"
        mod.object = cutter

    @staticmethod
    def bevel(ob, width, segments=2, angle=30.0):
        mod = ob.modifiers.new("bevel", "BEVEL")
        mod.width = width
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(angle)
        mod.harden_normals = False
        return mod

    # -- printed marks ----------------------------------------------------
    def bar(self, surface, p0, p1, width):
        """A printed line from panel point p0 to p1."""
        (x0, y0), (x1, y1) = p0, p1
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * width / 2, dx / ln * width / 2
        self.ink.setdefault(surface, []).append(
            [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])

    def arc(self, surface, cx, cy, r, a0, a1, width, step=1.0):
        n = max(2, int(abs(a1 - a0) / step))
        pts = [(cx + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)),
                cy - r * math.cos(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        for q0, q1 in zip(pts, pts[1:]):
            # overlap the pieces a little so the line has no seams
            dx, dy = q1[0] - q0[0], q1[1] - q0[1]
            self.bar(surface, (q0[0] - dx * 0.05, q0[1] - dy * 0.05), (q1[0] + dx * 0.05, q1[1] + dy * 0.05), width)

    def flush_ink(self, surface, z, mat="ink"):
        quads = self.ink.pop(surface, [])
        verts, faces = [], []
        for q in quads:
            base = len(verts)
            verts += [W(x, y, z) for x, y in q]
            a = verts[base:base + 4]
            area = sum(a[i][0] * a[(i + 1) % 4][1] - a[(i + 1) % 4][0] * a[i][1] for i in range(4))
            faces.append((base, base + 1, base + 2, base + 3) if area > 0 else (base + 3, base + 2, base + 1, base))
        return self.mesh(f"ink_{surface}", verts, faces, mat)

    def font(self, kind):
        if kind not in self.fonts:
            path = next(f for f in FONT_FILES[kind] if os.path.exists(f))
            self.fonts[kind] = bpy.data.fonts.load(path)
            # Blender's text size is not the cap height: measure an H once.
            cu = bpy.data.curves.new("probe", "FONT")
            cu.body, cu.font, cu.size = "H", self.fonts[kind], 1.0
            ob = self.link(bpy.data.objects.new("probe", cu))
            dg = bpy.context.evaluated_depsgraph_get()
            dg.update()
            me = ob.evaluated_get(dg).to_mesh()
            zs = [v.co.y for v in me.vertices]
            self.cap_ratio[kind] = max(zs) - min(zs)
            ob.evaluated_get(dg).to_mesh_clear()
            bpy.data.objects.remove(ob)
        return self.fonts[kind]

    def text(self, body, cap, anchor, kind="bold", spacing=1.0, z=0.03, mat="ink"):
        """Printed text whose ink box is centred on anchor = ("at", x, y), or placed
        radially: ("radial", cx, cy, angle, r) puts its nearest edge r from (cx, cy)."""
        font = self.font(kind)
        cu = bpy.data.curves.new(f"txt_{body}", "FONT")
        cu.body = body
        cu.font = font
        cu.size = cap / self.cap_ratio[kind]
        cu.space_character = spacing
        cu.align_x = "CENTER"
        cu.align_y = "CENTER"
        cu.materials.append(self.mats[mat])
        ob = self.link(bpy.data.objects.new(f"txt_{body}", cu))
        ob.location = (0, 0, z)
        self.texts.append((ob, anchor))
        return ob

    def place_texts(self):
        dg = bpy.context.evaluated_depsgraph_get()
        dg.update()
        for ob, anchor in self.texts:
            me = ob.evaluated_get(dg).to_mesh()
            xs = [v.co.x for v in me.vertices]
            ys = [v.co.y for v in me.vertices]
            ob.evaluated_get(dg).to_mesh_clear()
            mx, my = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
            w, h = max(xs) - min(xs), max(ys) - min(ys)
            self.ink_width[ob.name] = w
            if anchor[0] == "at":
                x, y = anchor[1], anchor[2]
            else:
                _, cx, cy, ang, r = anchor
                s, c = math.sin(math.radians(ang)), math.cos(math.radians(ang))
                r += (abs(s) * w + abs(c) * h) / 2
                x, y = cx + r * s, cy - r * c
            ob.location = (x - mx, -y - my, ob.location.z)
        self.texts = []
        for step in self.after_placing:
            step()
        self.after_placing = []

    # -- the faceplate ----------------------------------------------------
    def build_faceplate(self):
        p = self.p
        wdt, hgt = p["width"], p["height"]
        plate = self.prism("faceplate", self.rect(0, 0, wdt, hgt), -6.0, 0.0, "aluminium")
        # Rack ears: two slots at each end, on the 2U hole pitch (6.35 mm from the edges).
        self.screws = []
        for ex in (30.0, wdt - 30.0):
            for ey in (30.0, hgt - 30.0):
                outline = [(ex + x, -ey + y) for x, y in self.stadium(32.0, 15.0)]
                self.cut(plate, self.prism(f"slot_{ex}_{ey}", outline, -10, 5))
                self.screws.append((ex, ey))
        # Meter windows: the black face sits behind the plate, exactly filling its hole.
        for row in range(2):
            fx, fy, fw, fh = p["face"][row]
            self.cut(plate, self.prism(f"window_{row}", self.rect(fx, fy, fx + fw, fy + fh), -20, 5))
        self.bevel(plate, 0.7, segments=2)
        # The plate casts no shadow into its meter windows: the face is lit to its
        # edges, so the face fills the face rectangle exactly, and the glass the
        # editor lays over the needle carries the rim shadow for both.
        plate.visible_shadow = False
        self.tag(plate, "panel", "mask")
        rail = self.prism("rail", self.rect(-10, -10, wdt + 10, hgt + 10), -40.0, -38.0, "rail")
        self.tag(rail, "panel")

    def build_screws(self):
        head = [(11.5, 0.0), (11.5, 0.9), (10.8, 2.2), (9.0, 3.7), (6.0, 4.9), (3.0, 5.5), (0.0, 5.7)]
        cup = [(14.0, 0.0), (14.0, 0.8), (13.2, 1.6), (11.6, 1.9), (11.0, 1.0)]
        for i, (ex, ey) in enumerate(self.screws):
            sx = ex + (2.5 if ex < self.p["width"] / 2 else -2.5)
            self.tag(self.lathe(f"cup_{i}", cup, "screw", W(sx, ey, 0.0), smooth=50), "panel")
            h = self.tag(self.lathe(f"screw_{i}", head, "screw", W(sx, ey, 1.6), smooth=50, close_bottom=True), "panel")
            arm = [(-4.6, -0.75), (-0.75, -0.75), (-0.75, -4.6), (0.75, -4.6), (0.75, -0.75), (4.6, -0.75),
                   (4.6, 0.75), (0.75, 0.75), (0.75, 4.6), (-0.75, 4.6), (-0.75, 0.75), (-4.6, 0.75)]
            rot = math.radians((17, 61, 38, 83)[i % 4])
            arm = [(x * math.cos(rot) - y * math.sin(rot), x * math.sin(rot) + y * math.cos(rot)) for x, y in arm]
            # a Phillips recess; the cutter is one closed cross-shaped prism
            self.cut(h, self.prism(f"cross_{i}", [(sx + x, -ey + y) for x, y in arm], 4.9, 12.0))

    # -- knobs -------------------------------------------------------------
    def build_knobs(self):
        p = self.p
        skirt = [(KNOB_SKIRT_R, 0.0), (KNOB_SKIRT_R, 2.2), (KNOB_SKIRT_R - 0.6, 3.3), (KNOB_SKIRT_R - 2.0, 4.2),
                 (KNOB_CAP_R + 1.5, 8.2), (KNOB_CAP_R + 0.3, 8.6), (KNOB_CAP_R + 0.3, 9.0)]
        cap = [(KNOB_CAP_R, 8.0), (KNOB_CAP_R, 27.0), (KNOB_CAP_R - 0.25, 28.4), (KNOB_CAP_R - 0.9, 29.5),
               (KNOB_CAP_R - 1.7, 30.1), (KNOB_CAP_TOP_R, 30.4), (KNOB_CAP_TOP_R - 4, 30.55), (0.0, 30.6)]
        for row in range(2):
            for k in range(6):
                x, y = p["knob"][row][k]
                self.tag(self.lathe(f"skirt_{row}_{k}", skirt, "knob", W(x, y), segments=128), "panel")
                self.tag(self.lathe(f"cap_{row}_{k}", cap, "knob_cap", W(x, y), segments=128), "panel", "calib")
                self.knob_scale(row, k, x, y)
            self.text(str(row + 1), 16.0, ("at", 91.0, p["knob"][row][0][1]))
            self.arc("panel", 91.0, p["knob"][row][0][1], 15.5, 0, 360, 1.1, step=3.0)

    def knob_scale(self, row, k, x, y):
        p = self.p
        n = p["steps"][k]
        labels = KNOB_SCALES[k]
        assert len(labels) == n, (k, n, len(labels))
        for i in range(n):
            a = p["knobAngles"][k][i]
            s, c = math.sin(math.radians(a)), math.cos(math.radians(a))
            r0, r1 = KNOB_TICK_R
            if not labels[i]:
                r1 -= 1.5
            self.bar("panel", (x + r0 * s, y - r0 * c), (x + r1 * s, y - r1 * c), 1.1)
            if labels[i]:
                self.text(labels[i], 6.2, ("radial", x, y, a, KNOB_NUMERAL_R), kind="regular")
        self.text(KNOB_NAMES[k], 7.0, ("at", x, y + 62.0), spacing=1.08)

    # -- toggles -----------------------------------------------------------
    def build_toggles(self):
        p = self.p
        washer = [(TOGGLE_WASHER_R, 0.0), (TOGGLE_WASHER_R, 0.5), (TOGGLE_WASHER_R - 0.4, 0.9), (6.0, 0.9)]
        bushing = [(5.6, 0.5), (5.6, 6.6), (5.3, 7.1), (3.0, 7.2), (0.0, 7.2)]
        lever = [(0.0, -3.0), (1.9, -3.0), (1.9, 4.0), (2.0, 8.0), (2.7, 19.0), (3.3, 25.0), (3.55, 27.2),
                 (3.45, 28.6), (2.9, 29.7), (1.7, 30.4), (0.0, 30.6)]
        hexagon = [(TOGGLE_NUT_R * math.cos(math.radians(60 * i)), TOGGLE_NUT_R * math.sin(math.radians(60 * i)))
                   for i in range(6)]
        for row in range(2):
            for t in range(6):
                x, y = p["toggle"][row][t]
                self.tag(self.lathe(f"washer_{row}_{t}", washer, "steel", W(x, y), smooth=40), "panel")
                nut = self.prism(f"nut_{row}_{t}", hexagon, 0.9, 4.6, "nickel", loc=W(x, y))
                # the usual 30 degree chamfer on the nut's corners: the top is a circle
                # across the flats and the six corner facets catch the key unevenly
                flat = TOGGLE_NUT_R * math.cos(math.radians(30))
                cone = [(flat + (4.6 - z) / math.tan(math.radians(30)), z) for z in (0.5, 4.6)]
                self.cut(nut, self.lathe(f"chamfer_{row}_{t}", [cone[0], cone[1], (0.0, 4.6)], None,
                                         W(x, y), segments=96, smooth=None, close_bottom=True))
                nut.modifiers[-1].operation = "INTERSECT"
                self.bevel(nut, 0.4, segments=2)
                self.tag(nut, "panel", "calib")
                self.tag(self.lathe(f"bushing_{row}_{t}", bushing, "nickel", W(x, y), smooth=40), "panel")
                self.tag(self.prism(f"slot_{row}_{t}", self.rect(-1.3, -4.2, 1.3, 4.2), 7.21, 7.25, "slot",
                                    loc=W(x, y)), "panel")
                legend = TOGGLE_LEGENDS[t] or TOGGLE5_LEGENDS[row]
                up, down, caption = legend
                self.text(up, 6.4, ("at", x, y - 34.0), spacing=1.06)
                self.text(down, 6.4, ("at", x, y + 34.0), spacing=1.06)
                if caption:
                    self.text(caption, 7.0, ("at", x, p["knob"][row][0][1] + 62.0), spacing=1.08)
        # The one lever the sprites are rendered from (any would do: the light is parallel).
        lx, ly = p["toggle"][0][2]
        self.lever_at = (lx, ly)
        ob = self.lathe("lever", lever, "chrome", W(lx, ly, 3.0), segments=64, smooth=40)
        self.lever = ob
        ob.hide_render = True

    # -- LEDs and lamp -------------------------------------------------------
    def build_leds(self):
        p = self.p
        ring = [(LED_RING_R, 0.0), (LED_RING_R, 0.8), (LED_RING_R - 0.5, 1.8), (LED_RING_R - 1.4, 2.2),
                (LED_DOME_R + 0.4, 2.2), (LED_DOME_R + 0.2, 1.6)]
        dome = [(LED_DOME_R, 0.0), (LED_DOME_R, 2.6), (LED_DOME_R - 0.4, 3.8), (LED_DOME_R - 1.4, 4.9),
                (LED_DOME_R - 3.0, 5.6), (0.0, 5.9)]
        self.leds = {}
        for x in p["ledX"]:
            for colour, ys in (("red", p["ledTop"]), ("green", p["ledBottom"])):
                for y in ys:
                    self.tag(self.lathe(f"ledring_{x}_{y}", ring, "chrome", W(x, y), segments=64, smooth=40), "panel")
                    d = self.lathe(f"led_{colour}_{x}_{y}", dome, f"led_{colour}_off", W(x, y), segments=64,
                                   smooth=60, close_bottom=True)
                    self.tag(d, "panel", "calib")
                    self.leds[(colour, x, y)] = d

    def build_lamp(self):
        p = self.p
        cx, cy = p["lampCentre"]
        r = LAMP_LENS_R
        bezel = [(LAMP_BEZEL_R, 0.0), (LAMP_BEZEL_R, 1.2), (LAMP_BEZEL_R - 0.6, 2.6), (LAMP_BEZEL_R - 2.0, 4.0),
                 (LAMP_BEZEL_R - 4.0, 5.0), (r + 2.2, 5.3), (r + 0.8, 5.0), (r + 0.2, 4.2)]
        self.tag(self.lathe("lamp_bezel", bezel, "chrome", W(cx, cy), segments=160, smooth=35), "panel")
        # A faceted jewel: few sides, flat shaded, so each facet catches the light.
        rings = [(r, 0.0), (r, 3.0), (r * 0.9, 6.6), (r * 0.74, 10.0), (r * 0.54, 12.6), (r * 0.3, 14.2)]
        lens = self.jewel("lamp_lens", rings, "lamp_off", W(cx, cy), segments=16)
        lens.rotation_euler.z = math.radians(7)
        self.lens = self.tag(lens, "panel", "calib")
        self.text("POWER", 7.0, ("at", cx, cy + 62.0), spacing=1.08)

    # -- meters -----------------------------------------------------------
    def build_meters(self):
        p = self.p
        px, py = p["needlePivot"]
        for row in range(2):
            fx, fy, fw, fh = p["face"][row]
            surface = f"face{row}"
            zf = -9.0
            face = self.prism(f"face_{row}", self.rect(fx - 1, fy - 1, fx + fw + 1, fy + fh + 1), zf - 1, zf, "face")
            # the face runs on under the plate; what shows is the plate's hole
            self.tag(face, "panel", "calib")
            b = METER_BEZEL
            outer = self.rect(fx - b, fy - b, fx + fw + b, fy + fh + b)
            inner = self.rect(fx, fy, fx + fw, fy + fh)
            verts = [(x, y, 0.0) for x, y in outer] + [(x, y, 3.2) for x, y in outer] + \
                    [(x, y, 3.2) for x, y in inner] + [(x, y, -6.0) for x, y in inner]
            faces = []
            for i in range(4):
                j = (i + 1) % 4
                faces.append((i, j, 4 + j, 4 + i))              # outer wall
                faces.append((4 + i, 4 + j, 8 + j, 8 + i))      # top
                faces.append((8 + i, 8 + j, 12 + j, 12 + i))    # inner wall
            bz = self.mesh(f"meterbezel_{row}", verts, faces, "bezel")
            # Round the frame's outside only: a rounded opening would catch a bright
            # rim of the softbox just outside the face and blur where the face ends.
            outside = bz.vertex_groups.new(name="outside")
            outside.add(list(range(8)), 1.0, "REPLACE")
            mod = self.bevel(bz, 1.8, segments=4)
            mod.limit_method = "VGROUP"
            mod.vertex_group = "outside"
            bz.visible_shadow = False  # see the plate: the glass carries this shadow
            self.tag(bz, "panel", "mask")
            # the scale, printed on the face around the needle pivot
            cx, cy = fx + px, fy + py
            a0, a1 = meter_angle(p, 0), meter_angle(p, 20)
            self.arc(surface, cx, cy, 92.0, a0 - 0.3, a1 + 0.3, 0.9, step=0.5)
            for db in range(0, 21):
                a = meter_angle(p, db)
                s, c = math.sin(math.radians(a)), math.cos(math.radians(a))
                r0, w = (84.0, 1.1) if db % 4 == 0 else ((87.5, 0.8) if db % 2 == 0 else (89.5, 0.6))
                self.bar(surface, (cx + r0 * s, cy - r0 * c), (cx + 92.4 * s, cy - 92.4 * c), w)
                if db % 4 == 0:
                    self.text(str(db), 6.8, ("radial", cx, cy, a, 94.5), kind="regular", z=zf + 0.03,
                              mat="scale_ink")
            self.text("dB GR", 6.2, ("at", cx, fy + 58.0), z=zf + 0.03, spacing=1.08, mat="scale_ink")
            self.tag(self.flush_ink(surface, zf + 0.02, "scale_ink"), "panel")
            glass = self.prism(f"glass_{row}", self.rect(fx, fy, fx + fw, fy + fh), 1.2, 1.4, None)
            glass.hide_render = True
            self.glass.append(glass)
        f0, f1 = p["face"]
        self.text("GAIN REDUCTION", 8.0, ("at", f0[0] + f0[2] / 2, 30.0), spacing=1.12)
        self.text("1", 9.0, ("at", f0[0] + f0[2] / 2, f0[1] + f0[3] + METER_BEZEL + 15.0))
        self.text("2", 9.0, ("at", f1[0] + f1[2] / 2, f1[1] + f1[3] + METER_BEZEL + 15.0))

    # -- legends and rules ---------------------------------------------------
    def build_legends(self):
        p = self.p
        knob, tog = p["knob"][0], p["toggle"][0]
        ty = 30.0
        # Each rule runs down the middle of the gap between the sections' outermost
        # print: the limiter's ATTACK caption (about 24 units either side of its toggle)
        # and the compressor threshold's numerals (out to about 58 units from its knob).
        first = ((tog[1][0] + 24.0) + (knob[2][0] - 58.0)) / 2
        self.dividers = [first, (tog[3][0] + tog[4][0]) / 2, (p["ledX"][1] + p["face"][0][0]) / 2 - 4.0]
        sections = [("LIMITER", 66.0, first - 4.0), ("COMPRESSOR", first + 4.0, self.dividers[1])]
        for title, x0, x1 in sections:
            mid = (x0 + x1) / 2
            ob = self.text(title, 9.0, ("at", mid, ty), spacing=1.18)
            # the rule stops the same clear gap short of the heading's measured ink
            self.after_placing.append(lambda ob=ob, x0=x0, x1=x1, mid=mid: self.heading_rule(ob, x0, x1, mid, ty))
        for x in self.dividers:
            self.bar("panel", (x, 20.0), (x, p["height"] - 20.0), 1.1)
        mid_y = (p["knob"][0][0][1] + p["knob"][1][0][1]) / 2
        self.bar("panel", (66.0, mid_y), (self.dividers[-1], mid_y), 1.1)
        # the maker and the model, top right over the second meter and the lamp
        bx = (p["face"][1][0] - METER_BEZEL + p["width"] - 60.0) / 2 + 6.0
        self.text("ORVANE CORLITH", 17.0, ("at", bx, 70.0), spacing=1.12)
        self.bar("panel", (bx - 128.0, 97.0), (bx + 128.0, 97.0), 1.4)
        self.text("HALVENOR", 9.5, ("at", bx, 120.0), spacing=1.5)

    def heading_rule(self, heading, x0, x1, mid, y, gap=8.0):
        half = self.ink_width[heading.name] / 2 + gap
        self.bar("panel", (x0 + 6.0, y), (mid - half, y), 1.1)
        self.bar("panel", (mid + half, y), (x1 - 6.0, y), 1.1)

    # -- the studio -----------------------------------------------------------
    def build_studio(self, key_elevation=66.0, key_azimuth=45.0):
        p = self.p
        world = bpy.data.worlds.new("studio")
        world.use_nodes = True
        bpy.context.scene.world = world
        e, a = math.radians(key_elevation), math.radians(key_azimuth)
        to_light = Vector((-math.cos(e) * math.cos(a), math.cos(e) * math.sin(a), math.sin(e)))
        # The room: dark, brighter towards the key so chrome shows a lit and a dark side.
        nt = world.node_tree
        bg = nt.nodes["Background"]
        tc = self._node(nt, "ShaderNodeTexCoord")
        dot = self._node(nt, "ShaderNodeVectorMath")
        dot.operation = "DOT_PRODUCT"
        dot.inputs[1].default_value = tuple(to_light)
        nt.links.new(tc.outputs["Generated"], dot.inputs[0])
        ramp = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.3, "From Max": 1.0, "To Min": 0.0, "To Max": 1.0})
        nt.links.new(dot.outputs["Value"], ramp.inputs["Value"])
        power = self._node(nt, "ShaderNodeMath", **{})
        power.operation = "POWER"
        power.inputs[1].default_value = 3.0
        nt.links.new(ramp.outputs["Result"], power.inputs[0])
        level = self._node(nt, "ShaderNodeMapRange", **{"From Min": 0.0, "From Max": 1.0, "To Min": 0.03, "To Max": 0.9})
        nt.links.new(power.outputs[0], level.inputs["Value"])
        nt.links.new(level.outputs["Result"], bg.inputs["Strength"])
        bg.inputs["Color"].default_value = (1.0, 1.0, 1.0, 1)
        # Key: a soft sun from the upper left.
        sun = bpy.data.lights.new("key", "SUN")
        sun.energy = 3.6
        sun.angle = math.radians(9.0)
        key = self.link(bpy.data.objects.new("key", sun))
        key.rotation_euler = to_light.to_track_quat("Z", "Y").to_euler()
        # A large softbox overhead that the metal reflects: brighter towards the upper left.
        w, h = p["width"] * 2.2, p["height"] * 5.0
        cx, cy = p["width"] / 2 - 200.0, p["height"] / 2 - 250.0
        box = self.mesh("softbox", [W(cx - w / 2, cy - h / 2, 1400), W(cx + w / 2, cy - h / 2, 1400),
                                    W(cx + w / 2, cy + h / 2, 1400), W(cx - w / 2, cy + h / 2, 1400)],
                        [(3, 2, 1, 0)], None)
        m = bpy.data.materials.new("softbox")
        m.use_nodes = True
        nt = m.node_tree
        nt.nodes.remove(nt.nodes["Principled BSDF"])
        tc = self._node(nt, "ShaderNodeTexCoord")
        sep = self._node(nt, "ShaderNodeSeparateXYZ")
        nt.links.new(tc.outputs["Object"], sep.inputs[0])
        gx = self._node(nt, "ShaderNodeMapRange", **{"From Min": cx - w / 2, "From Max": cx + w / 2,
                                                     "To Min": 1.0, "To Max": 0.55})
        nt.links.new(sep.outputs["X"], gx.inputs["Value"])
        gy = self._node(nt, "ShaderNodeMapRange", **{"From Min": -cy - h / 2, "From Max": -cy + h / 2,
                                                     "To Min": 0.75, "To Max": 1.0})
        nt.links.new(sep.outputs["Y"], gy.inputs["Value"])
        mul = self._node(nt, "ShaderNodeMath")
        mul.operation = "MULTIPLY"
        nt.links.new(gx.outputs["Result"], mul.inputs[0])
        nt.links.new(gy.outputs["Result"], mul.inputs[1])
        strength = self._node(nt, "ShaderNodeMath")
        strength.operation = "MULTIPLY"
        strength.inputs[1].default_value = 0.4
        nt.links.new(mul.outputs[0], strength.inputs[0])
        em = self._node(nt, "ShaderNodeEmission", Color=(1.0, 0.985, 0.96, 1))
        nt.links.new(strength.outputs[0], em.inputs["Strength"])
        nt.links.new(em.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
        box.data.materials.append(m)
        box.visible_camera = False
        box.visible_shadow = False
        self.softbox = box
        # Camera
        cam = bpy.data.cameras.new("camera")
        cam.type = "ORTHO"
        cam.clip_start = 1.0
        cam.clip_end = 2000.0
        cam.sensor_fit = "AUTO"
        self.camera = self.link(bpy.data.objects.new("camera", cam))
        bpy.context.scene.camera = self.camera

    def build(self):
        self.build_materials()
        self.build_faceplate()
        self.build_screws()
        self.build_knobs()
        self.build_toggles()
        self.build_leds()
        self.build_lamp()
        self.build_meters()
        self.build_legends()
        self.place_texts()
        self.tag(self.flush_ink("panel", 0.02), "panel")
        for ob in list(self.col.objects):
            if ob.type == "FONT":
                self.tag(ob, "panel")
        self.build_studio()

    # -- the glass over each meter ----------------------------------------------
    def build_glass_material(self):
        """Clear glass: a faint reflection of the softbox everywhere, two soft diagonal
        glints, a thin bright lower rim where the glass edge catches the key, and a
        shadowed upper-left rim under the bezel. The reflection and the rim shade are
        maps over the pane (u across, v up), so alpha stays low over the scale."""
        import numpy as np
        fw, fh = self.p["face"][0][2], self.p["face"][0][3]
        res = 4  # map texels per panel unit
        nx, ny = int(fw * res), int(fh * res)
        x = (np.arange(nx) + 0.5) / res
        y = (np.arange(ny) + 0.5) / res          # from the bottom of the pane
        X, Y = np.meshgrid(x, y)
        top = fh - Y
        t = (X * 0.82 + top * 0.57)              # along a direction towards the lower right
        glint = 0.13 * np.exp(-((t - 58.0) / 16.0) ** 2) + 0.06 * np.exp(-((t - 92.0) / 4.5) ** 2)
        glint *= np.clip(1.0 - t / 170.0, 0.0, 1.0)
        reflect = 0.045 + glint
        lit_rim = 0.30 * np.exp(-(Y / 0.9)) + 0.18 * np.exp(-((fw - X) / 0.9))
        reflect = np.clip(reflect + lit_rim, 0.0, 0.6)
        # the bezel's shadow from the upper-left key: a soft band along the top and left
        def band(d, width):
            t = np.clip((d - 0.4) / width, 0.0, 1.0)
            return 1.0 - t * t * (3 - 2 * t)
        shade = 1.0 - (1.0 - 0.58 * band(top, 5.0)) * (1.0 - 0.5 * band(X, 4.2))
        shade = shade + 0.10 * np.exp(-(fw - X) / 2.0) + 0.08 * np.exp(-Y / 1.5)
        shade = np.clip(shade, 0.0, 0.65)
        maps = {}
        for name, arr in (("glass_reflect", reflect), ("glass_shade", shade)):
            img = bpy.data.images.new(name, nx, ny, float_buffer=True)
            img.colorspace_settings.name = "Non-Color"
            rgba = np.repeat(arr[:, :, None], 4, axis=2)
            rgba[:, :, 3] = 1.0
            img.pixels.foreach_set(rgba.astype(np.float32).ravel())
            img.pack()
            maps[name] = img
        m = bpy.data.materials.new("glass")
        m.use_nodes = True
        nt = m.node_tree
        nt.nodes.remove(nt.nodes["Principled BSDF"])
        tc = self._node(nt, "ShaderNodeTexCoord")
        tex = {}
        for name, img in maps.items():
            n = nt.nodes.new("ShaderNodeTexImage")
            n.image = img
            n.interpolation = "Linear"
            n.extension = "EXTEND"
            nt.links.new(tc.outputs["Generated"], n.inputs["Vector"])
            tex[name] = n
        clear = nt.nodes.new("ShaderNodeBsdfTransparent")
        gloss = self._node(nt, "ShaderNodeBsdfGlossy", Roughness=0.03)
        mix1 = nt.nodes.new("ShaderNodeMixShader")
        nt.links.new(tex["glass_reflect"].outputs["Color"], mix1.inputs["Fac"])
        nt.links.new(clear.outputs[0], mix1.inputs[1])
        nt.links.new(gloss.outputs[0], mix1.inputs[2])
        dark = self._node(nt, "ShaderNodeEmission", Color=(0, 0, 0, 1), Strength=0.0)
        mix2 = nt.nodes.new("ShaderNodeMixShader")
        nt.links.new(tex["glass_shade"].outputs["Color"], mix2.inputs["Fac"])
        nt.links.new(mix1.outputs[0], mix2.inputs[1])
        nt.links.new(dark.outputs[0], mix2.inputs[2])
        nt.links.new(mix2.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
        for g in self.glass:
            g.data.materials.append(m)
            g.visible_shadow = False
            g.visible_diffuse = False

    # -- render states ------------------------------------------------------------
    def apply_state(self, state, quality, variant="main"):
        """Sets the scene up for one image. Sprites come in variants: "cover" shows only
        the part itself (everything else a holdout, so alpha is its exact coverage);
        "full" and "base" are the opaque region with and without a lever, whose ratio
        is the lever's shadow."""
        sc = bpy.context.scene
        r, cyc = sc.render, sc.cycles
        p = self.p
        panel = self.tags["panel"]
        for ob in panel:
            ob.hide_render = False
            ob.is_holdout = False
        for ob in self.glass:
            ob.hide_render = True
        self.lever.hide_render = True
        self.softbox.hide_render = False
        bpy.data.objects["key"].hide_render = False
        sc.view_layers[0].material_override = None
        sc.world.node_tree.nodes["Background"].inputs["Color"].default_value = (1.0, 1.0, 1.0, 1)
        self.lens.material_slots[0].material = self.mats["lamp_off"]
        for (colour, _, _), d in self.leds.items():
            d.material_slots[0].material = self.mats[f"led_{colour}_off"]
        sc.view_settings.view_transform = "Standard"
        sc.view_settings.look = "None"
        sc.view_settings.exposure = -0.55
        r.dither_intensity = 1.0
        r.film_transparent = state != "panel"
        cyc.max_bounces, cyc.diffuse_bounces, cyc.glossy_bounces = 8, 3, 4
        samples = {"panel": 96, "glass1": 64, "glass2": 64, "lamp_on": 384, "lamp_off": 384,
                   "toggle_up": 768, "toggle_down": 768, "led_red": 384, "led_green": 384, "calibration": 16}[state]
        cyc.samples = max(8, int(round(samples * quality)))
        def catch_all():
            if variant == "cover":
                for ob in panel:
                    ob.is_holdout = True
            else:
                r.film_transparent = False

        if state == "panel":
            centre, size = (p["width"] / 2, p["height"] / 2), (p["width"], p["height"])
        elif state.startswith("glass"):
            for ob in panel:
                ob.hide_render = True
            row = int(state[-1]) - 1
            self.glass[row].hide_render = False
            fx, fy, fw, fh = p["face"][row]
            centre, size = (fx + fw / 2, fy + fh / 2), (fw, fh)
        elif state.startswith("lamp"):
            catch_all()
            self.lens.is_holdout = False
            self.lens.material_slots[0].material = self.mats[state]
            lx, ly, lw, lh = p["lampRect"]
            centre, size = (lx + lw / 2, ly + lh / 2), (lw, lh)
        elif state.startswith("toggle"):
            catch_all()
            self.lever.hide_render = variant == "base"
            self.lever.rotation_euler.x = math.radians(-21.0 if state == "toggle_up" else 21.0)
            centre, size = self.lever_at, (28.0, 56.0)
        elif state.startswith("led"):
            catch_all()
            colour = state.split("_")[1]
            x, y = p["ledX"][0], (p["ledTop"] if colour == "red" else p["ledBottom"])[0]
            d = self.leds[(colour, x, y)]
            d.is_holdout = False
            d.material_slots[0].material = self.mats[f"led_{colour}_on"]
            centre, size = (x, y), (25.0, 25.0)
        elif state == "calibration":
            calib, mask = set(self.tags["calib"]), set(self.tags["mask"])
            for ob in sc.objects:
                if ob.type in ("MESH", "FONT"):
                    ob.hide_render = ob not in calib | mask
            # the plate and the meter bezels hide what they cover, in black
            for ob in mask:
                ob.is_holdout = True
            self.softbox.hide_render = True
            bpy.data.objects["key"].hide_render = True
            sc.view_layers[0].material_override = self.mats["calibration"]
            sc.world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
            # linear output, so an edge pixel's value is its coverage
            sc.view_settings.view_transform = "Raw"
            sc.view_settings.look = "None"
            sc.view_settings.exposure = 0.0
            r.dither_intensity = 0.0
            r.film_transparent = False
            cyc.max_bounces = 0
            centre, size = (p["width"] / 2, p["height"] / 2), (p["width"], p["height"])
        else:
            raise ValueError(state)
        # one panel unit = two pixels; the camera's window is centred on the part
        r.resolution_x, r.resolution_y = int(round(size[0] * 2)), int(round(size[1] * 2))
        self.camera.data.ortho_scale = max(size)
        self.camera.location = (centre[0], -centre[1], 400.0)
        self.camera.rotation_euler = (0.0, 0.0, 0.0)


def configure_render(threads, seed):
    sc = bpy.context.scene
    r, cyc = sc.render, sc.cycles
    r.engine = "CYCLES"
    cyc.device = "CPU"
    r.threads_mode = "FIXED"
    r.threads = threads
    cyc.seed = seed
    cyc.use_animated_seed = False
    cyc.use_denoising = False
    cyc.use_adaptive_sampling = True
    cyc.adaptive_threshold = 0.01
    cyc.adaptive_min_samples = 0
    cyc.sample_clamp_direct = 0.0
    cyc.sample_clamp_indirect = 2.0
    cyc.blur_glossy = 1.0
    cyc.caustics_reflective = False
    cyc.caustics_refractive = False
    cyc.transmission_bounces = 6
    cyc.transparent_max_bounces = 8
    cyc.volume_bounces = 0
    r.use_stamp = False
    for attr in dir(r):
        if attr.startswith("use_stamp"):
            setattr(r, attr, False)
    r.use_border = False
    r.use_crop_to_border = False
    r.pixel_aspect_x = r.pixel_aspect_y = 1.0
    cyc.pixel_filter_type = "BLACKMAN_HARRIS"
    cyc.filter_width = 1.0  # crisp edges: the editor finds printed parts by their edges
    r.dither_intensity = 1.0
    r.image_settings.file_format = "PNG"
    r.image_settings.color_mode = "RGBA"
    r.image_settings.color_depth = "8"
    r.image_settings.compression = 15
    r.use_file_extension = True
    r.use_persistent_data = False


# ---------------------------------------------------------------------------
# Finishing (outside the renderer, on the written pixels)
# ---------------------------------------------------------------------------

def _radial(size, centre):
    import numpy as np
    h, w = size
    yy, xx = np.mgrid[0:h, 0:w]
    return np.hypot(xx + 0.5 - centre[0], yy + 0.5 - centre[1])


def _under(rgba, glow_rgb, glow_a):
    """Puts a glow layer under the rendered pixels (straight alpha)."""
    import numpy as np
    a = rgba[..., 3:4]
    g = glow_a[..., None]
    out_a = a + g * (1 - a)
    rgb = (rgba[..., :3] * a + np.array(glow_rgb) * g * (1 - a)) / np.maximum(out_a, 1e-6)
    return np.concatenate([rgb, out_a], axis=2)


def _smoothstep(e0, e1, x):
    import numpy as np
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def finish(name, renders, out_png, p, percent):
    """Writes the final PNG: exact mode, no metadata, the lever's shadow as alpha and
    the glow a lit lens throws."""
    import numpy as np
    from PIL import Image

    def load(variant):
        return np.asarray(Image.open(renders[variant]).convert("RGBA")).astype(np.float64) / 255.0

    img = load("cover" if "cover" in renders else "main")
    h, w = img.shape[:2]
    if name == "lamp_on":
        lx, ly = p["lampRect"][:2]
        c = ((p["lampCentre"][0] - lx) * 2, (p["lampCentre"][1] - ly) * 2)
        r = _radial((h, w), c) / 2  # panel units
        edge = min(c[0], c[1], w - c[0], h - c[1]) / 2
        glow = 0.62 * np.exp(-(r - LAMP_LENS_R) / 2.2) * (1 - _smoothstep(edge - 4.0, edge, r))
        img = _under(img, (1.0, 0.42, 0.16), np.clip(glow, 0, 0.62))
    elif name.startswith("led_"):
        r = _radial((h, w), (w / 2, h / 2)) / 2
        colour = (1.0, 0.22, 0.14) if name == "led_red" else (0.45, 1.0, 0.40)
        glow = 0.7 * np.exp(-(r - LED_DOME_R) / 1.9) * (1 - _smoothstep(9.5, 12.4, r))
        img = _under(img, colour, np.clip(glow, 0, 0.7))
    elif name == "calibration":
        # the plate's holdout leaves coverage in alpha: lay the shapes on black
        img[..., :3] *= img[..., 3:4]
        img[..., 3] = 1.0
    elif name.startswith("toggle"):
        # The editor lays the sprite over the panel: a pixel the lever darkens by a
        # factor k becomes black at alpha 1 - k (ratio of the display values).
        full, base = load("full")[..., :3].mean(axis=2), load("base")[..., :3].mean(axis=2)
        shadow = np.clip(1.0 - full / np.maximum(base, 1e-3), 0.0, 1.0)
        shadow = np.where(shadow < 0.02, 0.0, shadow)  # sampling noise, not shadow
        # the faint tail of the shadow fades out over the last pixels of the frame
        yy, xx = np.mgrid[0:h, 0:w]
        border = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
        shadow *= np.clip(border / 3.0, 0.0, 1.0)
        cover = img[..., 3]
        alpha = cover + (1 - cover) * shadow
        img[..., :3] = img[..., :3] * (cover / np.maximum(alpha, 1e-6))[..., None]
        img[..., 3] = alpha
    mode = IMAGES[name][2] if name in IMAGES else "L"
    out = Image.fromarray(np.clip(img * 255.0 + 0.5, 0, 255).astype(np.uint8), "RGBA").convert(mode)
    if name in IMAGES and percent == 100:
        assert out.size == IMAGES[name][:2], (name, out.size)
    out.save(out_png, optimize=False, compress_level=9)


# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

VARIANTS = {"toggle": ["full", "base", "cover"], "lamp": ["cover"], "led": ["cover"]}
ORDER = ["panel", "glass1", "glass2", "lamp_on", "lamp_off", "toggle_up", "toggle_down", "led_red", "led_green"]


def parse_args(argv):
    ap = argparse.ArgumentParser(prog="scene.py", description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", help="output folder (default: resources/, or /tmp/orvane_preview with --preview)")
    ap.add_argument("--only", help="comma-separated images to render: " + ",".join(ORDER) + ",calibration")
    ap.add_argument("--preview", action="store_true", help="quick look: 1/8 of the samples, panel at half size")
    ap.add_argument("--quality", type=float, help="sample multiplier (default 1, or 0.125 with --preview)")
    ap.add_argument("--percent", type=int, help="panel resolution percentage (default 100, or 50 with --preview)")
    ap.add_argument("--calibration", action="store_true",
                    help="render calibration.png: the placed parts in flat white on black (for check_placement.py)")
    ap.add_argument("--crop", help="panel only: render just this region, x0,y0,x1,y1 in panel units")
    ap.add_argument("--panel-h", default=PANEL_H, help="the geometry header to read (default editor/Panel.h)")
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--seed", type=int, default=4211)
    a = ap.parse_args(argv)
    a.out = a.out or ("/tmp/orvane_preview" if a.preview else os.path.join(REPO, "resources"))
    a.quality = a.quality if a.quality is not None else (0.125 if a.preview else 1.0)
    a.percent = a.percent if a.percent is not None else (50 if a.preview else 100)
    if a.calibration:
        a.only = ["calibration"]
    elif a.only:
        a.only = [s.strip() for s in a.only.split(",") if s.strip()]
        bad = [s for s in a.only if s not in ORDER + ["calibration"]]
        if bad:
            ap.error(f"unknown image(s): {', '.join(bad)}")
    else:
        a.only = list(ORDER)
    return a


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    args = parse_args(argv)
    p = parse_panel(args.panel_h)
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    configure_render(args.threads, args.seed)
    s = Scene(p)
    s.build()
    s.build_glass_material()
    print(f"[scene] built in {time.time() - t0:.1f} s", flush=True)
    for name in args.only:
        t = time.time()
        variants = VARIANTS.get(name.rstrip("12").split("_")[0], ["main"])
        tmp = {}
        for variant in variants:
            s.apply_state(name, args.quality, variant)
            r = bpy.context.scene.render
            r.resolution_percentage = args.percent if name in ("panel", "calibration") else 100
            r.use_border = r.use_crop_to_border = bool(args.crop) and name == "panel"
            if r.use_border:
                x0, y0, x1, y1 = (float(v) for v in args.crop.split(","))
                r.border_min_x, r.border_max_x = x0 / p["width"], x1 / p["width"]
                r.border_min_y, r.border_max_y = 1 - y1 / p["height"], 1 - y0 / p["height"]
            tmp[variant] = r.filepath = os.path.join(args.out, f".render_{variant}.png")
            bpy.ops.render.render(write_still=True)
        finish(name, tmp, os.path.join(args.out, f"{name}.png"), p,
               0 if r.use_border else r.resolution_percentage)
        for path in tmp.values():
            os.remove(path)
        print(f"[scene] {name}.png {r.resolution_x}x{r.resolution_y}@{r.resolution_percentage}% "
              f"{bpy.context.scene.cycles.samples} samples x {len(variants)}: {time.time() - t:.1f} s", flush=True)
    print(f"[scene] total {time.time() - t0:.1f} s", flush=True)


if __name__ == "__main__" and bpy is not None:
    main()

#!/usr/bin/env python3
"""Draws the program's own symbol icons into resources/icons, one SVG per symbol name.

All of them share one 16 x 16 grid, one-pixel lines on half-pixel coordinates (crisp
at 16 px), round ends and one mid grey that reads on light and dark backgrounds alike;
views that draw a symbol as a template image tint it. Filled variants cut their glyph
out with the even-odd rule, so a tinted picture keeps its glyph. Run it again after
changing a drawing; the table of names in src/SharedUI/NodeSymbols.cpp lists them too.
"""
import math
import os
import sys

INK = "#808080"
LINE = f'fill="none" stroke="{INK}" stroke-width="1" stroke-linecap="round" stroke-linejoin="round"'
FILL = f'fill="{INK}" fill-rule="evenodd"'


def path(d):
    return f'<path d="{d}" {LINE}/>'


def solid(d):
    return f'<path d="{d}" {FILL}/>'


def circle(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {LINE}/>'


def dot(cx, cy, r=0.9):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{INK}"/>'


def circle_d(cx, cy, r):
    """A circle as path data, to combine with cut-outs."""
    return f"M{cx - r} {cy}a{r} {r} 0 1 0 {2 * r} 0a{r} {r} 0 1 0 {-2 * r} 0z"


def outline(points, half):
    """The outline of a thick polyline (miter joins, square ends) as path data."""
    def offset(sign):
        out = []
        for i, (x, y) in enumerate(points):
            normals = []
            for a, b in ((i - 1, i), (i, i + 1)):
                if 0 <= a and b < len(points):
                    (x0, y0), (x1, y1) = points[a], points[b]
                    length = math.hypot(x1 - x0, y1 - y0)
                    normals.append(((y0 - y1) / length, (x1 - x0) / length))
            nx = sum(n[0] for n in normals)
            ny = sum(n[1] for n in normals)
            length = math.hypot(nx, ny)
            nx, ny = nx / length, ny / length
            cos = nx * normals[0][0] + ny * normals[0][1]
            scale = half / max(cos, 0.3)
            px, py = x + sign * nx * scale, y + sign * ny * scale
            if i in (0, len(points) - 1):  # square ends
                (x0, y0), (x1, y1) = (points[0], points[1]) if i == 0 else (points[-2], points[-1])
                length = math.hypot(x1 - x0, y1 - y0)
                tx, ty = (x1 - x0) / length, (y1 - y0) / length
                ext = -half if i == 0 else half
                px, py = px + tx * ext, py + ty * ext
            out.append((px, py))
        return out
    ring = offset(1) + offset(-1)[::-1]
    return "M" + "L".join(f"{x:.2f} {y:.2f}" for x, y in ring) + "z"


def rect_d(x, y, w, h):
    return f"M{x} {y}h{w}v{h}h{-w}z"


def rounded_d(x, y, w, h, r):
    return (f"M{x + r} {y}h{w - 2 * r}a{r} {r} 0 0 1 {r} {r}v{h - 2 * r}a{r} {r} 0 0 1 {-r} {r}"
            f"h{-(w - 2 * r)}a{r} {r} 0 0 1 {-r} {-r}v{-(h - 2 * r)}a{r} {r} 0 0 1 {r} {-r}z")


def cross_d(cx, cy, arm, half, angle):
    pts = [(half, -arm), (half, -half), (arm, -half), (arm, half), (half, half), (half, arm),
           (-half, arm), (-half, half), (-arm, half), (-arm, -half), (-half, -half), (-half, -arm)]
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return "M" + "L".join(f"{cx + x * c - y * s:.2f} {cy + x * s + y * c:.2f}" for x, y in pts) + "z"


# Glyphs, centred on (cx, cy), about 6 px across.
def check(cx, cy, s=1.0):
    return [(cx - 2.5 * s, cy + 0.2 * s), (cx - 0.7 * s, cy + 2 * s), (cx + 2.6 * s, cy - 2 * s)]


def glyph_lines(kind, cx, cy, s=1.0):
    if kind == "check":
        pts = check(cx, cy, s)
        return path("M" + "L".join(f"{x} {y}" for x, y in pts))
    if kind == "x":
        a = 2.2 * s
        return path(f"M{cx - a} {cy - a}L{cx + a} {cy + a}M{cx + a} {cy - a}L{cx - a} {cy + a}")
    if kind == "plus":
        a = 2.5 * s
        return path(f"M{cx} {cy - a}v{2 * a}M{cx - a} {cy}h{2 * a}")
    if kind == "minus":
        a = 2.5 * s
        return path(f"M{cx - a} {cy}h{2 * a}")
    if kind == "info":
        return dot(cx, cy - 2.3 * s, 0.8) + path(f"M{cx} {cy - 0.3 * s}v{3 * s}")
    if kind == "exclamation":
        return path(f"M{cx} {cy - 2.7 * s}v{3.2 * s}") + dot(cx, cy + 2.4 * s, 0.8)
    if kind == "question":
        return (path(f"M{cx - 1.8 * s} {cy - 1.3 * s}a{1.8 * s} {1.8 * s} 0 1 1 {2.6 * s} {1.6 * s}"
                     f"c-0.6 0.4-0.8 0.8-0.8 1.5")
                + dot(cx, cy + 2.6 * s, 0.75))
    if kind == "arrow.right":
        a = 2.6 * s
        return path(f"M{cx - a} {cy}h{2 * a}M{cx + a - 2.2 * s} {cy - 2.2 * s}l{2.2 * s} {2.2 * s}l{-2.2 * s} {2.2 * s}")
    if kind == "arrow.up":
        a = 2.6 * s
        return path(f"M{cx} {cy + a}v{-2 * a}M{cx - 2.2 * s} {cy - a + 2.2 * s}l{2.2 * s} {-2.2 * s}l{2.2 * s} {2.2 * s}")
    if kind == "arrow.down":
        a = 2.6 * s
        return path(f"M{cx} {cy - a}v{2 * a}M{cx - 2.2 * s} {cy + a - 2.2 * s}l{2.2 * s} {2.2 * s}l{2.2 * s} {-2.2 * s}")
    if kind == "gear":
        teeth = "".join(
            f"M{cx + 2.3 * s * math.cos(t):.2f} {cy + 2.3 * s * math.sin(t):.2f}"
            f"L{cx + 3.3 * s * math.cos(t):.2f} {cy + 3.3 * s * math.sin(t):.2f}"
            for t in (k * math.pi / 4 for k in range(8)))
        return circle(cx, cy, round(1.8 * s, 2)) + path(teeth)
    if kind == "magnifier":
        return circle(cx - 0.6 * s, cy - 0.6 * s, 2 * s) + path(f"M{cx + 0.9 * s} {cy + 0.9 * s}l{1.8 * s} {1.8 * s}")
    raise ValueError(kind)


def glyph_cut(kind, cx, cy):
    """A glyph as a solid shape, to cut out of a filled outline."""
    if kind == "check":
        return outline(check(cx, cy), 0.85)
    if kind == "x":
        return cross_d(cx, cy, 3.1, 0.8, 45)
    if kind == "plus":
        return cross_d(cx, cy, 3.2, 0.8, 0)
    if kind == "info":
        return circle_d(cx, cy - 2.5, 0.95) + rect_d(cx - 0.8, cy - 0.6, 1.6, 3.9)
    if kind == "exclamation":
        return rect_d(cx - 0.8, cy - 3, 1.6, 3.8) + circle_d(cx, cy + 2.5, 0.95)
    raise ValueError(kind)


# Shapes.
PAGE = "M3.5 1.5h6l3 3v10h-9zM9.5 1.5v3h3"
PAGE_NOTCHED = "M7.5 14.5h-4v-13h6l3 3v3.5M9.5 1.5v3h3"  # room for a badge at the bottom right
PAGE_LINES = "M5.5 7.5h5M5.5 9.5h5M5.5 11.5h5"
PAGE_NOTCHED_LINES = "M5.5 7.5h4M5.5 9.5h3M5.5 11.5h2"
FOLDER = "M1.5 3.5h4.5l1.5 1.5h7v8.5h-13z"
FOLDER_NOTCHED = "M8 13.5h-6.5v-10h4.5l1.5 1.5h7v3"
DIAMOND = "M8 1.5L14.5 8L8 14.5L1.5 8z"
TRIANGLE = "M8 1.8L14.6 13.6H1.4z"
OCTAGON = "M5.4 1.5h5.2l3.9 3.9v5.2l-3.9 3.9h-5.2l-3.9-3.9v-5.2z"
SQUARE = rounded_d(1.5, 1.5, 13, 13, 2.5)


def badge(kind):
    return glyph_lines(kind, 12, 12, 0.95)


ICONS = {
    # Node kinds.
    "rectangle.fill": solid(rounded_d(1.5, 3.5, 13, 9, 2)),
    "square.stack.3d.up.fill": solid("M8 1.5L14.5 4.5L8 7.5L1.5 4.5z")
        + path("M1.5 8L8 11L14.5 8M1.5 11.5L8 14.5L14.5 11.5"),
    "textformat.123": path("M1.5 5.5l1.5-1v7.5")  # 1
        + path("M5.5 5.3c.4-.6 1-.9 1.7-.9c1 0 1.7.7 1.7 1.6c0 1.5-3.4 3.3-3.4 6h3.5")  # 2
        + path("M10.6 4.5h3.2l-1.9 2.5c1.1 0 2 .7 2 1.9c0 1.2-.9 2.1-2.1 2.1c-.6 0-1.1-.2-1.5-.6"),  # 3
    "arrow.right": glyph_lines("arrow.right", 8, 8, 2.1),
    "arrow.triangle.branch": path("M8 14.5v-5.5L3.5 4.5M8 9L12.5 4.5")
        + solid("M1.8 2.8h4.2l-4.2 4.2zM14.2 2.8h-4.2l4.2 4.2z"),
    "square.grid.2x2": path(rounded_d(1.5, 1.5, 5, 5, 1) + rounded_d(9.5, 1.5, 5, 5, 1)
                            + rounded_d(1.5, 9.5, 5, 5, 1) + rounded_d(9.5, 9.5, 5, 5, 1)),
    "folder": path(FOLDER + "M1.5 6.5h13"),
    "folder.fill": solid(FOLDER),
    "folder.badge.gearshape": path(FOLDER_NOTCHED + "M1.5 6.5h13") + badge("gear"),
    "folder.badge.plus": path(FOLDER_NOTCHED + "M1.5 6.5h13") + badge("plus"),
    "folder.badge.questionmark": path(FOLDER_NOTCHED + "M1.5 6.5h13") + glyph_lines("question", 12, 11.5, 0.85),
    "tag": path("M1.5 2.5v5l7 7l6-6l-7-7h-5z") + dot(4.8, 5.3, 1.1),
    "questionmark.diamond": path(DIAMOND) + glyph_lines("question", 8, 7.8, 0.95),
    "questionmark.circle": circle(8, 8, 6.5) + glyph_lines("question", 8, 7.8, 0.95),
    # Documents.
    "doc": path(PAGE),
    "doc.text": path(PAGE + PAGE_LINES),
    "doc.plaintext": path("M3.5 1.5h9v13h-9z" + "M5.5 4.5h5M5.5 6.5h5M5.5 8.5h5M5.5 10.5h5M5.5 12.5h3"),
    "doc.text.fill": solid("M3 1h6.7l3.3 3.3V15H3z" + rect_d(5, 7, 6, 1) + rect_d(5, 9, 6, 1) + rect_d(5, 11, 6, 1)),
    "doc.richtext": path(PAGE + "M5.5 10.5h5M5.5 12.5h5") + path("M5.5 8.5l1.7-2l1.2 1.2l.8-.8l1.3 1.6"),
    "doc.badge.gearshape": path(PAGE_NOTCHED + PAGE_NOTCHED_LINES) + badge("gear"),
    "document.badge.gearshape": path(PAGE_NOTCHED) + badge("gear") + path("M5.5 7.5h4M5.5 9.5h3"),
    "doc.badge.arrow.up": path(PAGE_NOTCHED + PAGE_NOTCHED_LINES) + badge("arrow.up"),
    "doc.badge.plus": path(PAGE_NOTCHED + PAGE_NOTCHED_LINES) + badge("plus"),
    "doc.text.magnifyingglass": path(PAGE_NOTCHED + PAGE_NOTCHED_LINES) + badge("magnifier"),
    "doc.on.doc": path("M5.5 3.5h5l3 3v8h-8z" + "M10.5 3.5v3h3" + "M3.5 11.5h-1v-10h6v1"),
    "doc.append": path(PAGE + "M5.5 6.5h5M5.5 8.5h5") + path("M8 10v3.5M6.3 11.8L8 13.5l1.7-1.7"),
    "arrow.down.doc": path(PAGE) + glyph_lines("arrow.down", 8, 9.3, 1.0),
    "arrow.up.doc": path(PAGE) + glyph_lines("arrow.up", 8, 9.3, 1.0),
    "note.text": path("M1.5 1.5h13v9l-4 4h-9z" + "M14.5 10.5h-4v4" + "M4 5h8M4 7.5h8M4 10h4"),
    "globe": circle(8, 8, 6.5) + path("M8 1.5c-3.4 3.6-3.4 9.4 0 13c3.4-3.6 3.4-9.4 0-13M1.5 8h13M2.6 4.5h10.8M2.6 11.5h10.8"),
    "photo": path(rounded_d(1.5, 2.5, 13, 11, 1.5) + "M1.5 11.5l4-4l3 3l2-2l4 4") + dot(10.5, 5.8, 1.1),
    "list.bullet.rectangle": path(rounded_d(1.5, 2.5, 13, 11, 1.5) + "M6.5 6h5.5M6.5 8h5.5M6.5 10h5.5")
        + dot(4.3, 6, 0.7) + dot(4.3, 8, 0.7) + dot(4.3, 10, 0.7),
    "network": circle(8, 3.5, 2) + circle(3, 12.5, 2) + circle(13, 12.5, 2)
        + path("M8 5.5v3M8 8.5L4.5 11M8 8.5L11.5 11"),
    "hammer": path("M2.5 3.5h7.5l2 1.5v2h-9.5zM7 7v7.5M5.5 14.5h3") + path("M12 5h2.5"),
    "rectangle.on.rectangle": path(rounded_d(4.5, 5.5, 10, 8, 1.5) + "M1.5 10.5v-7c0-.55.45-1 1-1h9"),
    # Actions and tools.
    "checkmark.diamond": path(DIAMOND) + glyph_lines("check", 8, 8, 0.95),
    "checkmark.diamond.fill": solid("M8 0.8L15.2 8L8 15.2L0.8 8z" + glyph_cut("check", 8, 8)),
    "guidepoint.vertical.arrowtriangle.forward": path("M3.5 1.5v13") + dot(3.5, 8, 1.6) + solid("M7.5 4l6.5 4l-6.5 4z"),
    "magnifyingglass": circle(6.5, 6.5, 4.5) + path("M9.8 9.8l4.7 4.7"),
    "chevron.left.forwardslash.chevron.right": path("M4.5 4.5L1 8l3.5 3.5M11.5 4.5L15 8l-3.5 3.5M9.5 2.5l-3 11"),
    "curlybraces": path("M5.5 1.5c-2 0-2 1-2 2.5v1.5c0 1.5-.5 2.5-2 2.5c1.5 0 2 1 2 2.5V12c0 1.5 0 2.5 2 2.5"
                        "M10.5 1.5c2 0 2 1 2 2.5v1.5c0 1.5.5 2.5 2 2.5c-1.5 0-2 1-2 2.5V12c0 1.5 0 2.5-2 2.5"),
    "textformat": path("M1 13.5L4.8 3.5h.4l3.8 10M2.4 10h5.2")
        + path("M14 8.5v5M14 10.5c0-1.2-.9-2-2-2s-2 .9-2 2.5s.9 2.5 2 2.5s2-.8 2-2"),
    "textformat.abc": path("M5 8.5v4M5 10c0-1-.7-1.5-1.6-1.5S1.8 9.2 1.8 10.5s.7 2 1.6 2S5 11.7 5 10.8")
        + path("M6.8 5.5v7M6.8 10.5c0-1.2.7-2 1.6-2s1.6.8 1.6 2s-.7 2-1.6 2s-1.6-.8-1.6-2")
        + path("M14.2 9c-.3-.3-.7-.5-1.2-.5c-.9 0-1.6.8-1.6 2s.7 2 1.6 2c.5 0 .9-.2 1.2-.5"),
    "text.insert": path("M1.5 3.5h13M1.5 6.5h6M1.5 9.5h6M1.5 12.5h13M10 5.5h3M10 10.5h3M11.5 5.5v5"),
    "text.alignleft": path("M1.5 3.5h13M1.5 6.5h9M1.5 9.5h13M1.5 12.5h7"),
    "text.badge.checkmark": path("M1.5 3.5h13M1.5 6.5h9M1.5 9.5h6M1.5 12.5h5") + badge("check"),
    "list.bullet": path("M5.5 3.5h9M5.5 8h9M5.5 12.5h9") + dot(2.3, 3.5) + dot(2.3, 8) + dot(2.3, 12.5),
    "tablecells": path(rounded_d(1.5, 2.5, 13, 11, 1.5) + "M1.5 6.2h13M1.5 9.8h13M6 2.5v11M10 2.5v11"),
    "bookmark": path("M3.5 1.5h9v13l-4.5-3.5l-4.5 3.5z"),
    "square.and.pencil": path("M7.5 2.5h-4c-1.1 0-2 .9-2 2v8c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2v-4")
        + path("M12.5 1.5l2 2l-6.5 6.5l-2.7.7l.7-2.7z"),
    "pencil": path("M11 1.8l3.2 3.2l-8.7 8.7l-4 .8l.8-4z" + "M9.3 3.5l3.2 3.2"),
    "pencil.line": path("M11.5 1.5l2.5 2.5l-7 7l-3.3.8l.8-3.3z" + "M10 3l2.5 2.5") + path("M1.5 14.5h13"),
    "equal.square": path(SQUARE + "M5 6.2h6M5 9.8h6"),
    "arrow.right.square": path(SQUARE) + glyph_lines("arrow.right", 8, 8, 1.0),
    "slider.horizontal.2.square": path(SQUARE + "M4 5.5h8M4 10.5h8") + dot(6, 5.5, 1.3) + dot(10, 10.5, 1.3),
    "slider.horizontal.3": path("M1.5 3.5h13M1.5 8h13M1.5 12.5h13") + dot(10.5, 3.5, 1.6) + dot(4.5, 8, 1.6) + dot(8.5, 12.5, 1.6),
    "sidebar.left": path(rounded_d(1.5, 2.5, 13, 11, 1.5) + "M6 2.5v11M3 5h1.5M3 7h1.5M3 9h1.5"),
    "rectangle.bottomhalf.inset.filled": path(rounded_d(1.5, 2.5, 13, 11, 1.5)) + solid(rounded_d(3, 8, 10, 4, 0.8)),
    "clock": circle(8, 8, 6.5) + path("M8 4v4l2.8 1.8"),
    "trash": path("M1.5 3.5h13M5.5 3.5V2c0-.3.2-.5.5-.5h4c.3 0 .5.2.5.5v1.5M3 3.5l.9 10.2c.1.5.5.8 1 .8h6.2c.5 0 .9-.3 1-.8l.9-10.2M6.5 6v6M9.5 6v6"),
    "plus": glyph_lines("plus", 8, 8, 2.5),
    "minus": glyph_lines("minus", 8, 8, 2.5),
    "plus.circle": circle(8, 8, 6.5) + glyph_lines("plus", 8, 8, 1.2),
    "plus.circle.fill": solid(circle_d(8, 8, 7) + glyph_cut("plus", 8, 8)),
    "minus.circle": circle(8, 8, 6.5) + glyph_lines("minus", 8, 8, 1.2),
    "arrow.right.circle": circle(8, 8, 6.5) + glyph_lines("arrow.right", 8, 8, 1.1),
    "checkmark.circle": circle(8, 8, 6.5) + glyph_lines("check", 8, 8, 1.0),
    "checkmark.circle.fill": solid(circle_d(8, 8, 7) + glyph_cut("check", 8, 8)),
    "xmark.circle.fill": solid(circle_d(8, 8, 7) + glyph_cut("x", 8, 8)),
    "info.circle": circle(8, 8, 6.5) + glyph_lines("info", 8, 8.3, 1.0),
    "info.circle.fill": solid(circle_d(8, 8, 7) + glyph_cut("info", 8, 8.3)),
    "exclamationmark.triangle": path(TRIANGLE) + glyph_lines("exclamation", 8, 9.2, 0.9),
    "exclamationmark.triangle.fill": solid("M8 1L15.4 14.2H0.6z" + glyph_cut("exclamation", 8, 9.6)),
    "xmark.octagon": path(OCTAGON) + glyph_lines("x", 8, 8, 1.0),
    "octagon": path(OCTAGON),
    "triangle": path(TRIANGLE),
    "circle": circle(8, 8, 6.5),
    "chevron.up": path("M2.5 10.5L8 5l5.5 5.5"),
    "chevron.down": path("M2.5 5.5L8 11l5.5-5.5"),
    "chevron.compact.right": path("M6 2l4 6l-4 6"),
    "arrow.clockwise": path("M13.5 8a5.5 5.5 0 1 1-1.6-3.9") + path("M12.4 1.5v3.2h-3.2"),
    "arrow.circlepath": path("M13.3 6.5A5.5 5.5 0 0 0 3.3 5M2.7 9.5a5.5 5.5 0 0 0 10 1.5")
        + path("M3 1.8v3.4h3.4M13 14.2v-3.4H9.6"),
    "arrow.triangle.2.circlepath": path("M13.3 6.5A5.5 5.5 0 0 0 3.8 4.3M2.7 9.5a5.5 5.5 0 0 0 9.5 2.2")
        + solid("M2 2.2v4.2h4.2zM14 13.8V9.6H9.8z"),
    "arrow.turn.up.left": path("M14.5 13.5V9.5c0-1.7-1.3-3-3-3h-9M5.5 3l-3.5 3.5l3.5 3.5"),
    "eye.slash": path("M1.5 8c1.5-2.7 3.8-4.5 6.5-4.5s5 1.8 6.5 4.5c-1.5 2.7-3.8 4.5-6.5 4.5s-5-1.8-6.5-4.5z")
        + circle(8, 8, 2) + path("M2.5 14L13.5 2"),
    "map.fill": solid("M1 3.5l4.5-2l5 2l4.5-2v11l-4.5 2l-5-2L1 14.5zM5.9 2.9v9.2l.1 0l3.9 1.6V4.4z"),
    "person": circle(8, 5, 3) + path("M2.5 14.5c0-3 2.5-5 5.5-5s5.5 2 5.5 5z"),
    "paintpalette": path("M8 1.5c-3.9 0-6.5 2.8-6.5 6.3c0 3.6 2.8 6.7 6.1 6.7c1.2 0 1.6-.7 1.6-1.5c0-1.2-1-1.5-1-2.5"
                         "c0-.9.7-1.5 1.7-1.5h2c1.8 0 3.6-1 3.6-3.1C15.5 3.6 12.3 1.5 8 1.5z")
        + dot(4.5, 8, 1) + dot(5.5, 4.8, 1) + dot(9, 4, 1) + dot(12, 5.8, 1),
    "gearshape.2": glyph_lines("gear", 6, 6, 1.25) + glyph_lines("gear", 12, 12, 0.8),
    "lock.shield": path("M8 1.5l5.5 2v4.3c0 3.2-2.3 5.8-5.5 6.7c-3.2-.9-5.5-3.5-5.5-6.7V3.5z")
        + solid(rounded_d(5.5, 7.5, 5, 3.8, 0.6)) + path("M6.5 7.5V6.3a1.5 1.5 0 0 1 3 0v1.2"),
    "tray.full": path("M1.5 9.5l2-6h9l2 6v4h-13zM1.5 9.5h4l1 1.5h3l1-1.5h4M5 5.5h6M4.5 7.5h7"),
    "tray.2": path("M1.5 6.5l1.5-4.5h10l1.5 4.5v2h-13zM1.5 6.5h4l.8 1h3.4l.8-1h4M1.5 10.5v4h13v-4M1.5 10.5h4l.8 1h3.4l.8-1h4"),
}


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + "</svg>\n")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".svg"):
            os.remove(os.path.join(folder, name))
    for name, body in sorted(ICONS.items()):
        with open(os.path.join(folder, name + ".svg"), "w") as out:
            out.write(svg(body))
    print(f"{len(ICONS)} icons", file=sys.stderr)


if __name__ == "__main__":
    main()

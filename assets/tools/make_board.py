#!/usr/bin/env python3
"""Writes the board picture source (assets/art/board/board.svg) and the board's
geometry (assets/art/board/geometry.json: the centres of the 76 cells and the
16 yard spots in board units, plus each cell's two drawing-row numbers).

The board is a 15 x 15 grid of 100-unit cells. Red's yard is bottom left,
green's top left, yellow's top right, blue's bottom right; pins travel
clockwise. Run it after changing the layout; the build only reads the outputs.
"""
import json
import math
import os

CELL = 100
N = 15
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "art", "board")

COLOURS = ["red", "green", "yellow", "blue"]
BASE = {"red": "#E8343A", "green": "#2DB24A", "yellow": "#FFC61A", "blue": "#1E8CE8"}
LIGHT = {"red": "#FF7A6E", "green": "#6FE07F", "yellow": "#FFE27A", "blue": "#6CC0FF"}
DARK = {"red": "#A9151E", "green": "#147A2C", "yellow": "#D48F00", "blue": "#0B5BB0"}


def rotate(p):
    """A quarter turn clockwise about the board centre: red's corner onto green's."""
    x, y = p
    return (N - 1 - y, x)


def rotations(p, k):
    for _ in range(k):
        p = rotate(p)
    return p


# Red's quarter of the common track, from its start cell (13 cells), in grid
# (column, row) coordinates.
RED_QUARTER = [(6, 13), (6, 12), (6, 11), (6, 10), (6, 9),
               (5, 8), (4, 8), (3, 8), (2, 8), (1, 8), (0, 8),
               (0, 7), (0, 6)]
# Red's home column (route 51..55) and home (56) lead up the bottom arm.
RED_HOME = [(7, 13), (7, 12), (7, 11), (7, 10), (7, 9)]
RED_YARD = [(2.25, 11.25), (3.75, 11.25), (2.25, 12.75), (3.75, 12.75)]

track = []
for k in range(4):
    track += [rotations(p, k) for p in RED_QUARTER]
# Colour order around the track is red, green, yellow, blue; home columns are
# numbered red 52, yellow 58, blue 64, green 70.
home_order = {"red": 0, "yellow": 1, "blue": 2, "green": 3}
homes = {}
for k, colour in enumerate(COLOURS):
    homes[colour] = [rotations(p, k) for p in RED_HOME]
home_centre = {}
for k, colour in enumerate(COLOURS):
    # the centre of the colour's home triangle
    home_centre[colour] = rotations((7, 8.1), k)

cells = list(track)
for colour in sorted(COLOURS, key=lambda c: home_order[c]):
    cells += homes[colour] + [home_centre[colour]]
assert len(cells) == 76


def centre(p):
    return ((p[0] + 0.5) * CELL, (p[1] + 0.5) * CELL)


def yard_spot(colour_index, spot):
    # rotating a yard spot: spots are given by their centres in grid units
    x, y = RED_YARD[spot]
    cx, cy = x, y
    for _ in range(colour_index):
        cx, cy = N - cy, cx
    return (cx * CELL, cy * CELL)


geometry = {
    "size": N * CELL,
    "cellSize": CELL,
    # the picture covers the board and its frame: board units -30 to 1530
    "picture": {"origin": -30, "size": N * CELL + 60},
    "cells": [],
    "yardSpots": [],
}
for p in cells:
    x, y = centre(p)
    col = int(math.floor(x / CELL))
    row = int(math.floor(y / CELL))
    geometry["cells"].append({
        "x": round(x, 1), "y": round(y, 1),
        "layerOrderNo": row + 1,
        "layerleftOrderNo": N - col,
    })
for k, colour in enumerate(COLOURS):
    for s in range(4):
        x, y = yard_spot(k, s)
        geometry["yardSpots"].append({"colour": colour.upper(), "x": round(x, 1), "y": round(y, 1)})

safe = [0, 8, 13, 21, 26, 34, 39, 47]
start_cells = {0: "red", 13: "green", 26: "yellow", 39: "blue"}


def star(cx, cy, r_out, r_in, fill, stroke, sw):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw}" stroke-linejoin="round"/>')


# The built-in board's look; a themed board (make_themes.py) passes its own.
DEFAULT_STYLE = {
    "base": BASE, "light": LIGHT, "dark": DARK,
    "frame": ("#FFD66B", "#E9A526", "#B86E0E"), "frameLine": "#FFF3C4",
    "rim": "#5B3A12", "surface": "#FFFFFF", "pattern": "",
    "track": ("#FFFFFF", "#EEF1F7"), "cellLine": "#C9CFDC",
    "inner": ("#FFFFFF", "#E3E7F0"), "safe": ("#D5DAE6", "#9AA3B8"),
    "centre": "#FFFFFF", "centreStar": ("#FFC61A", "#D48F00"),
}


def board_svg(st=DEFAULT_STYLE):
    """The board picture's SVG text in the style `st`."""
    BASE_, LIGHT_, DARK_ = st["base"], st["light"], st["dark"]
    svg = []
    S = N * CELL
    PAD = 30
    svg.append(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{-PAD} {-PAD} {S + 2 * PAD} {S + 2 * PAD}">')
    svg.append("<defs>")
    for c in COLOURS:
        svg.append(f'<radialGradient id="yard-{c}" cx="35%" cy="30%" r="85%">'
                   f'<stop offset="0" stop-color="{LIGHT_[c]}"/><stop offset="1" stop-color="{BASE_[c]}"/></radialGradient>')
        svg.append(f'<linearGradient id="cell-{c}" x1="0" y1="0" x2="0" y2="1">'
                   f'<stop offset="0" stop-color="{LIGHT_[c]}"/><stop offset="1" stop-color="{BASE_[c]}"/></linearGradient>')
        svg.append(f'<radialGradient id="spot-{c}" cx="40%" cy="35%" r="70%">'
                   f'<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="{LIGHT_[c]}"/></radialGradient>')
    svg.append('<linearGradient id="frame" x1="0" y1="0" x2="0" y2="1">'
               f'<stop offset="0" stop-color="{st["frame"][0]}"/><stop offset="0.5" stop-color="{st["frame"][1]}"/>'
               f'<stop offset="1" stop-color="{st["frame"][2]}"/></linearGradient>')
    svg.append('<linearGradient id="track" x1="0" y1="0" x2="0" y2="1">'
               f'<stop offset="0" stop-color="{st["track"][0]}"/><stop offset="1" stop-color="{st["track"][1]}"/></linearGradient>')
    svg.append('<radialGradient id="inner" cx="50%" cy="45%" r="65%">'
               f'<stop offset="0.6" stop-color="{st["inner"][0]}"/><stop offset="1" stop-color="{st["inner"][1]}"/></radialGradient>')
    svg.append("</defs>")
    # frame and surface
    svg.append(f'<rect x="{-PAD + 4}" y="{-PAD + 10}" width="{S + 2 * PAD - 8}" height="{S + 2 * PAD - 8}" rx="60" fill="#000000" opacity="0.25"/>')
    svg.append(f'<rect x="{-PAD}" y="{-PAD}" width="{S + 2 * PAD}" height="{S + 2 * PAD}" rx="60" fill="url(#frame)"/>')
    svg.append(f'<rect x="{-PAD + 8}" y="{-PAD + 8}" width="{S + 2 * PAD - 16}" height="{S + 2 * PAD - 16}" rx="52" fill="none" stroke="{st["frameLine"]}" stroke-width="4" opacity="0.7"/>')
    svg.append(f'<rect x="-4" y="-4" width="{S + 8}" height="{S + 8}" rx="30" fill="{st["rim"]}"/>')
    svg.append(f'<rect x="0" y="0" width="{S}" height="{S}" rx="26" fill="{st["surface"]}"/>')
    svg.append(st["pattern"])

    # yards
    for k, c in enumerate(COLOURS):
        ox, oy = rotations((0, 9), k)
        # rotations of a top-left corner of a 6x6 block: use the block's corner cell
        corners = [rotations(p, k) for p in [(0, 9), (5, 14)]]
        x0 = min(p[0] for p in corners) * CELL
        y0 = min(p[1] for p in corners) * CELL
        svg.append(f'<rect x="{x0 + 6}" y="{y0 + 6}" width="{6 * CELL - 12}" height="{6 * CELL - 12}" rx="34" fill="url(#yard-{c})" stroke="{DARK_[c]}" stroke-width="6"/>')
        svg.append(f'<rect x="{x0 + 86}" y="{y0 + 94}" width="{6 * CELL - 172}" height="{6 * CELL - 172}" rx="44" fill="{DARK_[c]}" opacity="0.45"/>')
        svg.append(f'<rect x="{x0 + 86}" y="{y0 + 86}" width="{6 * CELL - 172}" height="{6 * CELL - 172}" rx="44" fill="url(#inner)"/>')
        for s in range(4):
            sx, sy = yard_spot(k, s)
            svg.append(f'<circle cx="{sx}" cy="{sy + 5}" r="50" fill="#000000" opacity="0.12"/>')
            svg.append(f'<circle cx="{sx}" cy="{sy}" r="50" fill="url(#spot-{c})" stroke="{BASE_[c]}" stroke-width="10"/>')
            svg.append(f'<circle cx="{sx}" cy="{sy}" r="30" fill="none" stroke="{LIGHT_[c]}" stroke-width="4" opacity="0.8"/>')

    # track cells
    colour_of_home = {}
    for c in COLOURS:
        for p in homes[c]:
            colour_of_home[p] = c
    for i, p in enumerate(track):
        x, y = p[0] * CELL, p[1] * CELL
        fill = "url(#track)"
        if i in start_cells:
            fill = f"url(#cell-{start_cells[i]})"
        svg.append(f'<rect x="{x + 3}" y="{y + 3}" width="{CELL - 6}" height="{CELL - 6}" rx="12" fill="{fill}" stroke="{st["cellLine"]}" stroke-width="3"/>')
    for p, c in colour_of_home.items():
        x, y = p[0] * CELL, p[1] * CELL
        svg.append(f'<rect x="{x + 3}" y="{y + 3}" width="{CELL - 6}" height="{CELL - 6}" rx="12" fill="url(#cell-{c})" stroke="{DARK_[c]}" stroke-width="3"/>')
        svg.append(f'<rect x="{x + 14}" y="{y + 12}" width="{CELL - 28}" height="16" rx="8" fill="#FFFFFF" opacity="0.35"/>')
    for i in safe:
        cx, cy = centre(track[i])
        if i in start_cells:
            svg.append(star(cx, cy, 36, 16, "#FFFFFF", DARK_[start_cells[i]], 4))
        else:
            svg.append(star(cx, cy, 36, 16, st["safe"][0], st["safe"][1], 4))
    # entry arrows on the cell before each home column
    for k, c in enumerate(COLOURS):
        ax, ay = centre(rotations((7, 14), k))
        angle = -90 + 90 * k
        svg.append(f'<g transform="translate({ax},{ay}) rotate({angle})">'
                   f'<path d="M -26 -16 L 10 -16 L 10 -30 L 34 0 L 10 30 L 10 16 L -26 16 Z" '
                   f'fill="{BASE_[c]}" stroke="{DARK_[c]}" stroke-width="3" stroke-linejoin="round"/></g>')

    # centre: four home triangles
    c0, c1 = 6 * CELL, 9 * CELL
    mid = 7.5 * CELL
    tri = {
        "red": f"{c0},{c1} {c1},{c1} {mid},{mid}",
        "green": f"{c0},{c0} {c0},{c1} {mid},{mid}",
        "yellow": f"{c0},{c0} {c1},{c0} {mid},{mid}",
        "blue": f"{c1},{c0} {c1},{c1} {mid},{mid}",
    }
    svg.append(f'<rect x="{c0}" y="{c0}" width="{3 * CELL}" height="{3 * CELL}" fill="{st["centre"]}"/>')
    for c in COLOURS:
        svg.append(f'<polygon points="{tri[c]}" fill="url(#yard-{c})" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/>')
    svg.append(f'<circle cx="{mid}" cy="{mid}" r="46" fill="{st["centre"]}" stroke="{st["frame"][1]}" stroke-width="8"/>')
    svg.append(star(mid, mid, 30, 13, st["centreStar"][0], st["centreStar"][1], 3))
    svg.append("</svg>")
    return "\n".join(s for s in svg if s) + "\n"


if __name__ == "__main__":
    with open(os.path.join(OUT, "board.svg"), "w") as f:
        f.write(board_svg())
    with open(os.path.join(OUT, "geometry.json"), "w") as f:
        json.dump(geometry, f, indent=1)
        f.write("\n")

#!/usr/bin/env python3
"""Writes the picture sources of the playing pieces that come in families:
pins (one per colour), dice faces and rolling frames, under assets/art/.
Run it after changing a shape or the palette; the build only reads the SVGs.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")

PALETTE = {
    "RED": ("#FF8A80", "#E8343A", "#9E1119"),
    "GREEN": ("#8AF29A", "#2DB24A", "#116B26"),
    "YELLOW": ("#FFF09A", "#FFC61A", "#C27F00"),
    "BLUE": ("#8FD3FF", "#1E8CE8", "#0A4F9E"),
}


def write(group, name, text):
    folder = os.path.join(ART, group)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(text)


def pin(colour):
    light, base, dark = PALETTE[colour]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 150">
<defs>
<radialGradient id="head" cx="38%" cy="30%" r="75%">
<stop offset="0" stop-color="#FFFFFF"/><stop offset="0.25" stop-color="{light}"/>
<stop offset="0.7" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></radialGradient>
<linearGradient id="body" x1="0" y1="0" x2="1" y2="0">
<stop offset="0" stop-color="{dark}"/><stop offset="0.4" stop-color="{light}"/>
<stop offset="0.65" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></linearGradient>
<linearGradient id="base" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></linearGradient>
</defs>
<ellipse cx="60" cy="138" rx="40" ry="9" fill="#000000" opacity="0.3"/>
<ellipse cx="60" cy="126" rx="42" ry="14" fill="{dark}"/>
<ellipse cx="60" cy="120" rx="42" ry="14" fill="url(#base)" stroke="{dark}" stroke-width="3"/>
<path d="M 26 120 C 34 100 44 88 47 70 L 73 70 C 76 88 86 100 94 120 C 80 130 40 130 26 120 Z"
 fill="url(#body)" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>
<circle cx="60" cy="48" r="34" fill="url(#head)" stroke="{dark}" stroke-width="3"/>
<ellipse cx="48" cy="34" rx="13" ry="8" fill="#FFFFFF" opacity="0.85" transform="rotate(-35 48 34)"/>
<circle cx="73" cy="62" r="4" fill="#FFFFFF" opacity="0.4"/>
<path d="M 40 112 C 46 98 50 90 52 78" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.45"/>
</svg>
'''


PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}

DICE_DEFS = '''<defs>
<linearGradient id="face" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#DCE1EC"/></linearGradient>
<linearGradient id="side" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#C9CFDD"/><stop offset="1" stop-color="#9EA7BC"/></linearGradient>
<radialGradient id="pip" cx="40%" cy="35%" r="70%">
<stop offset="0" stop-color="#5A5F7A"/><stop offset="1" stop-color="#1C1E2E"/></radialGradient>
<radialGradient id="pipRed" cx="40%" cy="35%" r="70%">
<stop offset="0" stop-color="#FF6B6B"/><stop offset="1" stop-color="#B3121B"/></radialGradient>
</defs>
'''


def dice_face(value):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 120">', DICE_DEFS]
    out.append('<rect x="8" y="12" width="104" height="104" rx="24" fill="#000000" opacity="0.25"/>')
    out.append('<rect x="6" y="6" width="108" height="108" rx="24" fill="url(#side)"/>')
    out.append('<rect x="6" y="4" width="108" height="100" rx="24" fill="url(#face)" stroke="#B8C0D2" stroke-width="2"/>')
    out.append('<rect x="18" y="10" width="84" height="14" rx="7" fill="#FFFFFF" opacity="0.8"/>')
    gradient = "pipRed" if value == 1 else "pip"
    radius = 15 if value == 1 else 10.5
    for dx, dy in PIPS[value]:
        cx, cy = 60 + dx * 27, 54 + dy * 27
        out.append(f'<circle cx="{cx}" cy="{cy + 1.5}" r="{radius}" fill="#FFFFFF" opacity="0.9"/>')
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="url(#{gradient})"/>')
    out.append("</svg>\n")
    return "\n".join(out)


def skew_face(corners, value, fill):
    """One face of a cube drawn as a parallelogram with its pips."""
    (ax, ay), (bx, by), (dx_, dy_) = corners  # origin, u end, v end
    ux, uy = bx - ax, by - ay
    vx, vy = dx_ - ax, dy_ - ay
    cx, cy = ax + ux / 2 + vx / 2, ay + uy / 2 + vy / 2
    px = f"{ax},{ay} {bx},{by} {bx + vx},{by + vy} {dx_},{dy_}"
    out = [f'<polygon points="{px}" fill="{fill}" stroke="#9EA7BC" stroke-width="2.5" stroke-linejoin="round"/>']
    for sx, sy in PIPS[value]:
        x = cx + sx * 0.25 * ux + sy * 0.25 * vx
        y = cy + sx * 0.25 * uy + sy * 0.25 * vy
        # pips are ellipses squashed like the face: a matrix maps a unit circle
        a, b = ux * 0.1, uy * 0.1
        c, d = vx * 0.1, vy * 0.1
        out.append(f'<ellipse cx="0" cy="0" rx="1" ry="1" fill="url(#pip)" transform="matrix({a:.2f} {b:.2f} {c:.2f} {d:.2f} {x:.1f} {y:.1f})"/>')
    return "\n".join(out)


def dice_roll(frame):
    angle = [-18, 24][frame]
    faces = [(2, 3, 5), (4, 6, 1)][frame]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 120">', DICE_DEFS]
    out.append('<ellipse cx="62" cy="108" rx="38" ry="7" fill="#000000" opacity="0.25"/>')
    # motion streaks
    for i, (y, l) in enumerate([(30, 18), (52, 26), (74, 16)]):
        x = 6 if frame == 0 else 94
        out.append(f'<rect x="{x if frame == 0 else x}" y="{y}" width="{l}" height="5" rx="2.5" fill="#FFFFFF" opacity="{0.8 - 0.2 * i}"/>')
    out.append(f'<g transform="rotate({angle} 60 60)">')
    top = ((60, 14), (96, 32), (24, 32))
    left = ((24, 32), (60, 50), (24, 80))
    right = ((60, 50), (96, 32), (60, 98))
    out.append(skew_face(top, faces[0], "url(#face)"))
    out.append(skew_face(left, faces[1], "#E4E8F1"))
    out.append(skew_face(right, faces[2], "url(#side)"))
    out.append('</g></svg>\n')
    return "\n".join(out)


if __name__ == "__main__":
    for colour in PALETTE:
        write("pin", colour, pin(colour))
    for v in range(1, 7):
        write("dice", str(v), dice_face(v))
    for f in range(2):
        write("dice", f"roll{f + 1}", dice_roll(f))

#!/usr/bin/env python3
"""Writes the sources of the downloadable board themes, one folder per theme
under assets/themes/: the board picture (the built-in board's layout from
make_board.py in the theme's colours), the four pins, the dice faces and
rolling frames, and the theme file that maps the board's pictures to these.
Run it after changing a theme; the build only reads its outputs.
"""
import json
import math
import os

from make_board import DEFAULT_STYLE, board_svg
from make_pieces import PIPS  # the dice faces' pips

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "themes")
COLOURS = ["red", "green", "yellow", "blue"]
PIN_NAMES = {"red": "RED", "green": "GREEN", "yellow": "YELLOW", "blue": "BLUE"}


def style(**changes):
    st = dict(DEFAULT_STYLE)
    st.update(changes)
    return st


# --- Royal: a night palace of jewels and gold --------------------------------

ROYAL_BASE = {"red": "#D7263D", "green": "#13A05A", "yellow": "#F2B705", "blue": "#2A6FDB"}
ROYAL_LIGHT = {"red": "#FF7589", "green": "#5CE39C", "yellow": "#FFE27A", "blue": "#7FB2FF"}
ROYAL_DARK = {"red": "#7D0A1B", "green": "#07552E", "yellow": "#8A6500", "blue": "#0E3A85"}


def royal_pattern():
    """Gold sparks on the night-purple surface between the yards."""
    out = []
    for i in range(60):
        x = (i * 389) % 1500
        y = (i * 613 + 211) % 1500
        r = 3 + (i % 3) * 2
        out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#F8E08E" opacity="{0.25 + 0.1 * (i % 4):.2f}"/>')
    return "".join(out)


ROYAL = style(
    base=ROYAL_BASE, light=ROYAL_LIGHT, dark=ROYAL_DARK,
    frame=("#FFF0B3", "#D4AF37", "#7A5A0A"), frameLine="#FFF8DC",
    rim="#120630", surface="#241047", pattern=royal_pattern(),
    track=("#3D2278", "#2C1660"), cellLine="#C9A227",
    inner=("#3A1E6E", "#1E0B42"), safe=("#F8E08E", "#A8841C"),
    centre="#1A0B38", centreStar=("#FFE27A", "#B8860B"),
)


def royal_pin(colour):
    light, base, dark = ROYAL_LIGHT[colour], ROYAL_BASE[colour], ROYAL_DARK[colour]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 150">
<defs>
<linearGradient id="gold" x1="0" y1="0" x2="1" y2="0">
<stop offset="0" stop-color="#7A5A0A"/><stop offset="0.45" stop-color="#FFF0B3"/>
<stop offset="0.7" stop-color="#D4AF37"/><stop offset="1" stop-color="#7A5A0A"/></linearGradient>
<linearGradient id="gem" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="{light}"/><stop offset="0.55" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></linearGradient>
</defs>
<ellipse cx="60" cy="139" rx="38" ry="8" fill="#000000" opacity="0.35"/>
<ellipse cx="60" cy="126" rx="38" ry="12" fill="#5C4308"/>
<ellipse cx="60" cy="120" rx="38" ry="12" fill="url(#gold)" stroke="#5C4308" stroke-width="3"/>
<path d="M 40 118 L 48 84 L 72 84 L 80 118 Z" fill="url(#gold)" stroke="#5C4308" stroke-width="3" stroke-linejoin="round"/>
<polygon points="60,8 96,44 60,92 24,44" fill="url(#gem)" stroke="{dark}" stroke-width="4" stroke-linejoin="round"/>
<polygon points="60,8 74,44 60,92 46,44" fill="{light}" opacity="0.45"/>
<polyline points="24,44 96,44" fill="none" stroke="{dark}" stroke-width="3"/>
<polygon points="60,8 46,44 24,44" fill="#FFFFFF" opacity="0.35"/>
<circle cx="50" cy="30" r="5" fill="#FFFFFF" opacity="0.9"/>
</svg>
'''


def royal_die(value, angle=0, streaks=None):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 120">',
           '<defs><linearGradient id="face" x1="0" y1="0" x2="1" y2="1">'
           '<stop offset="0" stop-color="#5B2FB5"/><stop offset="1" stop-color="#2B1055"/></linearGradient>'
           '<radialGradient id="pip" cx="40%" cy="35%" r="70%">'
           '<stop offset="0" stop-color="#FFF0B3"/><stop offset="1" stop-color="#B8860B"/></radialGradient></defs>']
    out += streaks or []
    out.append(rolled(angle))
    out.append('<rect x="8" y="12" width="104" height="104" rx="22" fill="#000000" opacity="0.3"/>')
    out.append('<rect x="6" y="6" width="108" height="108" rx="22" fill="#1A0B38"/>')
    out.append('<rect x="6" y="4" width="108" height="100" rx="22" fill="url(#face)" stroke="#D4AF37" stroke-width="4"/>')
    radius = 14 if value == 1 else 10
    for dx, dy in PIPS[value]:
        cx, cy = 60 + dx * 27, 54 + dy * 27
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="url(#pip)" stroke="#7A5A0A" stroke-width="1.5"/>')
    out.append("</g></svg>\n")
    return "\n".join(out)


# --- Garden: a wooden board on a spring lawn ----------------------------------

GARDEN_BASE = {"red": "#E53935", "green": "#43A047", "yellow": "#FDD835", "blue": "#1E88E5"}
GARDEN_LIGHT = {"red": "#FF8A80", "green": "#A5D6A7", "yellow": "#FFF59D", "blue": "#90CAF9"}
GARDEN_DARK = {"red": "#9A1B17", "green": "#1B5E20", "yellow": "#B28704", "blue": "#0D47A1"}


def garden_pattern():
    """Blades of grass and small daisies on the lawn between the yards."""
    out = []
    for i in range(90):
        x = (i * 353 + 40) % 1500
        y = (i * 577 + 97) % 1500
        out.append(f'<path d="M {x} {y} q 4 -16 10 -22 q -2 12 0 22 z" fill="#7CB342" opacity="0.55"/>')
    for i in range(24):
        x = (i * 631 + 120) % 1500
        y = (i * 419 + 300) % 1500
        petals = "".join(
            f'<ellipse cx="{x + 9 * math.cos(a):.1f}" cy="{y + 9 * math.sin(a):.1f}" rx="6" ry="4" '
            f'transform="rotate({math.degrees(a):.0f} {x + 9 * math.cos(a):.1f} {y + 9 * math.sin(a):.1f})" fill="#FFFFFF"/>'
            for a in [k * math.pi / 3 for k in range(6)])
        out.append(petals + f'<circle cx="{x}" cy="{y}" r="5" fill="#FBC02D"/>')
    return "".join(out)


GARDEN = style(
    base=GARDEN_BASE, light=GARDEN_LIGHT, dark=GARDEN_DARK,
    frame=("#D9A066", "#9C6B3C", "#5D3A1A"), frameLine="#F3D9B8",
    rim="#4E342E", surface="#AED581", pattern=garden_pattern(),
    track=("#FFFDE7", "#F3F0D8"), cellLine="#8D6E63",
    inner=("#F1F8E9", "#C5E1A5"), safe=("#FFF176", "#F9A825"),
    centre="#FFFDE7", centreStar=("#FFEB3B", "#F57F17"),
)


def garden_pin(colour):
    light, base, dark = GARDEN_LIGHT[colour], GARDEN_BASE[colour], GARDEN_DARK[colour]
    petals = "".join(
        f'<ellipse cx="{60 + 22 * math.cos(a):.1f}" cy="{46 + 22 * math.sin(a):.1f}" rx="17" ry="12" '
        f'transform="rotate({math.degrees(a):.0f} {60 + 22 * math.cos(a):.1f} {46 + 22 * math.sin(a):.1f})" '
        f'fill="url(#petal)" stroke="{dark}" stroke-width="2.5"/>'
        for a in [k * 2 * math.pi / 5 - math.pi / 2 for k in range(5)])
    return f'''<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 150">
<defs>
<radialGradient id="petal" cx="35%" cy="30%" r="80%">
<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{base}"/></radialGradient>
<linearGradient id="pot" x1="0" y1="0" x2="1" y2="0">
<stop offset="0" stop-color="#6D4C41"/><stop offset="0.45" stop-color="#BCAAA4"/><stop offset="1" stop-color="#5D4037"/></linearGradient>
</defs>
<ellipse cx="60" cy="140" rx="34" ry="7" fill="#000000" opacity="0.3"/>
<path d="M 36 108 L 84 108 L 78 138 L 42 138 Z" fill="url(#pot)" stroke="#4E342E" stroke-width="3" stroke-linejoin="round"/>
<rect x="32" y="102" width="56" height="12" rx="5" fill="#8D6E63" stroke="#4E342E" stroke-width="3"/>
<path d="M 60 104 C 58 90 62 80 60 68" fill="none" stroke="#2E7D32" stroke-width="7" stroke-linecap="round"/>
<path d="M 60 92 C 72 84 84 86 88 80 C 80 96 68 96 60 92 Z" fill="#66BB6A" stroke="#2E7D32" stroke-width="2"/>
{petals}
<circle cx="60" cy="46" r="13" fill="#FFD54F" stroke="#F57F17" stroke-width="3"/>
<circle cx="55" cy="41" r="4" fill="#FFFFFF" opacity="0.8"/>
</svg>
'''


def garden_die(value, angle=0, streaks=None):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 120">',
           '<defs><linearGradient id="face" x1="0" y1="0" x2="1" y2="1">'
           '<stop offset="0" stop-color="#F3D9B8"/><stop offset="1" stop-color="#C99A6B"/></linearGradient></defs>']
    out += streaks or []
    out.append(rolled(angle))
    out.append('<rect x="8" y="12" width="104" height="104" rx="20" fill="#000000" opacity="0.25"/>')
    out.append('<rect x="6" y="6" width="108" height="108" rx="20" fill="#8D6E63"/>')
    out.append('<rect x="6" y="4" width="108" height="100" rx="20" fill="url(#face)" stroke="#6D4C41" stroke-width="3"/>')
    for i in range(4):
        y = 20 + i * 22
        out.append(f'<path d="M 14 {y} q 46 {6 if i % 2 else -6} 92 0" fill="none" stroke="#B07F52" stroke-width="2" opacity="0.5"/>')
    radius = 13 if value == 1 else 10
    for dx, dy in PIPS[value]:
        cx, cy = 60 + dx * 27, 54 + dy * 27
        fill = "#C62828" if value == 1 else "#3E2723"
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="{fill}"/>')
    out.append("</g></svg>\n")
    return "\n".join(out)


def rolled(angle):
    """The die's group: a rolling frame is turned and drawn smaller, so that
    its corners stay inside the picture."""
    if angle == 0:
        return '<g>'
    return f'<g transform="rotate({angle} 60 60) translate(60 60) scale(0.82) translate(-60 -60)">'


def streaks(frame):
    x = 4 if frame == 0 else 92
    return [f'<rect x="{x}" y="{y}" width="{l}" height="5" rx="2.5" fill="#FFFFFF" opacity="{0.8 - 0.2 * i:.1f}"/>'
            for i, (y, l) in enumerate([(30, 18), (52, 26), (74, 16)])]


THEMES = {
    "Royal": (ROYAL, royal_pin, royal_die, "#140828"),
    "Garden": (GARDEN, garden_pin, garden_die, "#2E5E1E"),
}


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)


for name, (look, pin, die, background) in THEMES.items():
    folder = os.path.join(OUT, name)
    write(folder, "board.svg", board_svg(look))
    sprites = {"Board/board": f"Theme/{name}/board"}
    for colour in COLOURS:
        pin_name = PIN_NAMES[colour]
        write(folder, f"pin-{pin_name}.svg", pin(colour))
        sprites[f"Pin/{pin_name}"] = f"Theme/{name}/pin-{pin_name}"
    for value in range(1, 7):
        write(folder, f"dice-{value}.svg", die(value))
        sprites[f"Dice/{value}"] = f"Theme/{name}/dice-{value}"
    for frame in range(2):
        write(folder, f"dice-roll{frame + 1}.svg", die([3, 5][frame], [-18, 24][frame], streaks(frame)))
        sprites[f"Dice/roll{frame + 1}"] = f"Theme/{name}/dice-roll{frame + 1}"
    theme = {"name": name, "background": background, "sprites": sprites}
    write(folder, "theme.json", json.dumps(theme, indent=1) + "\n")

#!/usr/bin/env python3
"""Writes the picture sources of the interface: currency icons, buttons,
panels, toggles, rings, badges, game-type cards, the lobby background and the
logo, under assets/art/. One palette: royal purple surfaces, gold trim, green
for "go", blue for secondary actions, red for closing. No text is drawn into
any picture except the logo. Run it after changing a shape; the build only
reads the SVGs.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")

GOLD = ("#FFE58A", "#FFC61A", "#C27F00")
PURPLE = ("#9B6BFF", "#5B2FB5", "#2B1055")


def write(group, name, body, w, h):
    folder = os.path.join(ART, group)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def lin(id_, stops, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(id_, stops, cx="38%", cy="32%", r="75%"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


# --- currency --------------------------------------------------------------

COIN = f'''<defs>{rad("c", [(0, "#FFF6C2"), (0.55, "#FFC61A"), (1, "#D98E00")])}{lin("rim", [(0, "#FFD54A"), (1, "#A86200")])}</defs>
<ellipse cx="64" cy="120" rx="44" ry="6" fill="#000000" opacity="0.2"/>
<circle cx="64" cy="64" r="56" fill="url(#rim)"/>
<circle cx="64" cy="60" r="52" fill="url(#c)" stroke="#E9A526" stroke-width="3"/>
<circle cx="64" cy="60" r="38" fill="none" stroke="#C27F00" stroke-width="4" opacity="0.6"/>
<polygon points="{star_points(64, 62, 24, 10)}" fill="#FFF1A6" stroke="#C27F00" stroke-width="3" stroke-linejoin="round"/>
<ellipse cx="42" cy="30" rx="16" ry="8" fill="#FFFFFF" opacity="0.7" transform="rotate(-30 42 30)"/>'''

DIAMOND = f'''<defs>{lin("d1", [(0, "#B8F4FF"), (1, "#38B6FF")])}{lin("d2", [(0, "#7FE3FF"), (1, "#1573E0")])}{lin("d3", [(0, "#4FC8FF"), (1, "#0B4FB0")])}</defs>
<ellipse cx="64" cy="120" rx="40" ry="6" fill="#000000" opacity="0.2"/>
<polygon points="10,44 34,14 94,14 118,44 64,114" fill="url(#d2)" stroke="#0A3D8F" stroke-width="3" stroke-linejoin="round"/>
<polygon points="10,44 118,44 64,114" fill="url(#d3)"/>
<polygon points="34,14 50,44 64,14" fill="url(#d1)"/>
<polygon points="64,14 78,44 94,14" fill="url(#d1)"/>
<polygon points="50,44 78,44 64,114" fill="url(#d1)" opacity="0.8"/>
<polygon points="10,44 34,14 94,14 118,44 64,114" fill="none" stroke="#0A3D8F" stroke-width="3" stroke-linejoin="round"/>
<path d="M 28 36 L 40 22" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.85"/>'''

CHIPS = f'''<defs>{rad("c", [(0, "#FFF6C2"), (0.55, "#FFC61A"), (1, "#D98E00")])}</defs>
<ellipse cx="64" cy="120" rx="50" ry="6" fill="#000000" opacity="0.2"/>
''' + "".join(
    f'<ellipse cx="{x}" cy="{y + 8}" rx="34" ry="12" fill="#A86200"/>'
    f'<rect x="{x - 34}" y="{y}" width="68" height="8" fill="#C27F00"/>'
    f'<ellipse cx="{x}" cy="{y}" rx="34" ry="12" fill="url(#c)" stroke="#C27F00" stroke-width="2"/>'
    f'<ellipse cx="{x}" cy="{y}" rx="20" ry="6" fill="none" stroke="#C27F00" stroke-width="2"/>'
    for x, y in [(44, 104), (44, 92), (44, 80), (84, 104), (84, 92), (84, 80), (84, 68), (64, 56)])

# --- buttons ---------------------------------------------------------------


def button(top, base, dark):
    return f'''<defs>{lin("b", [(0, top), (0.5, base), (1, dark)])}{lin("shine", [(0, "#FFFFFF"), (1, "#FFFFFF")])}</defs>
<rect x="6" y="16" width="468" height="132" rx="66" fill="#000000" opacity="0.25"/>
<rect x="4" y="12" width="472" height="132" rx="66" fill="{dark}"/>
<rect x="4" y="4" width="472" height="128" rx="64" fill="url(#b)" stroke="{dark}" stroke-width="4"/>
<rect x="40" y="14" width="400" height="40" rx="20" fill="#FFFFFF" opacity="0.35"/>'''


def round_button(top, base, dark, symbol):
    return f'''<defs>{rad("b", [(0, top), (0.6, base), (1, dark)])}</defs>
<circle cx="64" cy="70" r="56" fill="#000000" opacity="0.25"/>
<circle cx="64" cy="66" r="56" fill="{dark}"/>
<circle cx="64" cy="62" r="56" fill="url(#b)" stroke="#FFFFFF" stroke-width="6"/>
<ellipse cx="52" cy="30" rx="26" ry="12" fill="#FFFFFF" opacity="0.35"/>
{symbol}'''


CLOSE = round_button("#FF9A8F", "#E8343A", "#9E1119",
                     '<path d="M 44 42 L 84 82 M 84 42 L 44 82" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>')
BACK = round_button("#B48CFF", "#6A3FC8", "#2B1055",
                    '<path d="M 74 36 L 46 62 L 74 88" fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>')
SETTINGS = round_button("#B48CFF", "#6A3FC8", "#2B1055",
                        '<g transform="translate(64 62)">' + "".join(
                            f'<rect x="-8" y="-34" width="16" height="16" rx="3" fill="#FFFFFF" transform="rotate({a})"/>' for a in range(0, 360, 45)) +
                        '<circle r="24" fill="#FFFFFF"/><circle r="10" fill="#6A3FC8"/></g>')
INFO = round_button("#8FD3FF", "#1E8CE8", "#0A4F9E",
                    '<circle cx="64" cy="38" r="9" fill="#FFFFFF"/><rect x="56" y="54" width="16" height="40" rx="8" fill="#FFFFFF"/>')
GIFT = round_button("#FFB3C7", "#E91E63", "#8A0E3A",
                    '<rect x="38" y="54" width="52" height="38" rx="4" fill="#FFFFFF"/><rect x="34" y="42" width="60" height="16" rx="4" fill="#FFE27A"/>'
                    '<rect x="58" y="42" width="12" height="50" fill="#FFC61A"/>'
                    '<path d="M 64 42 C 50 22 36 34 50 42 Z M 64 42 C 78 22 92 34 78 42 Z" fill="#FFE27A" stroke="#FFC61A" stroke-width="3"/>')
CHAT = round_button("#8AF29A", "#2DB24A", "#116B26",
                    '<path d="M 34 40 C 34 32 40 28 48 28 L 82 28 C 90 28 96 32 96 40 L 96 68 C 96 76 90 80 82 80 L 58 80 L 42 94 L 44 80 C 38 80 34 76 34 68 Z" fill="#FFFFFF"/>'
                    '<circle cx="50" cy="54" r="6" fill="#2DB24A"/><circle cx="65" cy="54" r="6" fill="#2DB24A"/><circle cx="80" cy="54" r="6" fill="#2DB24A"/>')
PLUS = round_button("#8AF29A", "#2DB24A", "#116B26",
                    '<path d="M 64 36 L 64 88 M 38 62 L 90 62" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>')

MINUS = round_button("#FF9A8F", "#E8343A", "#9E1119",
                     '<path d="M 38 62 L 90 62" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>')


def purple_icon(symbol):
    return round_button("#B48CFF", "#6A3FC8", "#2B1055", symbol)


ICONS = {
    "icon-sound": purple_icon('<path d="M 34 50 L 50 50 L 70 32 L 70 92 L 50 74 L 34 74 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>'
                              '<path d="M 80 46 C 88 54 88 70 80 78 M 88 36 C 102 50 102 74 88 88" fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>'),
    "icon-music": purple_icon('<path d="M 52 84 L 52 36 L 90 28 L 90 76" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linejoin="round"/>'
                              '<ellipse cx="44" cy="86" rx="12" ry="9" fill="#FFFFFF"/><ellipse cx="82" cy="78" rx="12" ry="9" fill="#FFFFFF"/>'),
    "icon-vibrate": purple_icon('<rect x="48" y="30" width="32" height="62" rx="8" fill="#FFFFFF"/><rect x="54" y="38" width="20" height="42" rx="3" fill="#6A3FC8"/>'
                                '<path d="M 36 46 L 30 54 L 38 62 L 30 70 L 36 78 M 92 46 L 98 54 L 90 62 L 98 70 L 92 78" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'),
    "icon-logout": purple_icon('<path d="M 60 34 L 40 34 L 40 90 L 60 90" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
                               '<path d="M 56 62 L 92 62 M 78 48 L 92 62 L 78 76" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'),
    "icon-edit": purple_icon('<path d="M 40 86 L 44 70 L 78 36 L 90 48 L 56 82 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>'
                             '<path d="M 72 42 L 84 54" stroke="#6A3FC8" stroke-width="4"/>'),
    "icon-share": purple_icon('<circle cx="44" cy="62" r="10" fill="#FFFFFF"/><circle cx="84" cy="40" r="10" fill="#FFFFFF"/><circle cx="84" cy="84" r="10" fill="#FFFFFF"/>'
                              '<path d="M 44 62 L 84 40 M 44 62 L 84 84" stroke="#FFFFFF" stroke-width="6"/>'),
    "icon-shop": purple_icon('<path d="M 30 36 L 42 36 L 52 78 L 88 78 L 96 48 L 46 48" fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
                             '<circle cx="56" cy="90" r="6" fill="#FFFFFF"/><circle cx="84" cy="90" r="6" fill="#FFFFFF"/>'),
    "icon-wallet": purple_icon('<rect x="32" y="42" width="64" height="46" rx="8" fill="#FFFFFF"/><path d="M 38 42 L 78 30 L 82 42" fill="#FFFFFF"/>'
                               '<rect x="70" y="56" width="26" height="18" rx="5" fill="#FFC61A"/><circle cx="78" cy="65" r="3" fill="#6A3FC8"/>'),
    "icon-support": purple_icon('<path d="M 38 66 C 38 36 90 36 90 66" fill="none" stroke="#FFFFFF" stroke-width="7"/>'
                                '<rect x="30" y="60" width="16" height="26" rx="6" fill="#FFFFFF"/><rect x="82" y="60" width="16" height="26" rx="6" fill="#FFFFFF"/>'
                                '<path d="M 90 84 C 90 94 80 96 68 96" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>'),
    "icon-camera": purple_icon('<rect x="30" y="44" width="68" height="46" rx="10" fill="#FFFFFF"/><path d="M 50 44 L 56 34 L 72 34 L 78 44 Z" fill="#FFFFFF"/>'
                               '<circle cx="64" cy="67" r="14" fill="#6A3FC8"/><circle cx="64" cy="67" r="7" fill="#B48CFF"/>'),
}

LAMP_NEUTRAL = f'<defs>{rad("l", [(0, "#FFFFFF"), (0.6, "#E4E8F0"), (1, "#9AA3B8")])}</defs><circle cx="24" cy="24" r="20" fill="url(#l)" stroke="#FFFFFF" stroke-width="3"/>'

GAME_EMBLEM = f'''<defs>{rad("bg", [(0, "#B48CFF"), (1, "#2B1055")])}{lin("g", [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])}</defs>
<circle cx="128" cy="132" r="120" fill="#000000" opacity="0.2"/>
<circle cx="128" cy="128" r="120" fill="url(#bg)" stroke="url(#g)" stroke-width="10"/>
<g transform="translate(128 150) scale(0.9)">
<rect x="-62" y="-58" width="124" height="124" rx="26" fill="#9EA7BC"/>
<rect x="-62" y="-62" width="124" height="118" rx="26" fill="#FFFFFF" stroke="#B8C0D2" stroke-width="3"/>
<circle cx="-30" cy="-32" r="12" fill="#E8343A"/><circle cx="30" cy="-32" r="12" fill="#2DB24A"/>
<circle cx="0" cy="-3" r="12" fill="#1C1E2E"/>
<circle cx="-30" cy="26" r="12" fill="#1E8CE8"/><circle cx="30" cy="26" r="12" fill="#FFC61A"/></g>
<path d="M 84 82 L 78 44 L 104 62 L 128 30 L 152 62 L 178 44 L 172 82 Z" fill="url(#g)" stroke="#A86200" stroke-width="4" stroke-linejoin="round"/>'''

# --- panels ----------------------------------------------------------------

PANEL = f'''<defs>{lin("p", [(0, "#FFFFFF"), (1, "#EDE6FF")])}{lin("rim", [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])}</defs>
<rect x="8" y="20" width="944" height="1180" rx="60" fill="#000000" opacity="0.3"/>
<rect x="4" y="4" width="952" height="1184" rx="60" fill="url(#rim)"/>
<rect x="20" y="20" width="920" height="1152" rx="48" fill="{PURPLE[1]}"/>
<rect x="36" y="36" width="888" height="1120" rx="38" fill="url(#p)"/>'''

POPUP = f'''<defs>{lin("p", [(0, "#FFFFFF"), (1, "#EDE6FF")])}{lin("rim", [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])}{lin("head", [(0, PURPLE[0]), (1, PURPLE[1])])}</defs>
<rect x="8" y="20" width="904" height="680" rx="56" fill="#000000" opacity="0.3"/>
<rect x="4" y="4" width="912" height="684" rx="56" fill="url(#rim)"/>
<rect x="18" y="18" width="884" height="656" rx="44" fill="url(#p)"/>
<path d="M 18 62 C 18 38 38 18 62 18 L 858 18 C 882 18 902 38 902 62 L 902 140 L 18 140 Z" fill="url(#head)"/>
<rect x="60" y="30" width="800" height="24" rx="12" fill="#FFFFFF" opacity="0.25"/>'''

HEADER = f'''<defs>{lin("h", [(0, PURPLE[0]), (1, PURPLE[2])])}{lin("rim", [(0, GOLD[0]), (1, GOLD[2])])}</defs>
<rect x="0" y="0" width="1080" height="200" fill="url(#h)"/>
<rect x="0" y="192" width="1080" height="8" fill="url(#rim)"/>
<rect x="0" y="0" width="1080" height="60" fill="#FFFFFF" opacity="0.08"/>'''

PILL = f'''<defs>{lin("p", [(0, "#1E0B45"), (1, "#3A1A80")])}</defs>
<rect x="2" y="2" width="316" height="92" rx="46" fill="url(#p)" stroke="{GOLD[1]}" stroke-width="4"/>
<rect x="20" y="10" width="280" height="20" rx="10" fill="#FFFFFF" opacity="0.12"/>'''

BUBBLE = '''<path d="M 30 6 L 330 6 C 346 6 354 14 354 30 L 354 118 C 354 134 346 142 330 142 L 86 142 L 52 174 L 58 142 L 30 142 C 14 142 6 134 6 118 L 6 30 C 6 14 14 6 30 6 Z" fill="#FFFFFF" stroke="#5B2FB5" stroke-width="6" stroke-linejoin="round"/>'''

# --- toggles ---------------------------------------------------------------


def toggle(on):
    track = ("#8AF29A", "#2DB24A", "#116B26") if on else ("#C9CFDD", "#9AA3B8", "#6B7385")
    kx = 136 if on else 60
    return f'''<defs>{lin("t", [(0, track[2]), (1, track[1])])}{rad("k", [(0, "#FFFFFF"), (1, "#DCE1EC")])}</defs>
<rect x="4" y="8" width="188" height="96" rx="48" fill="url(#t)" stroke="{track[2]}" stroke-width="4"/>
<rect x="16" y="16" width="164" height="20" rx="10" fill="#FFFFFF" opacity="0.15"/>
<circle cx="{kx}" cy="60" r="40" fill="#000000" opacity="0.25"/>
<circle cx="{kx}" cy="56" r="40" fill="url(#k)" stroke="#B8C0D2" stroke-width="3"/>'''


def checkbox(on):
    tick = '<path d="M 26 50 L 44 68 L 76 32" fill="none" stroke="#FFFFFF" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>' if on else ""
    fill = "#2DB24A" if on else "#FFFFFF"
    return f'<rect x="6" y="6" width="88" height="88" rx="20" fill="{fill}" stroke="#5B2FB5" stroke-width="6"/>{tick}'


def radio(on):
    dot = '<circle cx="50" cy="50" r="22" fill="#FFC61A" stroke="#C27F00" stroke-width="3"/>' if on else ""
    return f'<circle cx="50" cy="50" r="42" fill="#FFFFFF" stroke="#5B2FB5" stroke-width="7"/>{dot}'


# --- rings, marks, badges --------------------------------------------------

TURN_RING = f'''<defs>{lin("r", [(0, "#FFF3A0"), (0.5, "#FFC61A"), (1, "#FF8A00")])}</defs>
<circle cx="128" cy="128" r="116" fill="none" stroke="url(#r)" stroke-width="16"/>
<circle cx="128" cy="128" r="116" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.6"/>'''

TIMER_RING = '''<circle cx="128" cy="128" r="112" fill="none" stroke="#000000" stroke-width="22" opacity="0.2"/>
<circle cx="128" cy="128" r="112" fill="none" stroke="#2DB24A" stroke-width="18"/>
<circle cx="128" cy="128" r="112" fill="none" stroke="#8AF29A" stroke-width="5" opacity="0.8"/>'''

MOVABLE_RING = '''<ellipse cx="64" cy="40" rx="58" ry="32" fill="#FFFFFF" opacity="0.25"/>
<ellipse cx="64" cy="40" rx="56" ry="30" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-dasharray="22 12"/>
<ellipse cx="64" cy="40" rx="44" ry="22" fill="none" stroke="#FFE27A" stroke-width="4"/>'''

SKIP_MARK = f'''<defs>{rad("m", [(0, "#FFFFFF"), (1, "#DCE1EC")])}</defs>
<circle cx="24" cy="24" r="20" fill="url(#m)" stroke="#6B7385" stroke-width="3"/>
<circle cx="20" cy="18" r="6" fill="#FFFFFF" opacity="0.8"/>'''

LEFT_BADGE = f'''<defs>{rad("m", [(0, "#FFFFFF"), (1, "#DCE1EC")])}</defs>
<circle cx="100" cy="104" r="92" fill="#000000" opacity="0.25"/>
<circle cx="100" cy="100" r="92" fill="url(#m)" stroke="#FFFFFF" stroke-width="6"/>
<path d="M 78 54 L 112 54 L 112 146 L 78 146 Z" fill="#6B7385"/>
<path d="M 112 54 L 136 66 L 136 134 L 112 146 Z" fill="#9AA3B8"/>
<path d="M 40 100 L 92 100 M 40 100 L 58 82 M 40 100 L 58 118" stroke="#E8343A" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'''

COLOUR_BOX = '''<rect x="8" y="8" width="240" height="240" rx="36" fill="none" stroke="#FFFFFF" stroke-width="14"/>
<rect x="8" y="8" width="240" height="240" rx="36" fill="#FFFFFF" opacity="0.2"/>'''

CROWN = f'''<defs>{lin("g", [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])}</defs>
<path d="M 18 102 L 10 34 L 48 62 L 80 14 L 112 62 L 150 34 L 142 102 Z" fill="url(#g)" stroke="#A86200" stroke-width="5" stroke-linejoin="round"/>
<rect x="16" y="100" width="128" height="24" rx="8" fill="url(#g)" stroke="#A86200" stroke-width="5"/>
<circle cx="80" cy="78" r="12" fill="#E8343A" stroke="#9E1119" stroke-width="3"/>
<circle cx="44" cy="84" r="8" fill="#1E8CE8"/><circle cx="116" cy="84" r="8" fill="#2DB24A"/>
<circle cx="10" cy="34" r="8" fill="{GOLD[0]}" stroke="#A86200" stroke-width="3"/><circle cx="80" cy="14" r="8" fill="{GOLD[0]}" stroke="#A86200" stroke-width="3"/><circle cx="150" cy="34" r="8" fill="{GOLD[0]}" stroke="#A86200" stroke-width="3"/>
<path d="M 30 92 L 26 52" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'''

# place badges: a medal with a ribbon and the place as pips (no text)
MEDALS = {
    1: (GOLD, "#E8343A"),
    2: (("#FFFFFF", "#C9CFDD", "#7E889E"), "#1E8CE8"),
    3: (("#FFD1A8", "#D9853B", "#8A4A12"), "#2DB24A"),
    4: (("#D7B8FF", "#8E63E0", "#4A2AA8"), "#6B7385"),
}


def medal(place):
    (light, base, dark), ribbon = MEDALS[place]
    dots = ""
    spread = {1: [0], 2: [-14, 14], 3: [-24, 0, 24], 4: [-30, -10, 10, 30]}[place]
    for dx in spread:
        dots += f'<polygon points="{star_points(80 + dx, 132, 12, 5)}" fill="#FFFFFF" stroke="{dark}" stroke-width="2"/>'
    crown = ""
    if place == 1:
        crown = (f'<path d="M 52 70 L 48 44 L 64 56 L 80 36 L 96 56 L 112 44 L 108 70 Z" fill="#FFF6C2" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>')
    return f'''<defs>{rad("m", [(0, light), (0.6, base), (1, dark)])}</defs>
<path d="M 44 0 L 68 0 L 86 60 L 62 60 Z" fill="{ribbon}"/>
<path d="M 116 0 L 92 0 L 74 60 L 98 60 Z" fill="{ribbon}" opacity="0.85"/>
<circle cx="80" cy="112" r="62" fill="#000000" opacity="0.2"/>
<circle cx="80" cy="108" r="62" fill="url(#m)" stroke="{dark}" stroke-width="5"/>
<circle cx="80" cy="108" r="46" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.6"/>
{crown}{dots if place > 1 else f'<polygon points="{star_points(80, 116, 26, 11)}" fill="#FFFFFF" stroke="{dark}" stroke-width="3"/>'}
<ellipse cx="58" cy="78" rx="16" ry="8" fill="#FFFFFF" opacity="0.6" transform="rotate(-30 58 78)"/>'''


TROPHY = f'''<defs>{lin("g", [(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])}</defs>
<ellipse cx="128" cy="244" rx="80" ry="10" fill="#000000" opacity="0.25"/>
<path d="M 66 40 C 20 40 20 110 80 120" fill="none" stroke="url(#g)" stroke-width="16"/>
<path d="M 190 40 C 236 40 236 110 176 120" fill="none" stroke="url(#g)" stroke-width="16"/>
<path d="M 60 24 L 196 24 C 196 120 160 150 128 154 C 96 150 60 120 60 24 Z" fill="url(#g)" stroke="#A86200" stroke-width="5"/>
<rect x="112" y="150" width="32" height="40" fill="#D98E00"/>
<rect x="74" y="188" width="108" height="44" rx="10" fill="#6A3FC8" stroke="#2B1055" stroke-width="5"/>
<rect x="96" y="202" width="64" height="14" rx="4" fill="{GOLD[1]}"/>
<polygon points="{star_points(128, 80, 30, 13)}" fill="#FFF6C2" stroke="#C27F00" stroke-width="3"/>
<path d="M 82 40 C 82 80 90 104 104 120" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.5"/>'''

RAYS = "".join(
    f'<polygon points="540,540 {540 + 760 * math.cos(math.radians(a - 6)):.0f},{540 + 760 * math.sin(math.radians(a - 6)):.0f} '
    f'{540 + 760 * math.cos(math.radians(a + 6)):.0f},{540 + 760 * math.sin(math.radians(a + 6)):.0f}" fill="#FFFFFF" opacity="0.12"/>'
    for a in range(0, 360, 24))
# Rays fade out towards their ends, so the picture has no visible edge.
RAY_MASK = ('<radialGradient id="rayFade" cx="540" cy="540" r="540" gradientUnits="userSpaceOnUse">'
            '<stop offset="0.2" stop-color="#FFFFFF"/><stop offset="1" stop-color="#000000"/></radialGradient>'
            '<mask id="rays" maskUnits="userSpaceOnUse" x="0" y="0" width="1080" height="1080">'
            '<rect width="1080" height="1080" fill="url(#rayFade)"/></mask>')
GLOW = f'''<defs>
<radialGradient id="fade" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#FFF3A0" stop-opacity="0.9"/><stop offset="1" stop-color="#FFC61A" stop-opacity="0"/></radialGradient>
{RAY_MASK}</defs>
<circle cx="540" cy="540" r="540" fill="url(#fade)"/><g mask="url(#rays)">{RAYS.replace('opacity="0.12"', 'opacity="0.3"')}</g>'''

# --- lobby background, cards, logo ------------------------------------------

BG_DOTS = "".join(
    f'<circle cx="{(i * 173) % 1080}" cy="{(i * 311) % 1920}" r="{6 + (i * 7) % 14}" fill="#FFFFFF" opacity="0.06"/>'
    for i in range(40))
BG_DIAMONDS = "".join(
    f'<rect x="{x}" y="{y}" width="180" height="180" rx="30" fill="#FFFFFF" opacity="0.04" transform="rotate(45 {x + 90} {y + 90})"/>'
    for x, y in [(-60, 220), (860, 120), (780, 980), (-40, 1300), (420, 1640), (480, 560)])
LOBBY_BG = f'''<defs>{lin("bg", [(0, "#5B2FB5"), (0.55, "#3A1A80"), (1, "#1E0B45")])}
{rad("spot", [(0, "#9B6BFF"), (1, "#5B2FB5")], cx="50%", cy="30%", r="60%")}</defs>
<rect width="1080" height="1920" fill="url(#bg)"/>
<ellipse cx="540" cy="620" rx="760" ry="620" fill="url(#spot)" opacity="0.45"/>
{BG_DIAMONDS}{BG_DOTS}'''


def card(top, base, dark, art):
    return f'''<defs>{lin("c", [(0, top), (0.6, base), (1, dark)])}</defs>
<rect x="10" y="22" width="460" height="560" rx="44" fill="#000000" opacity="0.3"/>
<rect x="6" y="6" width="468" height="568" rx="44" fill="{GOLD[1]}"/>
<rect x="16" y="16" width="448" height="548" rx="36" fill="url(#c)"/>
<path d="M 16 120 C 16 60 60 16 120 16 L 360 16 C 420 16 464 60 464 120 L 464 160 C 320 110 160 110 16 160 Z" fill="#FFFFFF" opacity="0.18"/>
<rect x="16" y="430" width="448" height="134" rx="36" fill="#000000" opacity="0.18"/>
<g transform="translate(240 250)">{art}</g>'''


def mini_pin(x, y, s, colour):
    light, base, dark = {"red": ("#FF8A80", "#E8343A", "#9E1119"), "green": ("#8AF29A", "#2DB24A", "#116B26"),
                         "yellow": ("#FFF09A", "#FFC61A", "#C27F00"), "blue": ("#8FD3FF", "#1E8CE8", "#0A4F9E")}[colour]
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<ellipse cx="0" cy="70" rx="42" ry="14" fill="{dark}"/>'
            f'<path d="M -34 70 C -26 50 -16 38 -13 20 L 13 20 C 16 38 26 50 34 70 C 20 80 -20 80 -34 70 Z" fill="{base}" stroke="{dark}" stroke-width="4"/>'
            f'<circle cx="0" cy="0" r="34" fill="{base}" stroke="{dark}" stroke-width="4"/>'
            f'<ellipse cx="-12" cy="-12" rx="12" ry="8" fill="#FFFFFF" opacity="0.8" transform="rotate(-35 -12 -12)"/>'
            f'<circle cx="-4" cy="-2" r="20" fill="{light}" opacity="0.35"/></g>')


def mini_dice(x, y, s, pips):
    body = (f'<g transform="translate({x} {y}) scale({s}) rotate(-12)">'
            '<rect x="-50" y="-46" width="100" height="100" rx="22" fill="#9EA7BC"/>'
            '<rect x="-50" y="-50" width="100" height="96" rx="22" fill="#FFFFFF" stroke="#B8C0D2" stroke-width="3"/>')
    for dx, dy in pips:
        body += f'<circle cx="{dx * 24}" cy="{dy * 24 - 2}" r="10" fill="#1C1E2E"/>'
    return body + "</g>"


BOLT = ('<path d="M 26 -112 L -44 18 L 2 18 L -18 128 L 62 -12 L 14 -12 Z" fill="#7A2E00" opacity="0.35"/>'
        '<path d="M 20 -120 L -50 10 L -4 10 L -24 120 L 56 -20 L 8 -20 Z" fill="#FFFFFF" stroke="#7A2E00" stroke-width="8" stroke-linejoin="round"/>'
        '<path d="M 12 -92 L -30 0" stroke="#FFE27A" stroke-width="10" stroke-linecap="round"/>')
CARDS = {
    "classic": card("#FF8A80", "#E8343A", "#9E1119",
                    mini_pin(-90, 0, 1.3, "green") + mini_pin(90, 0, 1.3, "blue") + mini_pin(0, 20, 1.6, "red")),
    "turbo": card("#FFE27A", "#FF8A00", "#C24A00",
                  f'<g transform="translate(20 0) scale(1.2)">{BOLT}</g>' + mini_pin(-100, 40, 1.1, "yellow")),
    "friends": card("#8AF29A", "#2DB24A", "#116B26",
                    '<circle cx="-60" cy="-50" r="46" fill="#FFE0C4" stroke="#116B26" stroke-width="5"/>'
                    '<path d="M -140 110 C -140 30 20 30 20 110 Z" fill="#1E8CE8" stroke="#116B26" stroke-width="5"/>'
                    '<circle cx="70" cy="-40" r="42" fill="#C98B5E" stroke="#116B26" stroke-width="5"/>'
                    '<path d="M -6 110 C -6 40 146 40 146 110 Z" fill="#FFC61A" stroke="#116B26" stroke-width="5"/>'
                    '<path d="M 10 -130 C 0 -150 -30 -142 -22 -118 C -16 -104 0 -96 10 -88 C 20 -96 36 -104 42 -118 C 50 -142 20 -150 10 -130 Z" fill="#E91E63"/>'),
    "computer": card("#8FD3FF", "#1E8CE8", "#0A4F9E",
                     '<rect x="-110" y="-100" width="220" height="170" rx="40" fill="#DCE1EC" stroke="#0A4F9E" stroke-width="6"/>'
                     '<rect x="-84" y="-74" width="168" height="110" rx="26" fill="#1C1E2E"/>'
                     '<circle cx="-38" cy="-22" r="18" fill="#6CF0FF"/><circle cx="38" cy="-22" r="18" fill="#6CF0FF"/>'
                     '<path d="M -30 14 C -10 26 10 26 30 14" fill="none" stroke="#6CF0FF" stroke-width="8" stroke-linecap="round"/>'
                     '<rect x="-6" y="-146" width="12" height="46" fill="#0A4F9E"/><circle cx="0" cy="-150" r="16" fill="#E8343A"/>'
                     '<rect x="-70" y="70" width="140" height="50" rx="16" fill="#9EA7BC" stroke="#0A4F9E" stroke-width="6"/>'),
    "pass-and-play": card("#D7B8FF", "#8E63E0", "#4A2AA8",
                          '<rect x="-70" y="-140" width="140" height="250" rx="26" fill="#1C1E2E" stroke="#FFFFFF" stroke-width="6"/>'
                          '<rect x="-56" y="-120" width="112" height="200" rx="10" fill="#FFFFFF"/>'
                          '<rect x="-56" y="-120" width="56" height="50" fill="#E8343A"/><rect x="0" y="-120" width="56" height="50" fill="#2DB24A"/>'
                          '<rect x="-56" y="30" width="56" height="50" fill="#1E8CE8"/><rect x="0" y="30" width="56" height="50" fill="#FFC61A"/>'
                          '<path d="M -130 40 C -150 -20 -120 -70 -80 -80" fill="none" stroke="#FFE27A" stroke-width="12" stroke-linecap="round"/>'
                          '<path d="M -92 -100 L -72 -80 L -98 -66" fill="none" stroke="#FFE27A" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'
                          '<path d="M 130 -40 C 150 20 120 70 80 80" fill="none" stroke="#FFE27A" stroke-width="12" stroke-linecap="round"/>'
                          '<path d="M 92 100 L 72 80 L 98 66" fill="none" stroke="#FFE27A" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'),
}

PLAY_WITH_FRIEND = f'''<defs>{rad("bg", [(0, "#8AF29A"), (1, "#1F8A38")])}</defs>
<circle cx="128" cy="132" r="120" fill="#000000" opacity="0.2"/>
<circle cx="128" cy="128" r="120" fill="url(#bg)" stroke="{GOLD[1]}" stroke-width="10"/>
<circle cx="92" cy="98" r="34" fill="#FFE0C4" stroke="#116B26" stroke-width="4"/>
<path d="M 36 206 C 36 140 148 140 148 206 Z" fill="#1E8CE8" stroke="#116B26" stroke-width="4"/>
<circle cx="166" cy="106" r="30" fill="#C98B5E" stroke="#116B26" stroke-width="4"/>
<path d="M 118 206 C 118 148 214 148 214 206 Z" fill="#FFC61A" stroke="#116B26" stroke-width="4"/>
<path d="M 128 56 C 122 44 104 48 108 62 C 111 70 120 76 128 82 C 136 76 145 70 148 62 C 152 48 134 44 128 56 Z" fill="#E91E63" stroke="#FFFFFF" stroke-width="3"/>'''

LOGO_PINS = (mini_pin(300, 120, 0.9, "red") + mini_pin(380, 100, 0.9, "green") +
             mini_pin(640, 100, 0.9, "yellow") + mini_pin(720, 120, 0.9, "blue"))
LOGO = f'''<defs>{lin("g", [(0, "#FFF6C2"), (0.45, GOLD[1]), (1, "#D98E00")])}
{lin("plate", [(0, PURPLE[0]), (1, PURPLE[2])])}</defs>
<rect x="60" y="200" width="900" height="300" rx="80" fill="#000000" opacity="0.3"/>
<rect x="50" y="180" width="920" height="300" rx="80" fill="url(#plate)" stroke="url(#g)" stroke-width="14"/>
<rect x="110" y="196" width="800" height="40" rx="20" fill="#FFFFFF" opacity="0.15"/>
{LOGO_PINS}
{mini_dice(512, 110, 1.2, [(-1, -1), (0, 0), (1, 1)])}
<g font-family="DejaVu Sans" font-weight="bold" text-anchor="middle">
<text x="512" y="352" font-size="150" fill="#1E0B45" stroke="#1E0B45" stroke-width="24" stroke-linejoin="round">LUDO</text>
<text x="512" y="346" font-size="150" fill="url(#g)" stroke="#A86200" stroke-width="4">LUDO</text>
<text x="512" y="446" font-size="84" fill="#1E0B45" stroke="#1E0B45" stroke-width="18" stroke-linejoin="round" letter-spacing="10">TAVOLIN</text>
<text x="512" y="442" font-size="84" fill="#FFFFFF" letter-spacing="10">TAVOLIN</text>
</g>'''

SPLASH_BG = f'''<defs>{rad("bg", [(0, "#9B6BFF"), (0.5, "#5B2FB5"), (1, "#1E0B45")], cx="50%", cy="40%", r="75%")}
{RAY_MASK}</defs>
<rect width="1080" height="1920" fill="url(#bg)"/>
<g transform="translate(0 250)"><g mask="url(#rays)">{RAYS.replace('opacity="0.12"', 'opacity="0.1"')}</g></g>
{BG_DIAMONDS}'''

PROGRESS_TRACK = '<rect x="4" y="4" width="792" height="48" rx="24" fill="#1E0B45" stroke="#FFC61A" stroke-width="6"/>'
PROGRESS_FILL = f'''<defs>{lin("f", [(0, "#8AF29A"), (0.5, "#2DB24A"), (1, "#116B26")])}</defs>
<rect x="0" y="0" width="784" height="40" rx="20" fill="url(#f)"/>
<rect x="12" y="5" width="760" height="10" rx="5" fill="#FFFFFF" opacity="0.45"/>'''

LAMP = {
    "lamp-on": f'<defs>{rad("l", [(0, "#D8FFD0"), (0.5, "#3DDC5A"), (1, "#168A2C")])}</defs><circle cx="24" cy="24" r="20" fill="url(#l)" stroke="#FFFFFF" stroke-width="3"/>',
    "lamp-off": f'<defs>{rad("l", [(0, "#FFD0D0"), (0.5, "#E8343A"), (1, "#8A1016")])}</defs><circle cx="24" cy="24" r="20" fill="url(#l)" stroke="#FFFFFF" stroke-width="3"/>',
}

SPINNER = "".join(
    f'<circle cx="{64 + 44 * math.cos(math.radians(a)):.1f}" cy="{64 + 44 * math.sin(math.radians(a)):.1f}" r="{4 + i * 1.1:.1f}" fill="#FFFFFF" opacity="{0.25 + i * 0.075:.2f}"/>'
    for i, a in enumerate(range(0, 360, 36)))

write("ui", "coin", COIN, 128, 128)
write("ui", "diamond", DIAMOND, 128, 128)
write("ui", "chips", CHIPS, 128, 128)
write("ui", "button-primary", button("#A4F5A0", "#34C04A", "#137A2A"), 480, 150)
write("ui", "button-secondary", button("#9AD6FF", "#2C8CF0", "#0A4F9E"), 480, 150)
write("ui", "button-gold", button("#FFF0A0", "#FFC61A", "#B86E0E"), 480, 150)
write("ui", "button-disabled", button("#E4E8F0", "#B8C0D2", "#7E889E"), 480, 150)
write("ui", "button-close", CLOSE, 128, 128)
write("ui", "button-back", BACK, 128, 128)
write("ui", "button-settings", SETTINGS, 128, 128)
write("ui", "button-info", INFO, 128, 128)
write("ui", "button-gift", GIFT, 128, 128)
write("ui", "button-chat", CHAT, 128, 128)
write("ui", "button-plus", PLUS, 128, 128)
write("ui", "button-minus", MINUS, 128, 128)
for name, body in ICONS.items():
    write("ui", name, body, 128, 128)
write("ui", "lamp", LAMP_NEUTRAL, 48, 48)
write("board", "game-emblem", GAME_EMBLEM, 256, 256)
write("ui", "panel", PANEL, 960, 1200)
write("ui", "popup", POPUP, 920, 700)
write("ui", "header", HEADER, 1080, 200)
write("ui", "pill", PILL, 320, 96)
write("ui", "bubble", BUBBLE, 360, 180)
write("ui", "toggle-on", toggle(True), 196, 112)
write("ui", "toggle-off", toggle(False), 196, 112)
write("ui", "check-on", checkbox(True), 100, 100)
write("ui", "check-off", checkbox(False), 100, 100)
write("ui", "radio-on", radio(True), 100, 100)
write("ui", "radio-off", radio(False), 100, 100)
write("ui", "progress-track", PROGRESS_TRACK, 800, 56)
write("ui", "progress-fill", PROGRESS_FILL, 784, 40)
write("ui", "spinner", SPINNER, 128, 128)
for name, body in LAMP.items():
    write("ui", name, body, 48, 48)
write("board", "turn-ring", TURN_RING, 256, 256)
write("board", "timer-ring", TIMER_RING, 256, 256)
write("board", "movable-ring", MOVABLE_RING, 128, 80)
write("board", "skip-mark", SKIP_MARK, 48, 48)
write("board", "left-badge", LEFT_BADGE, 200, 200)
write("board", "colour-box", COLOUR_BOX, 256, 256)
write("badge", "crown", CROWN, 160, 130)
write("badge", "trophy", TROPHY, 256, 256)
write("badge", "glow", GLOW, 1080, 1080)
for place in MEDALS:
    write("badge", f"place{place}", medal(place), 160, 176)
write("lobby", "background", LOBBY_BG, 1080, 1920)
write("lobby", "splash-background", SPLASH_BG, 1080, 1920)
for name, body in CARDS.items():
    write("card", name, body, 480, 590)
write("default", "play-with-friend", PLAY_WITH_FRIEND, 256, 256)
write("logo", "logo", LOGO, 1024, 520)

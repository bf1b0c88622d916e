#!/usr/bin/env python3
"""Writes the promotional art (assets/art/promotion/*.svg: the home banners
and the welcome pop-up the reference backend names) and the how-to-play
pictures (assets/art/tip/*.svg). Run it after a change and commit the SVGs;
the build only rasterises them. No text is drawn into pictures."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_pieces import PIPS  # noqa: E402  (the dice faces' pips)

ART = os.path.join(os.path.dirname(__file__), "..", "art")

COLOURS = {  # fill, dark outline, light
    "red": ("#E8343A", "#9E1119", "#FF8A80"),
    "green": ("#2DB24A", "#116B26", "#8AF29A"),
    "yellow": ("#FFC61A", "#C27F00", "#FFF09A"),
    "blue": ("#1E8CE8", "#0A4F9E", "#8FD3FF"),
}


def pin(x, y, scale, colour):
    fill, dark, light = COLOURS[colour]
    return (
        f'<g transform="translate({x} {y}) scale({scale})">'
        f'<ellipse cx="0" cy="70" rx="42" ry="14" fill="{dark}"/>'
        f'<path d="M -34 70 C -26 50 -16 38 -13 20 L 13 20 C 16 38 26 50 34 70 C 20 80 -20 80 -34 70 Z" '
        f'fill="{fill}" stroke="{dark}" stroke-width="4"/>'
        f'<circle cx="0" cy="0" r="34" fill="{fill}" stroke="{dark}" stroke-width="4"/>'
        f'<ellipse cx="-12" cy="-12" rx="12" ry="8" fill="#FFFFFF" opacity="0.8" transform="rotate(-35 -12 -12)"/>'
        f'<circle cx="-4" cy="-2" r="20" fill="{light}" opacity="0.35"/></g>'
    )


def dice(x, y, size, value, angle=0):
    h = size / 2
    out = [f'<g transform="translate({x} {y}) rotate({angle})">',
           f'<rect x="{-h + 6}" y="{-h + 10}" width="{size}" height="{size}" rx="{size * 0.2}" fill="#000000" opacity="0.25"/>',
           f'<rect x="{-h}" y="{-h}" width="{size}" height="{size}" rx="{size * 0.2}" fill="#FFFFFF" stroke="#2B1055" stroke-width="{size * 0.05}"/>']
    for px, py in PIPS[value]:
        out.append(f'<circle cx="{px * size * 0.27}" cy="{py * size * 0.27}" r="{size * 0.09}" '
                   f'fill="{"#E8343A" if value == 1 else "#2B1055"}"/>')
    out.append("</g>")
    return "".join(out)


def coin(x, y, r):
    return (f'<g transform="translate({x} {y})"><ellipse cx="0" cy="{r * 0.22}" rx="{r}" ry="{r * 0.42}" fill="#C27F00"/>'
            f'<ellipse cx="0" cy="0" rx="{r}" ry="{r * 0.42}" fill="#FFC61A" stroke="#C27F00" stroke-width="3"/>'
            f'<ellipse cx="0" cy="0" rx="{r * 0.62}" ry="{r * 0.25}" fill="none" stroke="#FFF09A" stroke-width="3"/></g>')


def chips(x, y, r, count):
    return "".join(coin(x, y - i * r * 0.3, r) for i in range(count))


def star(x, y, r, fill, stroke="none", width=0, points=5, inner=0.45, rotate=-90):
    pts = []
    for i in range(points * 2):
        rad = r if i % 2 == 0 else r * inner
        a = math.radians(rotate + i * 180 / points)
        pts.append(f"{x + rad * math.cos(a):.1f},{y + rad * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"/>'


def confetti(seed, width, height, count):
    out = []
    palette = ["#FFC61A", "#E8343A", "#2DB24A", "#1E8CE8", "#FFFFFF", "#E91E63"]
    for i in range(count):
        v = (seed * 7919 + i * 104729) % 100003
        x = v % width
        y = (v // 7) % height
        a = (v // 13) % 180
        c = palette[(v // 3) % len(palette)]
        out.append(f'<rect x="{x}" y="{y}" width="14" height="7" rx="2" fill="{c}" opacity="0.85" '
                   f'transform="rotate({a} {x + 7} {y + 3})"/>')
    return "".join(out)


def gift(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            '<rect x="-66" y="-10" width="132" height="100" rx="10" fill="#E91E63" stroke="#8A0E3A" stroke-width="5"/>'
            '<rect x="-78" y="-40" width="156" height="36" rx="8" fill="#FF5C8D" stroke="#8A0E3A" stroke-width="5"/>'
            '<rect x="-12" y="-40" width="24" height="130" fill="#FFC61A"/>'
            '<path d="M 0 -40 C -30 -90 -80 -66 -40 -40 Z M 0 -40 C 30 -90 80 -66 40 -40 Z" fill="#FFE27A" stroke="#C27F00" stroke-width="5"/>'
            '</g>')


def face(x, y, s, skin, shirt):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M -60 110 C -60 40 60 40 60 110 Z" fill="{shirt}" stroke="#2B1055" stroke-width="5"/>'
            f'<circle cx="0" cy="0" r="40" fill="{skin}" stroke="#2B1055" stroke-width="5"/>'
            '<circle cx="-14" cy="-4" r="5" fill="#2B1055"/><circle cx="14" cy="-4" r="5" fill="#2B1055"/>'
            '<path d="M -16 14 C -8 24 8 24 16 14" fill="none" stroke="#2B1055" stroke-width="5" stroke-linecap="round"/>'
            '</g>')


def heart(x, y, s):
    return (f'<path transform="translate({x} {y}) scale({s})" d="M 0 -10 C -8 -26 -34 -20 -30 0 C -27 14 -12 24 0 34 '
            'C 12 24 27 14 30 0 C 34 -20 8 -26 0 -10 Z" fill="#E91E63" stroke="#FFFFFF" stroke-width="4"/>')


def bolt(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            '<path d="M 26 -112 L -44 18 L 2 18 L -18 128 L 62 -12 L 14 -12 Z" fill="#7A2E00" opacity="0.35"/>'
            '<path d="M 20 -120 L -50 10 L -4 10 L -24 120 L 56 -20 L 8 -20 Z" fill="#FFFFFF" stroke="#7A2E00" stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M 12 -92 L -30 0" stroke="#FFE27A" stroke-width="10" stroke-linecap="round"/></g>')


def clock(x, y, r):
    marks = "".join(
        f'<line x1="{r * 0.78 * math.cos(math.radians(a)):.1f}" y1="{r * 0.78 * math.sin(math.radians(a)):.1f}" '
        f'x2="{r * 0.9 * math.cos(math.radians(a)):.1f}" y2="{r * 0.9 * math.sin(math.radians(a)):.1f}" stroke="#2B1055" stroke-width="5"/>'
        for a in range(0, 360, 30))
    return (f'<g transform="translate({x} {y})"><circle cx="6" cy="10" r="{r}" fill="#000000" opacity="0.25"/>'
            f'<circle cx="0" cy="0" r="{r}" fill="#FFFFFF" stroke="#FFC61A" stroke-width="10"/>{marks}'
            f'<line x1="0" y1="0" x2="0" y2="{-r * 0.6}" stroke="#E8343A" stroke-width="8" stroke-linecap="round"/>'
            f'<line x1="0" y1="0" x2="{r * 0.45}" y2="{r * 0.2}" stroke="#2B1055" stroke-width="8" stroke-linecap="round"/>'
            f'<circle cx="0" cy="0" r="8" fill="#2B1055"/>'
            f'<rect x="-14" y="{-r - 26}" width="28" height="20" rx="4" fill="#FFC61A"/></g>')


def banner(width, height, top, bottom, body):
    # Everything is cut to the rounded card; the gold frame goes on top.
    frame = f'x="4" y="4" width="{width - 8}" height="{height - 8}" rx="36"'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}">'
            f'<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            f'<clipPath id="card"><rect {frame}/></clipPath></defs>'
            f'<rect {frame} fill="url(#bg)"/>'
            f'<g clip-path="url(#card)">'
            f'<path d="M 0 0 L {width * 0.45} 0 L {width * 0.3} {height} L 0 {height} Z" fill="#FFFFFF" opacity="0.07"/>'
            f'{body}</g><rect {frame} fill="none" stroke="#FFC61A" stroke-width="8"/></svg>\n')


def rays(x, y, r, count, colour, opacity):
    out = []
    for i in range(count):
        a0 = math.radians(i * 360 / count)
        a1 = math.radians(i * 360 / count + 360 / count / 2)
        out.append(f'<path d="M {x} {y} L {x + r * math.cos(a0):.1f} {y + r * math.sin(a0):.1f} '
                   f'L {x + r * math.cos(a1):.1f} {y + r * math.sin(a1):.1f} Z" fill="{colour}" opacity="{opacity}"/>')
    return "".join(out)


def write(path, text):
    with open(os.path.join(ART, path), "w") as f:
        f.write(text)


def promotions():
    # The welcome banner: a gift, chips and dice under confetti.
    body = (confetti(3, 1000, 300, 40) + rays(500, 150, 520, 16, "#FFFFFF", 0.05) +
            gift(500, 150, 1.35) + chips(250, 215, 46, 5) + chips(330, 230, 38, 3) +
            dice(740, 140, 110, 6, -14) + dice(860, 190, 80, 5, 18) +
            star(150, 80, 34, "#FFE27A") + star(900, 60, 24, "#FFFFFF") + star(640, 50, 18, "#FFE27A"))
    write("promotion/welcome.svg", banner(1000, 300, "#7B3FE4", "#2B1055", body))

    # The invitation: three friends around a board, a heart above.
    board = ('<g transform="translate(500 200)">'
             '<rect x="-110" y="-60" width="220" height="120" rx="16" fill="#FFFFFF" stroke="#2B1055" stroke-width="6"/>'
             '<rect x="-104" y="-54" width="70" height="50" rx="8" fill="#E8343A"/><rect x="34" y="-54" width="70" height="50" rx="8" fill="#2DB24A"/>'
             '<rect x="-104" y="4" width="70" height="50" rx="8" fill="#1E8CE8"/><rect x="34" y="4" width="70" height="50" rx="8" fill="#FFC61A"/>'
             '<polygon points="0,-30 30,0 0,30 -30,0" fill="#7B3FE4"/></g>')
    body = (rays(500, 300, 600, 18, "#FFFFFF", 0.05) + face(260, 130, 1.0, "#FFE0C4", "#1E8CE8") +
            face(740, 130, 1.0, "#C98B5E", "#FFC61A") + face(500, 80, 0.9, "#E8B48A", "#E8343A") + board +
            heart(500, -10 + 40, 1.0) + heart(380, 60, 0.6) + heart(620, 50, 0.7) +
            pin(140, 210, 0.7, "green") + pin(860, 210, 0.7, "blue"))
    write("promotion/invite.svg", banner(1000, 300, "#2DB24A", "#0B5A22", body))

    # Turbo: a bolt, a running clock and speed lines.
    lines = "".join(f'<rect x="{60 + i * 40}" y="{70 + i * 45}" width="{260 - i * 30}" height="14" rx="7" fill="#FFFFFF" opacity="0.35"/>'
                    for i in range(4))
    body = (lines + clock(700, 160, 100) + bolt(470, 160, 0.95) + pin(880, 170, 0.8, "yellow") +
            dice(250, 200, 90, 6, -20) + star(960, 60, 20, "#FFFFFF"))
    write("promotion/turbo.svg", banner(1000, 300, "#FF8A00", "#B23A00", body))

    # The welcome pop-up: a big gift in a glow, chips and dice around it.
    body = (rays(400, 430, 700, 20, "#FFE27A", 0.12) + confetti(11, 800, 1000, 70) +
            '<circle cx="400" cy="430" r="230" fill="#FFE27A" opacity="0.25"/>' +
            gift(400, 430, 2.6) + chips(170, 820, 60, 6) + chips(630, 840, 56, 5) +
            dice(400, 800, 150, 6, 8) + pin(120, 560, 1.1, "red") + pin(680, 560, 1.1, "blue") +
            star(120, 140, 50, "#FFE27A") + star(690, 170, 36, "#FFFFFF") + star(560, 80, 24, "#FFE27A"))
    write("promotion/welcome-pop.svg", banner(800, 1000, "#7B3FE4", "#2B1055", body))


def cells(x, y, n, size, fill="#FFFFFF"):
    return "".join(f'<rect x="{x + i * size}" y="{y}" width="{size - 6}" height="{size - 6}" rx="10" fill="{fill}" '
                   'stroke="#2B1055" stroke-width="4"/>' for i in range(n))


def arrow(x0, y0, x1, y1, bend):
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2 - bend
    return (f'<path d="M {x0} {y0} Q {mx} {my} {x1} {y1}" fill="none" stroke="#FFC61A" stroke-width="12" '
            'stroke-linecap="round" stroke-dasharray="2 26"/>'
            f'<circle cx="{x1}" cy="{y1}" r="12" fill="#FFC61A"/>')


def tips():
    w, h = 860, 645
    # A six brings a pin out of its yard.
    yard = ('<rect x="60" y="300" width="300" height="280" rx="30" fill="#E8343A" stroke="#FFFFFF" stroke-width="8"/>'
            '<rect x="100" y="340" width="220" height="200" rx="24" fill="#FFFFFF"/>' +
            "".join(f'<circle cx="{cx}" cy="{cy}" r="34" fill="#FFCDD2" stroke="#9E1119" stroke-width="4"/>'
                    for cx, cy in [(160, 400), (260, 400), (160, 480), (260, 480)]))
    body = (yard + pin(160, 360, 0.8, "red") + pin(160, 440, 0.8, "red") + pin(260, 440, 0.8, "red") +
            cells(420, 470, 4, 100) + pin(470, 420, 0.9, "red") + arrow(260, 330, 470, 380, 200) +
            dice(640, 180, 170, 6, -12) + star(780, 80, 30, "#FFE27A"))
    write("tip/six.svg", banner(w, h, "#7B3FE4", "#2B1055", body))

    # Landing on a rival sends it home.
    burst = star(560, 400, 120, "#FFE27A", "#FFFFFF", 6, points=12, inner=0.7)
    body = (cells(100, 460, 7, 100) + burst + pin(560, 350, 1.1, "blue") +
            pin(300, 380, 0.9, "green") + arrow(300, 330, 520, 300, 160) +
            '<g opacity="0.75">' + pin(760, 150, 0.6, "green") + '</g>' + arrow(610, 360, 760, 200, 60) +
            dice(140, 150, 120, 4, -10))
    write("tip/capture.svg", banner(w, h, "#1E8CE8", "#0A3F7E", body))

    # A star cell keeps a pin safe.
    shield = ('<path d="M 430 150 C 520 150 560 130 600 110 C 600 300 560 420 430 500 C 300 420 260 300 260 110 '
              'C 300 130 340 150 430 150 Z" fill="#FFFFFF" opacity="0.2" stroke="#FFFFFF" stroke-width="8"/>')
    body = (cells(130, 470, 6, 100) + '<rect x="330" y="470" width="194" height="94" rx="12" fill="#2DB24A" '
            'stroke="#2B1055" stroke-width="4"/>' + star(427, 517, 40, "#FFE27A", "#C27F00", 4) + shield +
            pin(430, 330, 1.3, "yellow") + pin(180, 420, 0.7, "red") + '<path d="M 240 410 L 320 410" stroke="#FFFFFF" '
            'stroke-width="10" stroke-linecap="round"/><path d="M 300 390 L 330 410 L 300 430" fill="none" '
            'stroke="#FFFFFF" stroke-width="10" stroke-linecap="round"/>')
    write("tip/safe.svg", banner(w, h, "#2DB24A", "#0B5A22", body))

    # All four pins home wins.
    home = ('<g transform="translate(430 360)">'
            '<polygon points="0,0 -200,-200 200,-200" fill="#E8343A" stroke="#FFFFFF" stroke-width="6"/>'
            '<polygon points="0,0 200,-200 200,200" fill="#2DB24A" stroke="#FFFFFF" stroke-width="6"/>'
            '<polygon points="0,0 200,200 -200,200" fill="#FFC61A" stroke="#FFFFFF" stroke-width="6"/>'
            '<polygon points="0,0 -200,200 -200,-200" fill="#1E8CE8" stroke="#FFFFFF" stroke-width="6"/></g>')
    crown = ('<g transform="translate(430 80)"><path d="M -80 40 L -90 -30 L -45 0 L 0 -50 L 45 0 L 90 -30 L 80 40 Z" '
             'fill="#FFC61A" stroke="#C27F00" stroke-width="6" stroke-linejoin="round"/>'
             '<circle cx="0" cy="-10" r="10" fill="#E8343A"/></g>')
    body = (home + pin(430, 220, 0.8, "red") + pin(340, 300, 0.8, "red") + pin(520, 300, 0.8, "red") +
            pin(430, 380, 0.8, "red") + crown + star(120, 120, 34, "#FFE27A") + star(740, 140, 26, "#FFFFFF") +
            confetti(5, 860, 645, 30))
    write("tip/home.svg", banner(w, h, "#7B3FE4", "#2B1055", body))


def language_icon():
    lines = "".join(
        f'<ellipse cx="64" cy="62" rx="{rx}" ry="44" fill="none" stroke="#FFFFFF" stroke-width="4"/>'
        for rx in (16, 32))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">'
           '<defs><radialGradient id="b" cx="38%" cy="32%" r="75%"><stop offset="0" stop-color="#8FD3FF"/>'
           '<stop offset="0.6" stop-color="#1E8CE8"/><stop offset="1" stop-color="#0A4F9E"/></radialGradient></defs>'
           '<circle cx="64" cy="70" r="56" fill="#000000" opacity="0.25"/>'
           '<circle cx="64" cy="66" r="56" fill="#0A4F9E"/>'
           '<circle cx="64" cy="62" r="56" fill="url(#b)" stroke="#FFFFFF" stroke-width="6"/>'
           '<circle cx="64" cy="62" r="44" fill="none" stroke="#FFFFFF" stroke-width="4"/>' + lines +
           '<line x1="20" y1="62" x2="108" y2="62" stroke="#FFFFFF" stroke-width="4"/>'
           '<path d="M 28 40 C 50 48 78 48 100 40 M 28 84 C 50 76 78 76 100 84" fill="none" stroke="#FFFFFF" stroke-width="4"/>'
           '</svg>\n')
    write("ui/icon-language.svg", svg)


if __name__ == "__main__":
    promotions()
    tips()
    language_icon()

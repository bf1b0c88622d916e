#!/usr/bin/env python3
"""Writes the promotion pictures the reference backend serves for the welcome
pop-up (art/promo/): a gift of chips under the logo, with the seven steps of
the daily bonus below it. The palette of the interface; no text besides the
logo's. Run it after changing a shape; the build only reads the SVGs.
"""
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")
W, H = 900, 1200


def logo(x, y, scale):
    """The logo's drawing, its gradients renamed so that they stay its own."""
    with open(os.path.join(ART, "logo", "logo.svg")) as f:
        text = f.read()
    body = text[text.index(">") + 1:text.rindex("</svg>")]
    body = re.sub(r'id="(\w+)"', r'id="logo-\1"', body)
    body = re.sub(r'url\(#(\w+)\)', r'url(#logo-\1)', body)
    return f'<g transform="translate({x} {y}) scale({scale})">{body}</g>'


def rays(cx, cy, count, length):
    out = []
    for i in range(count):
        a0 = math.radians(i * 360 / count)
        a1 = math.radians(i * 360 / count + 360 / count / 2)
        p0 = (cx + length * math.cos(a0), cy + length * math.sin(a0))
        p1 = (cx + length * math.cos(a1), cy + length * math.sin(a1))
        out.append(f'M {cx} {cy} L {p0[0]:.1f} {p0[1]:.1f} L {p1[0]:.1f} {p1[1]:.1f} Z')
    return f'<path d="{" ".join(out)}" fill="#FFE58A" opacity="0.13"/>'


def star(cx, cy, ro, ri, fill, stroke):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = ro if i % 2 == 0 else ri
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="3" stroke-linejoin="round"/>')


def coin(cx, cy, r, tilt=0):
    return (f'<g transform="translate({cx} {cy}) rotate({tilt})">'
            f'<ellipse cx="0" cy="{r * 0.18:.1f}" rx="{r}" ry="{r * 0.92:.1f}" fill="#A86200"/>'
            f'<ellipse cx="0" cy="0" rx="{r}" ry="{r * 0.92:.1f}" fill="url(#coin)" stroke="#C27F00" stroke-width="3"/>'
            f'<ellipse cx="0" cy="0" rx="{r * 0.66:.1f}" ry="{r * 0.6:.1f}" fill="none" stroke="#C27F00" stroke-width="3" opacity="0.6"/>'
            f'{star(0, 0, r * 0.42, r * 0.18, "#FFF1A6", "#C27F00")}'
            f'<ellipse cx="{-r * 0.38:.1f}" cy="{-r * 0.45:.1f}" rx="{r * 0.3:.1f}" ry="{r * 0.14:.1f}" fill="#FFFFFF" opacity="0.7" transform="rotate(-30 {-r * 0.38:.1f} {-r * 0.45:.1f})"/>'
            f'</g>')


def gift(cx, cy):
    w, h = 360, 250
    x, y = cx - w / 2, cy - h / 2
    return (f'<ellipse cx="{cx}" cy="{y + h + 24}" rx="250" ry="34" fill="#000000" opacity="0.3"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="18" fill="url(#box)" stroke="#8A0E3A" stroke-width="5"/>'
            f'<rect x="{x - 24}" y="{y - 70}" width="{w + 48}" height="84" rx="16" fill="url(#lid)" stroke="#8A0E3A" stroke-width="5"/>'
            f'<rect x="{cx - 30}" y="{y - 70}" width="60" height="{h + 70}" fill="url(#ribbon)"/>'
            f'<rect x="{x}" y="{y + 20}" width="{w}" height="10" fill="#000000" opacity="0.15"/>'
            f'<path d="M {cx} {y - 70} C {cx - 70} {y - 190} {cx - 190} {y - 150} {cx - 120} {y - 76} Z" fill="url(#ribbon)" stroke="#C27F00" stroke-width="5"/>'
            f'<path d="M {cx} {y - 70} C {cx + 70} {y - 190} {cx + 190} {y - 150} {cx + 120} {y - 76} Z" fill="url(#ribbon)" stroke="#C27F00" stroke-width="5"/>'
            f'<circle cx="{cx}" cy="{y - 72}" r="26" fill="#FFC61A" stroke="#C27F00" stroke-width="5"/>'
            f'<ellipse cx="{x + 70}" cy="{y + 60}" rx="40" ry="16" fill="#FFFFFF" opacity="0.25" transform="rotate(-20 {x + 70} {y + 60})"/>')


def ladder(y):
    """Seven steps of the daily bonus: six coins and a crowned seventh."""
    out = []
    gap = 112
    x0 = W / 2 - 3 * gap
    for i in range(7):
        x = x0 + i * gap
        big = i == 6
        r = 46 if big else 38
        out.append(f'<circle cx="{x}" cy="{y}" r="{r + 8}" fill="#2B1055" stroke="#FFC61A" stroke-width="4"/>')
        out.append(coin(x, y, r * 0.72))
        for k in range(min(i + 1, 7)):
            out.append(f'<circle cx="{x - (i * 6) + k * 12:.1f}" cy="{y + r + 26}" r="4.5" fill="#FFE58A"/>')
    cx = x0 + 6 * gap
    out.append(f'<path d="M {cx - 34} {y - 52} L {cx - 40} {y - 86} L {cx - 16} {y - 66} L {cx} {y - 96} '
               f'L {cx + 16} {y - 66} L {cx + 40} {y - 86} L {cx + 34} {y - 52} Z" fill="#FFC61A" stroke="#C27F00" stroke-width="4" stroke-linejoin="round"/>')
    return "".join(out)


def welcome():
    defs = ('<defs>'
            '<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7B4FE0"/>'
            '<stop offset="0.55" stop-color="#5B2FB5"/><stop offset="1" stop-color="#2B1055"/></linearGradient>'
            '<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFE58A"/>'
            '<stop offset="0.5" stop-color="#FFC61A"/><stop offset="1" stop-color="#C27F00"/></linearGradient>'
            '<radialGradient id="glow" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#FFE58A" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#FFE58A" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="coin" cx="38%" cy="32%" r="75%"><stop offset="0" stop-color="#FFF6C2"/>'
            '<stop offset="0.55" stop-color="#FFC61A"/><stop offset="1" stop-color="#D98E00"/></radialGradient>'
            '<linearGradient id="box" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FF6B8E"/>'
            '<stop offset="1" stop-color="#C2185B"/></linearGradient>'
            '<linearGradient id="lid" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FF8AA6"/>'
            '<stop offset="1" stop-color="#E91E63"/></linearGradient>'
            '<linearGradient id="ribbon" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#FFD54A"/>'
            '<stop offset="0.5" stop-color="#FFF1A6"/><stop offset="1" stop-color="#E9A526"/></linearGradient>'
            '</defs>')
    parts = [defs,
             f'<rect x="6" y="6" width="{W - 12}" height="{H - 12}" rx="56" fill="url(#bg)" stroke="url(#gold)" stroke-width="12"/>',
             f'<clipPath id="inside"><rect x="12" y="12" width="{W - 24}" height="{H - 24}" rx="50"/></clipPath>',
             f'<g clip-path="url(#inside)">{rays(W / 2, 620, 24, 900)}</g>',
             f'<circle cx="{W / 2}" cy="620" r="330" fill="url(#glow)"/>',
             logo(W / 2 - 1024 * 0.62 / 2, 40, 0.62)]
    for (x, y, r) in [(120, 420, 18), (790, 380, 22), (160, 820, 14), (760, 860, 18), (560, 430, 12)]:
        parts.append(star(x, y, r, r * 0.45, "#FFF1A6", "#FFC61A"))
    parts.append(gift(W / 2, 660))
    for (x, y, r, t) in [(220, 800, 46, -18), (300, 850, 40, 12), (640, 810, 48, 16), (720, 760, 36, -8),
                         (560, 865, 38, -4), (380, 880, 34, 20)]:
        parts.append(coin(x, y, r, t))
    parts.append(f'<rect x="60" y="970" width="{W - 120}" height="190" rx="40" fill="#2B1055" opacity="0.55"/>')
    parts.append(ladder(1060))
    return "\n".join(parts)


def write(group, name, body, w, h):
    folder = os.path.join(ART, group)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


write("promo", "welcome-pop", welcome(), W, H)

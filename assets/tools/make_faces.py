#!/usr/bin/env python3
"""Writes the picture sources of the faces: the built-in avatars (Avtar/1..8),
the default user picture and the emoji pictures (Emoji/1..12), under
assets/art/. Run it after changing a face; the build only reads the SVGs.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")


def write(group, name, text):
    folder = os.path.join(ART, group)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(text)


# --- avatars ---------------------------------------------------------------

# background (light, dark), skin (base, shade), hair colour, hair style, shirt
AVATARS = [
    (("#8FD3FF", "#1E6FD9"), ("#F6C7A1", "#E0A47C"), "#3B2314", "short", "#E8343A"),
    (("#FFB3C7", "#D63A75"), ("#FFDDBF", "#EDB58E"), "#7A3B12", "long", "#7C4DFF"),
    (("#B5F5A8", "#2E9E44"), ("#C98B5E", "#A96D43"), "#1A1A1A", "curly", "#FFC61A"),
    (("#FFE08A", "#E08E00"), ("#F2C29B", "#D9A072"), "#D9A23A", "bun", "#1E8CE8"),
    (("#D7B8FF", "#6A3FC8"), ("#8D5A3B", "#6E432A"), "#111111", "cap", "#2DB24A"),
    (("#A8F0E8", "#159A8C"), ("#FFE0C4", "#F0BD98"), "#C2452D", "ponytail", "#FF7A45"),
    (("#FFC4A8", "#E0533A"), ("#E8B58C", "#CC9468"), "#5A5A5A", "beard", "#3D5AFE"),
    (("#C8D3FF", "#4056C8"), ("#6B4028", "#53301C"), "#1A1A1A", "bob", "#E91E63"),
]


def hair_back(style, colour):
    if style == "long":
        return f'<path d="M 68 120 C 56 44 200 44 188 120 L 196 210 L 60 210 Z" fill="{colour}"/>'
    if style == "ponytail":
        return f'<path d="M 180 96 C 222 100 226 170 200 196 C 208 160 196 130 176 118 Z" fill="{colour}"/>'
    if style == "bob":
        return f'<path d="M 70 126 C 58 46 198 46 186 126 L 190 178 C 176 186 80 186 66 178 Z" fill="{colour}"/>'
    if style == "bun":
        return f'<circle cx="128" cy="50" r="24" fill="{colour}"/>'
    return ""


def hair_front(style, colour):
    if style == "short":
        return f'<path d="M 78 110 C 72 40 184 40 178 110 C 166 88 130 80 100 92 C 92 96 84 102 78 110 Z" fill="{colour}"/>'
    if style in ("long", "bob"):
        return f'<path d="M 76 118 C 68 42 188 42 180 118 C 170 94 148 84 128 84 C 108 84 88 94 76 118 Z" fill="{colour}"/>'
    if style == "curly":
        return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{colour}"/>' for x, y, r in
                       [(88, 94, 20), (108, 76, 22), (134, 70, 22), (158, 80, 21), (172, 100, 18), (80, 114, 14), (176, 118, 13)])
    if style == "bun":
        return f'<path d="M 80 112 C 74 44 182 44 176 112 C 160 92 96 92 80 112 Z" fill="{colour}"/>'
    if style == "cap":
        return ('<path d="M 76 108 C 76 44 180 44 180 108 Z" fill="#2DB24A"/>'
                '<path d="M 150 102 C 176 96 206 100 214 110 C 190 112 170 112 150 110 Z" fill="#1F8A38"/>'
                '<circle cx="128" cy="62" r="6" fill="#8AF29A"/>')
    if style == "ponytail":
        return f'<path d="M 78 114 C 70 42 186 42 178 110 C 150 82 104 84 78 114 Z" fill="{colour}"/>'
    if style == "beard":
        return f'<path d="M 82 104 C 80 48 176 48 174 104 C 160 92 96 92 82 104 Z" fill="{colour}"/>'
    return ""


def avatar(index, spec):
    (bg_light, bg_dark), (skin, shade), hair, style, shirt = spec
    beard = ""
    if style == "beard":
        beard = (f'<path d="M 88 140 C 92 196 164 196 168 140 C 160 168 96 168 88 140 Z" fill="{hair}"/>'
                 f'<path d="M 108 160 C 118 154 138 154 148 160 C 138 164 118 164 108 160 Z" fill="{hair}"/>')
    mouth = ('<path d="M 110 160 C 118 172 138 172 146 160" fill="none" stroke="#7A2E1E" stroke-width="5" stroke-linecap="round"/>'
             if style != "beard" else
             '<path d="M 114 166 C 122 174 134 174 142 166" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
<defs>
<radialGradient id="bg" cx="35%" cy="30%" r="80%"><stop offset="0" stop-color="{bg_light}"/><stop offset="1" stop-color="{bg_dark}"/></radialGradient>
<radialGradient id="skin" cx="40%" cy="35%" r="70%"><stop offset="0.5" stop-color="{skin}"/><stop offset="1" stop-color="{shade}"/></radialGradient>
<clipPath id="round"><circle cx="128" cy="128" r="120"/></clipPath>
</defs>
<circle cx="128" cy="128" r="124" fill="#FFFFFF"/>
<circle cx="128" cy="128" r="120" fill="url(#bg)"/>
<g clip-path="url(#round)">
<circle cx="60" cy="50" r="40" fill="#FFFFFF" opacity="0.12"/>
<g transform="translate(128 150) scale(1.18) translate(-128 -140)">
{hair_back(style, hair)}
<path d="M 40 256 C 44 206 82 190 128 190 C 174 190 212 206 216 256 Z" fill="{shirt}"/>
<path d="M 106 186 L 150 186 L 146 204 C 136 212 120 212 110 204 Z" fill="{shade}"/>
<circle cx="80" cy="132" r="14" fill="{shade}"/>
<circle cx="176" cy="132" r="14" fill="{shade}"/>
<ellipse cx="128" cy="128" rx="50" ry="58" fill="url(#skin)"/>
{beard}
{hair_front(style, hair)}
<ellipse cx="108" cy="130" rx="8" ry="10" fill="#2B1A12"/>
<ellipse cx="148" cy="130" rx="8" ry="10" fill="#2B1A12"/>
<circle cx="111" cy="126" r="3" fill="#FFFFFF"/>
<circle cx="151" cy="126" r="3" fill="#FFFFFF"/>
<path d="M 96 112 C 102 106 112 106 118 110" fill="none" stroke="{hair}" stroke-width="4" stroke-linecap="round"/>
<path d="M 138 110 C 144 106 154 106 160 112" fill="none" stroke="{hair}" stroke-width="4" stroke-linecap="round"/>
<ellipse cx="96" cy="152" rx="10" ry="6" fill="#FF7A7A" opacity="0.45"/>
<ellipse cx="160" cy="152" rx="10" ry="6" fill="#FF7A7A" opacity="0.45"/>
{mouth}
</g>
</g>
<circle cx="128" cy="128" r="120" fill="none" stroke="#FFFFFF" stroke-width="6" opacity="0.6"/>
</svg>
'''


DEFAULT_USER = '''<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
<defs>
<radialGradient id="bg" cx="35%" cy="30%" r="80%"><stop offset="0" stop-color="#E4E8F5"/><stop offset="1" stop-color="#9AA3C7"/></radialGradient>
<linearGradient id="fig" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF"/><stop offset="1" stop-color="#D9DEEE"/></linearGradient>
<clipPath id="round"><circle cx="128" cy="128" r="120"/></clipPath>
</defs>
<circle cx="128" cy="128" r="124" fill="#FFFFFF"/>
<circle cx="128" cy="128" r="120" fill="url(#bg)"/>
<g clip-path="url(#round)">
<circle cx="128" cy="104" r="46" fill="url(#fig)"/>
<path d="M 44 256 C 48 190 86 166 128 166 C 170 166 208 190 212 256 Z" fill="url(#fig)"/>
</g>
<circle cx="128" cy="128" r="120" fill="none" stroke="#FFFFFF" stroke-width="6" opacity="0.6"/>
</svg>
'''

# --- emoji -----------------------------------------------------------------

FACE = '''<defs>
<radialGradient id="face" cx="38%" cy="30%" r="75%"><stop offset="0" stop-color="#FFF3A0"/><stop offset="0.6" stop-color="#FFD23F"/><stop offset="1" stop-color="#F59E0B"/></radialGradient>
<radialGradient id="angry" cx="38%" cy="30%" r="75%"><stop offset="0" stop-color="#FFB199"/><stop offset="0.6" stop-color="#FF6B4A"/><stop offset="1" stop-color="#D92D20"/></radialGradient>
<radialGradient id="heart" cx="35%" cy="30%" r="75%"><stop offset="0" stop-color="#FF9AAE"/><stop offset="1" stop-color="#E0115F"/></radialGradient>
</defs>'''


def face(fill, inner):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">{FACE}'
            f'<ellipse cx="100" cy="188" rx="62" ry="8" fill="#000000" opacity="0.18"/>'
            f'<circle cx="100" cy="96" r="84" fill="url(#{fill})" stroke="#C77700" stroke-width="3"/>'
            f'<ellipse cx="70" cy="46" rx="26" ry="14" fill="#FFFFFF" opacity="0.55" transform="rotate(-25 70 46)"/>'
            f'{inner}</svg>\n')


EYES = ('<ellipse cx="72" cy="84" rx="10" ry="14" fill="#3B2207"/><ellipse cx="128" cy="84" rx="10" ry="14" fill="#3B2207"/>'
        '<circle cx="75" cy="79" r="4" fill="#FFFFFF"/><circle cx="131" cy="79" r="4" fill="#FFFFFF"/>')
HAPPY_EYES = ('<path d="M 58 88 C 64 74 80 74 86 88" fill="none" stroke="#3B2207" stroke-width="8" stroke-linecap="round"/>'
              '<path d="M 114 88 C 120 74 136 74 142 88" fill="none" stroke="#3B2207" stroke-width="8" stroke-linecap="round"/>')
DARK = "#3B2207"

HEART = 'M 0 -6 C -10 -22 -34 -16 -30 4 C -27 18 -8 28 0 36 C 8 28 27 18 30 4 C 34 -16 10 -22 0 -6 Z'

EMOJI = {
    # laughing with tears
    1: face("face", HAPPY_EYES +
            f'<path d="M 50 112 C 60 170 140 170 150 112 Z" fill="{DARK}"/>'
            '<path d="M 64 114 L 136 114 C 134 124 66 124 64 114 Z" fill="#FFFFFF"/>'
            '<path d="M 78 150 C 90 142 110 142 122 150 C 112 160 88 160 78 150 Z" fill="#FF6B6B"/>'
            '<path d="M 40 90 C 28 104 30 118 40 120 C 50 118 52 104 40 90 Z" fill="#5BC0FF"/>'
            '<path d="M 160 90 C 148 104 150 118 160 120 C 170 118 172 104 160 90 Z" fill="#5BC0FF"/>'),
    # big smile
    2: face("face", EYES + f'<path d="M 58 118 C 70 160 130 160 142 118" fill="none" stroke="{DARK}" stroke-width="9" stroke-linecap="round"/>'
            '<ellipse cx="50" cy="116" rx="12" ry="7" fill="#FF7A7A" opacity="0.5"/><ellipse cx="150" cy="116" rx="12" ry="7" fill="#FF7A7A" opacity="0.5"/>'),
    # heart eyes
    3: face("face", f'<path d="{HEART}" fill="url(#heart)" transform="translate(70 78) scale(0.75)"/>'
            f'<path d="{HEART}" fill="url(#heart)" transform="translate(130 78) scale(0.75)"/>'
            f'<path d="M 62 122 C 74 158 126 158 138 122 Z" fill="{DARK}"/>'),
    # cool with sunglasses
    4: face("face", '<path d="M 42 72 L 158 72 L 154 84 C 150 108 116 108 112 86 L 88 86 C 84 108 50 108 46 84 Z" fill="#1C1E2E"/>'
            '<path d="M 56 80 L 74 80 L 62 94 Z" fill="#FFFFFF" opacity="0.5"/><path d="M 120 80 L 138 80 L 126 94 Z" fill="#FFFFFF" opacity="0.5"/>'
            f'<path d="M 70 134 C 86 148 114 148 134 128" fill="none" stroke="{DARK}" stroke-width="8" stroke-linecap="round"/>'),
    # wink with tongue
    5: face("face", '<ellipse cx="72" cy="84" rx="10" ry="14" fill="#3B2207"/><circle cx="75" cy="79" r="4" fill="#FFFFFF"/>'
            f'<path d="M 114 86 C 122 78 134 78 142 86" fill="none" stroke="{DARK}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M 60 118 C 72 148 128 148 140 118 Z" fill="{DARK}"/>'
            '<path d="M 96 132 C 96 160 132 162 128 134 Z" fill="#FF5A7A"/>'),
    # crying
    6: face("face", f'<path d="M 58 80 L 86 70" stroke="{DARK}" stroke-width="6" stroke-linecap="round"/><path d="M 142 80 L 114 70" stroke="{DARK}" stroke-width="6" stroke-linecap="round"/>'
            '<ellipse cx="72" cy="96" rx="9" ry="11" fill="#3B2207"/><ellipse cx="128" cy="96" rx="9" ry="11" fill="#3B2207"/>'
            '<path d="M 64 108 C 56 132 54 160 66 162 C 78 160 74 132 64 108 Z" fill="#5BC0FF"/>'
            f'<path d="M 70 150 C 84 130 116 130 130 150" fill="none" stroke="{DARK}" stroke-width="8" stroke-linecap="round"/>'),
    # angry
    7: face("angry", f'<path d="M 52 66 L 88 82" stroke="{DARK}" stroke-width="9" stroke-linecap="round"/><path d="M 148 66 L 112 82" stroke="{DARK}" stroke-width="9" stroke-linecap="round"/>'
            '<ellipse cx="74" cy="96" rx="9" ry="10" fill="#3B2207"/><ellipse cx="126" cy="96" rx="9" ry="10" fill="#3B2207"/>'
            f'<path d="M 68 148 C 82 132 118 132 132 148" fill="none" stroke="{DARK}" stroke-width="9" stroke-linecap="round"/>'),
    # surprised
    8: face("face", '<ellipse cx="72" cy="80" rx="12" ry="16" fill="#FFFFFF" stroke="#3B2207" stroke-width="4"/><circle cx="72" cy="82" r="7" fill="#3B2207"/>'
            '<ellipse cx="128" cy="80" rx="12" ry="16" fill="#FFFFFF" stroke="#3B2207" stroke-width="4"/><circle cx="128" cy="82" r="7" fill="#3B2207"/>'
            f'<ellipse cx="100" cy="134" rx="16" ry="20" fill="{DARK}"/>'),
    # thinking
    9: face("face", EYES + f'<path d="M 62 62 C 70 54 82 54 88 60" fill="none" stroke="{DARK}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M 86 134 L 130 126" stroke="{DARK}" stroke-width="8" stroke-linecap="round"/>'
            '<path d="M 60 168 C 56 140 76 132 90 140 L 112 150 C 120 154 116 166 106 164 L 96 162 C 100 176 84 186 70 180 Z" fill="#FFC233" stroke="#C77700" stroke-width="3"/>'),
    # thumbs up
    10: ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200"><defs>'
         '<linearGradient id="hand" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FFE27A"/><stop offset="1" stop-color="#F5A70B"/></linearGradient>'
         '<linearGradient id="cuff" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6CC0FF"/><stop offset="1" stop-color="#1E6FD9"/></linearGradient></defs>'
         '<ellipse cx="100" cy="188" rx="62" ry="8" fill="#000000" opacity="0.18"/>'
         '<rect x="28" y="96" width="40" height="84" rx="10" fill="url(#cuff)" stroke="#0A4F9E" stroke-width="3"/>'
         '<path d="M 68 100 L 96 30 C 100 16 126 16 124 38 L 118 82 L 160 82 C 178 82 180 104 166 108 C 180 112 178 132 164 134 '
         'C 176 138 172 158 158 158 C 168 164 160 180 148 180 L 68 180 Z" fill="url(#hand)" stroke="#C77700" stroke-width="4" stroke-linejoin="round"/>'
         '<path d="M 122 108 L 164 108 M 124 134 L 162 134 M 126 158 L 156 158" stroke="#C77700" stroke-width="4" stroke-linecap="round"/>'
         '<path d="M 104 36 C 106 30 112 28 116 32" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.7"/></svg>\n'),
    # heart
    11: ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">' + FACE +
         '<ellipse cx="100" cy="188" rx="62" ry="8" fill="#000000" opacity="0.18"/>'
         f'<path d="{HEART}" fill="url(#heart)" stroke="#A30B45" stroke-width="1.5" transform="translate(100 82) scale(2.6)"/>'
         '<ellipse cx="62" cy="62" rx="18" ry="11" fill="#FFFFFF" opacity="0.6" transform="rotate(-35 62 62)"/></svg>\n'),
    # party
    12: face("face", HAPPY_EYES + f'<path d="M 62 118 C 74 156 126 156 138 118 Z" fill="{DARK}"/>'
             '<path d="M 112 30 L 170 6 L 150 62 Z" fill="#7C4DFF" stroke="#4A2AA8" stroke-width="3" stroke-linejoin="round"/>'
             '<circle cx="170" cy="6" r="8" fill="#FFC61A"/>'
             '<circle cx="30" cy="40" r="6" fill="#2DB24A"/><rect x="170" y="96" width="12" height="12" fill="#1E8CE8" transform="rotate(30 176 102)"/>'
             '<circle cx="24" cy="130" r="5" fill="#E8343A"/><rect x="40" y="16" width="10" height="10" fill="#FF7A45" transform="rotate(20 45 21)"/>'),
}

for i, spec in enumerate(AVATARS, start=1):
    write("avatar", str(i), avatar(i, spec))
write("default", "default-user", DEFAULT_USER)
for n, text in EMOJI.items():
    write("emoji", str(n), text)

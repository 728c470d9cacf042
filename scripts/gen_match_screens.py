#!/usr/bin/env python3
"""Draws the match's full-screen art: the end screen (backgrounds, result banners, match-kind banners and glows),
the highlight interstitials (crowds and the caster) with their banners, the feedback banners of the play results
and the side rings of the map. Writes SVG files to content/art/match and their art file
content/art/match_screens.yaml.

Run from the repository root:
    python3 scripts/gen_match_screens.py
"""
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
ICONS = os.path.join(CONTENT, "vendor/node_modules/@iconify-json/game-icons/icons.json")
OUT = os.path.join(CONTENT, "art/match")
YAML = os.path.join(CONTENT, "art/match_screens.yaml")

NAVY, PANEL, RAISED, LINE = "#0b1020", "#151c33", "#1e2848", "#2c3860"
OWN, OPPONENT, GOLD, GOOD, QUIET = "#38a3ff", "#ff5468", "#ffc53d", "#3ddc97", "#93a0c8"

with open(ICONS) as f:
    _doc = json.load(f)
ICON = {k: v["body"] for k, v in _doc["icons"].items()}


def icon(name, fill, x, y, size, opacity=1.0):
    body = ICON[name].replace("currentColor", fill)
    return (f'<g transform="translate({x:.1f} {y:.1f}) scale({size / 512:.4f})" fill-opacity="{opacity:.2f}">'
            f"{body}</g>")


def svg(w, h, inner, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{inner}</svg>\n")


def radial(id_, color, cx, cy, r, opacity):
    return (f'<radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{color}" stop-opacity="{opacity}"/>'
            f'<stop offset="0.5" stop-color="{color}" stop-opacity="{opacity * 0.35:.3f}"/>'
            f'<stop offset="1" stop-color="{color}" stop-opacity="0"/></radialGradient>')


def linear(id_, stops, y1, y2):
    """A top-to-bottom gradient from y1 to y2 in the user space of the shapes it fills (the rasteriser does not
    honour bounding-box units)."""
    xy = f'gradientUnits="userSpaceOnUse" x1="0" y1="{y1}" x2="0" y2="{y2}"'
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" {xy}>{s}</linearGradient>'


def write(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


# ---- end screen ----------------------------------------------------------------------------------------------------

RESULTS = {"Victory": (GOLD, OWN, "laurels-trophy"), "Defeat": (OPPONENT, "#5a6488", "broken-shield")}
KINDS = {"Scrim": "crossed-swords", "Tournament": "trophy-cup"}


def end_background(result):
    accent, second, _ = RESULTS[result]
    w, h = 1080, 1920
    d = (linear("ground", [(0, "#131b3a", 1), (0.55, NAVY, 1), (1, "#070a14", 1)], 0, 1920)
         + radial("a", accent, 540, 760, 900, 0.42) + radial("b", second, 540, 1500, 800, 0.3))
    inner = f'<rect width="{w}" height="{h}" fill="url(#ground)"/>'
    inner += f'<rect width="{w}" height="{h}" fill="url(#b)"/><rect width="{w}" height="{h}" fill="url(#a)"/>'
    # Rays from the title, bright after a victory, few and faint after a defeat.
    rays = 18 if result == "Victory" else 8
    for i in range(rays):
        a0 = 2 * math.pi * i / rays
        a1 = a0 + math.pi / rays * 0.45
        r = 1500
        p = (f"M540 760L{540 + r * math.cos(a0):.0f} {760 + r * math.sin(a0):.0f}"
             f"L{540 + r * math.cos(a1):.0f} {760 + r * math.sin(a1):.0f}Z")
        inner += f'<path d="{p}" fill="{accent}" fill-opacity="{0.07 if result == "Victory" else 0.035}"/>'
    # Confetti after a victory, falling ash after a defeat, none in the band where the ribbon's word and the line
    # under it lie at any height of the screen (from 14 % down to 53 %), where a speck would read as a mark.
    rnd = random.Random(7 if result == "Victory" else 11)
    for _ in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        while 0.12 * h < y < 0.55 * h and 0.02 * w < x < 0.98 * w:
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        if result == "Victory":
            c = rnd.choice([GOLD, OWN, GOOD, "#ffffff", "#b07cff"])
            a = rnd.uniform(0, 180)
            inner += (f'<rect x="{x:.0f}" y="{y:.0f}" width="{rnd.uniform(10, 22):.0f}" height="{rnd.uniform(5, 10):.0f}"'
                      f' fill="{c}" fill-opacity="{rnd.uniform(0.35, 0.8):.2f}" transform="rotate({a:.0f} {x:.0f} {y:.0f})"/>')
        else:
            inner += (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(2, 6):.1f}" fill="{QUIET}" '
                      f'fill-opacity="{rnd.uniform(0.1, 0.35):.2f}"/>')
    return svg(w, h, inner, d)


def end_top(result):
    """The ribbon behind the result word."""
    accent, second, mark = RESULTS[result]
    w, h = 1080, 360
    d = linear("band", [(0, mix(accent, "#ffffff", 0.35), 1), (0.5, accent, 1), (1, mix(accent, NAVY, 0.35), 1)], 70, 290)
    inner = (f'<g transform="translate(0 50)">'
             f'<path d="M40 110H1040L1000 180L1040 250H40L80 180Z" fill="{mix(accent, NAVY, 0.6)}"/>'
             f'<path d="M120 70H960V290H120Z" fill="url(#band)"/>'
             f'<path d="M120 70H960V290H120Z" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="6"/>'
             f'<path d="M140 90H940V130H140Z" fill="#ffffff" fill-opacity="0.14"/></g>')
    inner += icon(mark, "#ffffff", 480, 4, 120, 0.95) if result == "Victory" else ""
    return svg(w, h, inner, d)


def end_kind(kind, result):
    """The lower banner: the kind of match in the result's colours."""
    accent, second, _ = RESULTS[result]
    w, h = 1080, 480
    d = linear("plate", [(0, RAISED, 1), (1, PANEL, 1)], 60, 420)
    inner = (f'<rect x="90" y="60" width="900" height="360" rx="48" fill="url(#plate)"/>'
             f'<rect x="90" y="60" width="900" height="360" rx="48" fill="none" stroke="{accent}" '
             f'stroke-width="8" stroke-opacity="0.8"/>'
             f'<circle cx="540" cy="240" r="150" fill="{accent}" fill-opacity="0.16"/>')
    inner += icon(KINDS[kind], accent if result == "Victory" else mix(accent, QUIET, 0.4), 420, 120, 240)
    for i, x in enumerate((210, 870)):  # side marks: laurels or cracks
        name = "laurel-crown" if result == "Victory" else "cracked-shield"
        inner += icon(name, accent, x - 70, 170, 140, 0.45)
    return svg(w, h, inner, d)


def end_glow(kind, result):
    accent, second, _ = RESULTS[result]
    w = h = 1080
    strength = 0.6 if result == "Victory" else 0.35
    if kind == "Scrim":
        strength *= 0.8
    d = radial("g", accent, 540, 540, 540, strength)
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#g)"/>', d)


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


# ---- interstitials -------------------------------------------------------------------------------------------------

def crowd(light, seed):
    """A cheering crowd lit from the stage in the given colour, arms and banners up."""
    w, h = 1080, 720
    d = (linear("sky", [(0, mix(light, NAVY, 0.55), 1), (1, NAVY, 1)], 0, 720)
         + radial("spot", light, 540, 120, 700, 0.7))
    inner = f'<rect width="{w}" height="{h}" rx="40" fill="url(#sky)"/><rect width="{w}" height="{h}" rx="40" fill="url(#spot)"/>'
    for i in range(7):  # stage lights
        x = 80 + i * 153
        inner += (f'<path d="M{x} 0L{x - 90} {h}H{x + 90}Z" fill="#ffffff" fill-opacity="0.045"/>'
                  f'<circle cx="{x}" cy="16" r="14" fill="#ffffff" fill-opacity="0.8"/>')
    rnd = random.Random(seed)
    for row, (y, r, shade) in enumerate(((430, 46, 0.55), (520, 54, 0.75), (620, 62, 1.0))):
        color = mix(NAVY, "#000000", 0.2) if shade == 1.0 else mix(light, NAVY, 1 - (1 - shade) * 0.4 - 0.5)
        x = -20 + row * 30
        while x < w + 60:
            head_y = y - rnd.uniform(0, 24)
            inner += f'<circle cx="{x:.0f}" cy="{head_y:.0f}" r="{r * 0.55:.0f}" fill="{color}"/>'
            inner += (f'<path d="M{x - r:.0f} {h}V{head_y + r * 0.9:.0f}Q{x:.0f} {head_y + r * 0.3:.0f} '
                      f'{x + r:.0f} {head_y + r * 0.9:.0f}V{h}Z" fill="{color}"/>')
            if rnd.random() < 0.35:  # raised arms
                side = rnd.choice((-1, 1))
                inner += (f'<path d="M{x + side * r * 0.6:.0f} {head_y + r:.0f}L{x + side * r * 1.1:.0f} '
                          f'{head_y - r * 1.2:.0f}" stroke="{color}" stroke-width="{r * 0.32:.0f}" '
                          f'stroke-linecap="round"/>')
            if row == 1 and rnd.random() < 0.18:  # a fan banner
                inner += (f'<path d="M{x:.0f} {head_y - r * 0.5:.0f}V{head_y - r * 2.6:.0f}" stroke="{color}" stroke-width="8"/>'
                          f'<rect x="{x:.0f}" y="{head_y - r * 2.6:.0f}" width="{r * 1.6:.0f}" height="{r:.0f}" '
                          f'fill="{light}" fill-opacity="0.9"/>')
            x += r * rnd.uniform(1.5, 1.9)
    return svg(w, h, inner, d)


def caster():
    """The caster's desk: a headset figure in the spotlight."""
    w, h = 1080, 720
    d = (linear("sky", [(0, "#1b2550", 1), (1, NAVY, 1)], 0, 720) + radial("spot", GOLD, 540, 300, 520, 0.45))
    inner = f'<rect width="{w}" height="{h}" rx="40" fill="url(#sky)"/><rect width="{w}" height="{h}" rx="40" fill="url(#spot)"/>'
    inner += icon("headphones", "#ffffff", 360, 110, 360)
    inner += (f'<path d="M120 560H960L1000 720H80Z" fill="{RAISED}"/>'
              f'<path d="M120 560H960V584H120Z" fill="{GOLD}" fill-opacity="0.85"/>')
    inner += icon("microphone", GOLD, 490, 430, 110)
    return svg(w, h, inner, d)


BANNER_MOODS = {"Good": OWN, "Bad": OPPONENT, "Neutral": QUIET}
BANNER_KINDS = {"Scrim": "crossed-swords", "Ranked": "laurel-crown"}


def interstitial_banner(kind, mood, place):
    """The strips above and below an interstitial: a slanted band in the mood's colour with the kind's mark."""
    color = BANNER_MOODS[mood]
    w, h = 1080, 160
    if place == "Top":
        band = f'<path d="M0 20H1080V120H0Z" fill="{color}"/><path d="M0 120H1080V136H0Z" fill="{mix(color, NAVY, 0.5)}"/>'
    else:
        band = f'<path d="M0 40H1080V140H0Z" fill="{color}"/><path d="M0 24H1080V40H0Z" fill="{mix(color, NAVY, 0.5)}"/>'
    stripes = "".join(
        f'<path d="M{x} {h}L{x + 60} 0H{x + 84}L{x + 24} {h}Z" fill="#ffffff" fill-opacity="0.10"/>'
        for x in range(-40, w, 120))
    mark = icon(BANNER_KINDS[kind], "#ffffff", 500, 36 if place == "Top" else 56, 80, 0.9)
    return svg(w, h, band + stripes + mark)


def feedback_banner(color):
    """A sliceable plate for a play's result text: rounded, with the side's colour along its left edge."""
    w, h = 256, 128
    inner = (f'<rect width="{w}" height="{h}" rx="28" fill="{PANEL}" fill-opacity="0.94"/>'
             f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="26" fill="none" stroke="{color}" '
             f'stroke-width="4" stroke-opacity="0.8"/>'
             f'<path d="M0 28Q0 0 28 0H40V128H28Q0 128 0 100Z" fill="{color}"/>')
    # Drawn 512 high, the height that slices are measured in.
    return svg(w, h, inner).replace(f'width="{w}" height="{h}"', f'width="{w * 4}" height="{h * 4}"', 1)


def ring(color, dashed=False):
    """The side's ring around a champion or a monster on the map."""
    w = h = 512
    inner = f'<circle cx="256" cy="256" r="236" fill="none" stroke="{color}" stroke-width="40"/>'
    if dashed:
        inner += (f'<circle cx="256" cy="256" r="236" fill="none" stroke="{NAVY}" stroke-width="44" '
                  f'stroke-dasharray="46 46" stroke-opacity="0.55"/>')
    return svg(w, h, inner)


# ---- picks and bans ------------------------------------------------------------------------------------------------

METALS = {"White": ("#ffffff", "#c8cedb"), "Silver": ("#e4e9f5", "#8a92a4"), "Gold": ("#ffe28a", "#d9a21b")}


def frame(metal, w=512, h=512, rx=64, width=18):
    """A sliceable rounded frame in a metal: a bright edge over a darker one."""
    light, dark = METALS[metal]
    d = linear("m", [(0, light, 1), (1, dark, 1)], 0, h)
    inner = (f'<rect x="{width / 2}" y="{width / 2}" width="{w - width}" height="{h - width}" rx="{rx}" fill="none" '
             f'stroke="url(#m)" stroke-width="{width}"/>'
             f'<rect x="{width + 4}" y="{width + 4}" width="{w - 2 * width - 8}" height="{h - 2 * width - 8}" '
             f'rx="{rx - width}" fill="none" stroke="{light}" stroke-opacity="0.35" stroke-width="4"/>')
    return svg(w, h, inner, d)


def slanted_frame(metal):
    """The frame of a slanted summary picture, the same parallelogram as the picture."""
    light, dark = METALS[metal]
    w, h, k = 1024, 512, 160
    d = linear("m", [(0, light, 1), (1, dark, 1)], 0, h)
    inner = (f'<polygon points="{k + 12},10 {w - 12},10 {w - k - 12},{h - 10} 12,{h - 10}" fill="none" '
             f'stroke="url(#m)" stroke-width="20" stroke-linejoin="round"/>')
    return svg(w, h, inner, d)


def status_circle(color, mark):
    """A round mark on a picture: a tick for a pick, a bar for a ban."""
    w = h = 512
    inner = f'<circle cx="256" cy="256" r="240" fill="{color}"/><circle cx="256" cy="256" r="240" fill="none" stroke="{NAVY}" stroke-width="24"/>'
    if mark == "tick":
        inner += '<path d="M140 262L220 342L378 176" fill="none" stroke="#ffffff" stroke-width="64" stroke-linecap="round" stroke-linejoin="round"/>'
    else:
        inner += '<path d="M150 150L362 362" stroke="#ffffff" stroke-width="64" stroke-linecap="round"/>'
        inner += '<circle cx="256" cy="256" r="150" fill="none" stroke="#ffffff" stroke-width="48"/>'
    return svg(w, h, inner)


def corner(color, top_left):
    """A corner glow of the summary: the side's colour fading from its corner."""
    w, h = 1080, 720
    cx, cy = (0, 0) if top_left else (w, h)
    d = radial("g", color, cx, cy, 900, 0.55)
    pts = f"0,0 {w * 0.72:.0f},0 0,{h:.0f}" if top_left else f"{w},{h} {w * 0.28:.0f},{h} {w},0"
    inner = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
    inner += f'<polygon points="{pts}" fill="{color}" fill-opacity="0.10"/>'
    return svg(w, h, inner, d)


def versus():
    """VS in bold letters between the teams, over crossed swords."""
    w, h = 512, 512
    d = linear("m", [(0, "#ffffff", 1), (1, "#c8cedb", 1)], 150, 376)
    inner = icon("crossed-swords", GOLD, 56, 56, 400, 0.35)
    inner += '<path d="M52 150H118L166 296L214 150H280L200 376H132Z" fill="url(#m)"/>'
    inner += ('<path transform="translate(22 0)" d="M440 188C430 160 404 146 372 146C330 146 300 170 300 204C300 276 418 252 418 300'
              'C418 320 398 332 372 332C344 332 324 318 314 294" fill="none" stroke="url(#m)" stroke-width="44" '
              'stroke-linecap="round"/>')
    return svg(w, h, inner, d)


def main():
    lines = ["# The match's full-screen art and banners, drawn by scripts/gen_match_screens.py: edit the script, not",
             "# the files.", ""]
    for result in RESULTS:
        write(f"end/Img_Background_{result}.svg", end_background(result))
        write(f"end/Img_{result}_Top.svg", end_top(result))
        for kind in KINDS:
            write(f"end/Img_{kind}_{result}.svg", end_kind(kind, result))
            write(f"end/Img_Glow_{kind}_{result}.svg", end_glow(kind, result))
    lines.append('# The end screen: "Match/End Result/Img_Background_Victory", "Img_Scrim_Defeat", "Img_Victory_Top",')
    lines.append('# "Img_Glow_Tournament_Victory" ...')
    lines.append('"Match/End Result/*": {file: "match/end/{name}.svg"}')

    write("reactions/Crowd_1.svg", crowd(OWN, 3))
    write("reactions/Crowd_2.svg", crowd(OPPONENT, 5))
    write("reactions/Shoutcaster.svg", caster())
    for kind in BANNER_KINDS:
        for mood in BANNER_MOODS:
            for place in ("Top", "Bottom"):
                write(f"reactions/Banner_{kind}_{mood}_{place}.svg", interstitial_banner(kind, mood, place))
    lines += ["", "# Highlight interstitials by image name (the enumeration's member names in either spelling),",
              "# and their banners by match kind, mood and place."]
    lines.append('"Match/MatchVisReactions/Img_MatchVis_Interstitial_*":')
    lines.append('  file: "match/reactions/{name}.svg"')
    lines.append('  names: {Crowd_1: Crowd_1, Crowd_2: Crowd_2, Shoutcaster: Shoutcaster, CROWD_1: Crowd_1, '
                 'CROWD_2: Crowd_2, SHOUTCASTER: Shoutcaster, Crowd1: Crowd_1, Crowd2: Crowd_2}')
    lines.append('"Match/MatchVisReactions/Img_MatchVis_InterstitialBanner_*": {file: "match/reactions/Banner_{name}.svg"}')

    for name, color in (("Player", OWN), ("Opponent", OPPONENT), ("Neutral", QUIET)):
        write(f"ui/Feedback_Banner_{name}.svg", feedback_banner(color))
    write("ui/Border_Player.svg", ring(OWN))
    write("ui/Border_Opponent.svg", ring(OPPONENT))
    write("ui/BorderDeath_Player.svg", ring(OWN, True))
    write("ui/BorderDeath_Opponent.svg", ring(OPPONENT, True))
    lines += ["", "# The plates of the play results (sliced), and the side rings of the map."]
    lines.append('"Match/MatchUI/Atlas[Img_MatchVis_Feedback_Banner_*]": {file: "match/ui/Feedback_Banner_{name}.svg", '
                 "slice: [192, 128, 128, 128]}")
    lines.append('"Match/MatchWorld/Atlas[Img_MatchVis_Border_*]": {file: "match/ui/Border_{name}.svg"}')
    lines.append('"Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeath*]": {file: "match/ui/BorderDeath_{name}.svg"}')
    for metal in METALS:
        write(f"picks/Border_{metal}.svg", frame(metal))
        write(f"picks/Summary_Border_{metal}.svg", slanted_frame(metal))
    write("picks/Picks_Circle.svg", status_circle(GOOD, "tick"))
    write("picks/Ban_Circle.svg", status_circle(OPPONENT, "ban"))
    write("picks/Ban_Circle_Grey.svg", status_circle("#5a6488", "ban"))
    write("picks/Role_Background.svg", svg(512, 512, f'<rect width="512" height="512" rx="96" fill="{RAISED}"/>'
                                        f'<rect x="8" y="8" width="496" height="496" rx="88" fill="none" '
                                        f'stroke="{LINE}" stroke-width="16"/>'))
    write("picks/Corner_Blue.svg", corner(OWN, True))
    write("picks/Corner_Red.svg", corner(OPPONENT, False))
    write("picks/VS.svg", versus())
    lines += ["", "# Picks and bans: the frames of pictures and cards (sliced), the pick and ban marks, the summary's",
              "# corners and its versus mark."]
    for metal in METALS:
        lines.append(f'"Match/MatchUI/Atlas[Img_FX_PickandBan_Border_{metal}]": '
                     f'{{file: "match/picks/Border_{metal}.svg", slice: [80, 80, 80, 80]}}')
        lines.append(f'"Match/MatchUI/Atlas[Img_FX_Border_PickandBan_{metal}]": '
                     f'{{file: "match/picks/Border_{metal}.svg", slice: [80, 80, 80, 80]}}')
        lines.append(f'"Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_{metal}]": '
                     f'{{file: "match/picks/Summary_Border_{metal}.svg", slice: [200, 40, 200, 40]}}')
    lines.append('"Match/MatchUI/Atlas[Ico_Picks_Circle]": {file: "match/picks/Picks_Circle.svg"}')
    lines.append('"Match/MatchUI/Atlas[Ico_Ban_Circle]": {file: "match/picks/Ban_Circle.svg"}')
    lines.append('"Match/MatchUI/Atlas[Ico_Ban_Circle_Grey]": {file: "match/picks/Ban_Circle_Grey.svg"}')
    lines.append('"Match/MatchUI/Atlas[Img_PickandBan_Role_Background]": {file: "match/picks/Role_Background.svg", '
                 "slice: [120, 120, 120, 120]}")
    lines.append('"Match/MatchUI/Atlas[Ico_PickandBan_Odds]": {icon: perspective-dice-six-faces-five, color: "#ffffff"}')
    lines.append('"Match/MatchUI/Atlas[Ico_PickandBan_TeamPower]": {icon: mailed-fist, color: "#ffffff"}')
    lines.append('"Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Blue": {file: "match/picks/Corner_Blue.svg"}')
    lines.append('"Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Red": {file: "match/picks/Corner_Red.svg"}')
    lines.append('"Match/MiscMatchLarge/Img_PickandBan_VS": {file: "match/picks/VS.svg"}')
    with open(YAML, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("written", os.path.relpath(YAML, ROOT))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the season tournaments' pictures: an icon and a header per tournament of the table, in the colours of
its kind (cups gold, challenges violet) and its levels (rookie plain, pro with laurels)."""
import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "art" / "tournaments"
KINDS = {
    "RookieCup": ("#e8b04a", "#1b2440", False, False),
    "RookieChallenge": ("#9b7bff", "#1d1d42", True, False),
    "ProCup": ("#f3c969", "#231c35", False, True),
    "ProChallenge": ("#c08cff", "#24163c", True, True),
}


def star(cx, cy, r_out, r_in, points=5, turn=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / points)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def cup(cx, cy, s, colour):
    """A trophy cup centred at (cx, cy), `s` units tall."""
    w = s * 0.62
    top = cy - s * 0.5
    return (
        f'<path d="M{cx - w / 2:.1f} {top:.1f} H{cx + w / 2:.1f} V{top + s * 0.18:.1f} '
        f'C{cx + w / 2:.1f} {top + s * 0.52:.1f} {cx + s * 0.12:.1f} {top + s * 0.6:.1f} {cx + s * 0.07:.1f} {top + s * 0.64:.1f} '
        f'V{top + s * 0.8:.1f} H{cx + s * 0.2:.1f} V{top + s:.1f} H{cx - s * 0.2:.1f} V{top + s * 0.8:.1f} H{cx - s * 0.07:.1f} '
        f'V{top + s * 0.64:.1f} C{cx - s * 0.12:.1f} {top + s * 0.6:.1f} {cx - w / 2:.1f} {top + s * 0.52:.1f} {cx - w / 2:.1f} {top + s * 0.18:.1f} Z" '
        f'fill="{colour}"/>'
        f'<path d="M{cx - w / 2:.1f} {top + s * 0.08:.1f} H{cx - w / 2 - s * 0.14:.1f} C{cx - w / 2 - s * 0.16:.1f} {top + s * 0.3:.1f} '
        f'{cx - w / 2 - s * 0.02:.1f} {top + s * 0.38:.1f} {cx - w / 2 + s * 0.06:.1f} {top + s * 0.4:.1f}" fill="none" stroke="{colour}" '
        f'stroke-width="{s * 0.05:.1f}"/>'
        f'<path d="M{cx + w / 2:.1f} {top + s * 0.08:.1f} H{cx + w / 2 + s * 0.14:.1f} C{cx + w / 2 + s * 0.16:.1f} {top + s * 0.3:.1f} '
        f'{cx + w / 2 + s * 0.02:.1f} {top + s * 0.38:.1f} {cx + w / 2 - s * 0.06:.1f} {top + s * 0.4:.1f}" fill="none" stroke="{colour}" '
        f'stroke-width="{s * 0.05:.1f}"/>'
    )


def laurels(cx, cy, r, colour):
    leaves = []
    for side in (-1, 1):
        for i in range(6):
            a = math.radians(120 + i * 22) if side < 0 else math.radians(60 - i * 22)
            x, y = cx + r * math.cos(a), cy + r * math.sin(a)
            rot = math.degrees(a) + (90 if side > 0 else -90)
            leaves.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 0.09:.1f}" ry="{r * 0.2:.1f}" '
                          f'transform="rotate({rot:.1f} {x:.1f} {y:.1f})" fill="{colour}" fill-opacity="0.85"/>')
    return "".join(leaves)


def icon(name, colour, ground, challenge, pro):
    body = [f'<circle cx="128" cy="128" r="120" fill="{ground}"/>',
            f'<circle cx="128" cy="128" r="112" fill="none" stroke="{colour}" stroke-width="8"/>']
    if pro:
        body.append(laurels(128, 132, 92, colour))
    body.append(cup(128, 128, 128, colour))
    if challenge:
        body.append(f'<path d="{star(128, 104, 20, 8)}" fill="{ground}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
            + "".join(body) + "</svg>\n")


def header(name, colour, ground, challenge, pro):
    stripes = "".join(
        f'<path d="M{760 + 200 * i} 400 L{980 + 200 * i} 0 H{1060 + 200 * i} L{840 + 200 * i} 400 Z" '
        f'fill="{colour}" fill-opacity="0.06"/>' for i in range(5))
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="1760" height="400" viewBox="0 0 1760 400">',
        '<defs><linearGradient id="bg" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="1760" y2="0">'
        f'<stop offset="0" stop-color="#121a30"/><stop offset="0.55" stop-color="{ground}"/>'
        f'<stop offset="1" stop-color="{colour}" stop-opacity="0.55"/></linearGradient>'
        '<radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="1480" cy="200" r="520">'
        f'<stop offset="0" stop-color="{colour}" stop-opacity="0.3"/>'
        f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>',
        '<rect width="1760" height="400" fill="url(#bg)"/><rect width="1760" height="400" fill="url(#glow)"/>',
        stripes,
    ]
    if pro:
        parts.append(laurels(1480, 210, 150, colour))
    parts.append(cup(1480, 200, 230, colour))
    if challenge:
        parts.append(f'<path d="{star(1480, 160, 34, 14)}" fill="{ground}"/>')
    parts.append("</svg>\n")
    return "".join(parts)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (colour, ground, challenge, pro) in KINDS.items():
        (OUT / f"icon_{name}.svg").write_text(icon(name, colour, ground, challenge, pro))
        (OUT / f"header_{name}.svg").write_text(header(name, colour, ground, challenge, pro))


if __name__ == "__main__":
    main()

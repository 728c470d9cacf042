#!/usr/bin/env python3
"""Draws the live-operations pictures: each event's list row, details header and rewards banner, and the banners'
tiles, as SVG into content/art/liveops/. Run again after changing an event's colours."""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "art", "liveops")

# Each picture: (name, base colour, accent colour, motif).
EVENTS = [
    ("evening_cup", "#1b2140", "#ff9f43", "cup"),
    ("weekend_major", "#1d1a3a", "#b46cff", "crown"),
    ("morning_sprint", "#132a33", "#3fd0b0", "bolt"),
]
BANNERS = [
    ("banner_events", "#1a2342", "#ffcf4a", "cup"),
    ("banner_league", "#162233", "#58a6ff", "crown"),
    ("banner_house", "#24192f", "#ff6f91", "bolt"),
]
SIZES = {"row": (960, 240), "header": (1760, 400), "rewards": (1760, 320), "tile": (1760, 360)}


def motif(kind, cx, cy, s, accent):
    if kind == "cup":
        return (f'<path d="M{cx-s},{cy-s} h{2*s} v{s*0.6} a{s},{s} 0 0 1 {-2*s},0 z" fill="{accent}"/>'
                f'<rect x="{cx-s*0.18}" y="{cy+s*0.55}" width="{s*0.36}" height="{s*0.5}" fill="{accent}"/>'
                f'<rect x="{cx-s*0.6}" y="{cy+s*1.0}" width="{s*1.2}" height="{s*0.22}" rx="{s*0.08}" fill="{accent}"/>')
    if kind == "crown":
        pts = [(cx - s, cy + s * 0.6), (cx - s, cy - s * 0.5), (cx - s * 0.5, cy), (cx, cy - s * 0.8),
               (cx + s * 0.5, cy), (cx + s, cy - s * 0.5), (cx + s, cy + s * 0.6)]
        return '<polygon points="' + " ".join(f"{x:.0f},{y:.0f}" for x, y in pts) + f'" fill="{accent}"/>'
    pts = [(cx + s * 0.2, cy - s), (cx - s * 0.6, cy + s * 0.15), (cx - s * 0.05, cy + s * 0.15),
           (cx - s * 0.25, cy + s), (cx + s * 0.6, cy - s * 0.2), (cx + s * 0.05, cy - s * 0.2)]
    return '<polygon points="' + " ".join(f"{x:.0f},{y:.0f}" for x, y in pts) + f'" fill="{accent}"/>'


def prizes(h):
    """What every event pays by place: a podium, then coins, gems and tickets, left of the motif."""
    g = h / 320
    steps = [(90, 150, "#c9d3ea"), (230, 210, "#ffc53d"), (370, 110, "#d98a4a")]
    podium = "".join(
        f'<rect x="{x*g:.0f}" y="{(280-t)*g:.0f}" width="{130*g:.0f}" height="{t*g:.0f}" rx="{10*g:.0f}" '
        f'fill="#0b1020" opacity="0.55"/><rect x="{x*g:.0f}" y="{(280-t)*g:.0f}" width="{130*g:.0f}" '
        f'height="{18*g:.0f}" rx="{8*g:.0f}" fill="{top}"/>' for x, t, top in steps)
    cx, cy, r = 640 * g, 160 * g, 62 * g
    coin = (f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{r:.0f}" fill="#ffc53d"/>'
            f'<circle cx="{cx:.0f}" cy="{cy:.0f}" r="{r*0.68:.0f}" fill="none" stroke="#b8860b" '
            f'stroke-width="{r*0.12:.0f}"/>')
    gx = 820 * g
    gem = ('<polygon points="' + " ".join(f"{gx+dx*g:.0f},{cy+dy*g:.0f}" for dx, dy in
                                          [(-60, -22), (-30, -58), (30, -58), (60, -22), (0, 62)]) +
           '" fill="#4fc3ff"/><polygon points="' + " ".join(f"{gx+dx*g:.0f},{cy+dy*g:.0f}" for dx, dy in
                                                           [(-60, -22), (60, -22), (0, 62)]) +
           '" fill="#38a3ff"/>')
    tx, tw, th = 940 * g, 170 * g, 100 * g
    ticket = (f'<g transform="rotate(-12 {tx+tw/2:.0f} {cy:.0f})"><rect x="{tx:.0f}" y="{cy-th/2:.0f}" '
              f'width="{tw:.0f}" height="{th:.0f}" rx="{14*g:.0f}" fill="#3ddc97"/>'
              f'<circle cx="{tx:.0f}" cy="{cy:.0f}" r="{18*g:.0f}" fill="#0b1020" opacity="0.6"/>'
              f'<circle cx="{tx+tw:.0f}" cy="{cy:.0f}" r="{18*g:.0f}" fill="#0b1020" opacity="0.6"/>'
              f'<rect x="{tx+tw*0.3:.0f}" y="{cy-th*0.3:.0f}" width="{8*g:.0f}" height="{th*0.6:.0f}" '
              f'fill="#0b1020" opacity="0.35"/></g>')
    return podium + coin + gem + ticket


def picture(base, accent, kind, w, h, extra=""):
    s = h * 0.28
    stripes = "".join(
        f'<rect x="{x}" y="-40" width="{h*0.16:.0f}" height="{h+80}" fill="{accent}" opacity="0.07" '
        f'transform="rotate(18 {x} {h/2:.0f})"/>' for x in range(int(w * 0.35), w, int(h * 0.45)))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{base}"/><stop offset="1" stop-color="{accent}" stop-opacity="0.55"/>'
            f'</linearGradient></defs>\n'
            f'  <rect width="{w}" height="{h}" rx="{h*0.12:.0f}" fill="url(#bg)"/>\n  {stripes}\n'
            f'  <circle cx="{w-h*0.62:.0f}" cy="{h/2:.0f}" r="{h*0.42:.0f}" fill="{base}" opacity="0.55"/>\n'
            f'  {motif(kind, w - h * 0.62, h / 2 - s * 0.2, s, accent)}\n'
            + (f'  {extra}\n' if extra else '') + '</svg>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, base, accent, kind in EVENTS:
        for part in ("row", "header", "rewards"):
            w, h = SIZES[part]
            with open(os.path.join(OUT, f"{name}_{part}.svg"), "w") as f:
                f.write(picture(base, accent, kind, w, h, prizes(h) if part == "rewards" else ""))
    for name, base, accent, kind in BANNERS:
        w, h = SIZES["tile"]
        with open(os.path.join(OUT, f"{name}.svg"), "w") as f:
            f.write(picture(base, accent, kind, w, h))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the dryer picture's artwork (resources/pictures/dryer_*, fan_*,
auger_*, meter_roll_*, emblem_*, auto_mode, bin_*) as SVG files.

The drawings share their palette with the panel's buttons and the small dryer
of the lost-connection view. Animated parts get one file per frame. Run from
the repository root after changing a drawing; the files are committed.
"""

import math
import os
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "pictures")

OUTLINE = "#2a2a2a"
STEEL = ('<linearGradient id="steel" x1="0" y1="0" x2="1" y2="0">'
         '<stop offset="0" stop-color="#f0f2f4"/><stop offset="1" stop-color="#b9c1c8"/></linearGradient>')
STEEL_V = ('<linearGradient id="steelv" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#e8ebee"/><stop offset="1" stop-color="#a9b2ba"/></linearGradient>')
PLENUM = ('<linearGradient id="plenum" x1="0" y1="0" x2="1" y2="0">'
          '<stop offset="0" stop-color="#6d7882"/><stop offset="0.5" stop-color="#8d97a0"/>'
          '<stop offset="1" stop-color="#6d7882"/></linearGradient>')
GRAIN = ('<linearGradient id="grain" x1="0" y1="0" x2="1" y2="0">'
         '<stop offset="0" stop-color="#e6bd58"/><stop offset="1" stop-color="#cf9f3c"/></linearGradient>')


def kernels(x, y, w, h):
    """Grain texture: staggered dashes of kernel colour over the gold."""
    out = []
    for i, cx in enumerate(range(int(x) + 2, int(x + w) - 1, 4)):
        offset = (i % 2) * 2.5
        out.append(f'<path d="M{cx}.5 {y + 1}V{y + h - 1}" stroke="#a67a22" stroke-width="1.6" '
                   f'stroke-dasharray="2,3" stroke-dashoffset="{offset}"/>')
    return out
FLAME = ('<linearGradient id="flame" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#ffe04a"/><stop offset="1" stop-color="#f06a10"/></linearGradient>')
DARK = "#1b2230"


def svg(name, comment, w, h, defs, body, view=None):
    view = view or f"0 0 {w} {h}"
    text = (f'<?xml version="1.0" encoding="UTF-8"?>\n<!-- {comment} -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" viewBox="{view}">\n')
    if defs:
        text += "  <defs>\n    " + "\n    ".join(defs) + "\n  </defs>\n"
    text += "\n".join("  " + line for line in body) + "\n</svg>\n"
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def rect(x, y, w, h, fill, stroke=OUTLINE, extra=""):
    s = f' stroke="{stroke}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"{s}{extra}/>'


def poly(points, fill, stroke=OUTLINE, extra=""):
    pts = " ".join(f"{x},{y}" for x, y in points)
    s = f' stroke="{stroke}"' if stroke else ""
    return f'<polygon points="{pts}" fill="{fill}"{s}{extra}/>'


def ladder(x, top, bottom):
    out = [f'<path d="M{x}.5 {top}V{bottom}M{x + 7}.5 {top}V{bottom}" stroke="#5d6873" stroke-width="1.2"/>']
    rungs = "".join(f"M{x} {y}.5H{x + 8}" for y in range(top + 4, bottom, 7))
    out.append(f'<path d="{rungs}" stroke="#5d6873"/>')
    return out


def tower_body(x0, x1, top, bottom, column, modules):
    """Grain columns either side of the hot-air plenum, module joints across."""
    body = [rect(x0 + 0.5, top + 0.5, x1 - x0 - 1, bottom - top - 1, "url(#plenum)"),
            rect(x0 + 0.5, top + 0.5, column, bottom - top - 1, "url(#grain)"),
            rect(x1 - column - 0.5, top + 0.5, column, bottom - top - 1, "url(#grain)")]
    body += kernels(x0, top, column, bottom - top)
    body += kernels(x1 - column, top, column, bottom - top)
    # perforated screens facing the plenum
    for sx in (x0 + column + 0.5, x1 - column - 0.5):
        body.append(f'<path d="M{sx} {top + 1}V{bottom - 1}" stroke="#3a3f45" stroke-width="1.5" '
                    f'stroke-dasharray="1,1.5"/>')
    height = (bottom - top) / modules
    for m in range(1, modules):
        y = round(top + m * height)
        body.append(rect(x0 - 1.5, y - 2.5, x1 - x0 + 3, 5, "url(#steelv)"))
    # column bands every 40 px or so
    for m in range(modules):
        mtop = top + m * height
        bands = max(1, round(height / 42))
        for b in range(1, bands):
            y = round(mtop + b * height / bands) + 0.5
            body.append(f'<path d="M{x0 + 1} {y}H{x0 + column}M{x1 - column} {y}H{x1 - 1}" stroke="#8a6418"/>')
    body.append(rect(x0 + 0.5, top + 0.5, x1 - x0 - 1, bottom - top - 1, "none", extra=' stroke-width="1.5"'))
    return body


def garner(x0, x1, top, bottom, body_x0, body_x1, body_top):
    return [poly([(x0, bottom), (x1, bottom), (body_x1, body_top), (body_x0, body_top)], "url(#steelv)"),
            rect(x0 + 0.5, top + 0.5, x1 - x0 - 1, bottom - top - 1, "url(#steel)"),
            f'<path d="M{x0 + 3} {top + 3.5}H{x1 - 3}" stroke="#ffffff" stroke-opacity="0.7"/>',
            rect((x0 + x1) / 2 - 8, top + 4.5, 16, bottom - top - 9, DARK, extra=' rx="1"'),
            rect((x0 + x1) / 2 - 6, top + (bottom - top) / 2, 12, (bottom - top) / 2 - 5, "url(#grain)", stroke=None)]


def discharge(x0, x1, top, bottom, slot_x0, slot_x1):
    return [poly([(x0, top), (x1, top), (slot_x1 + 4, bottom), (slot_x0 - 4, bottom)], "#5d6873"),
            rect(slot_x0 + 0.5, top + 1.5, slot_x1 - slot_x0 - 1, bottom - top - 3, DARK, stroke=None, extra=' rx="2"')]


def legs(xs, top, bottom):
    out = []
    for x in xs:
        out.append(rect(x + 0.5, top, 5, bottom - top - 3, "#5d6873"))
        out.append(rect(x - 2, bottom - 3, 10, 3, OUTLINE, stroke=None))
    return out


def tower_one():
    body = []
    body += legs([27, 148], 262, 315)
    body += discharge(25, 155, 262, 288, 64, 114)
    body += [rect(86.5, 286, 7, 4, "#5d6873")]
    body += garner(48, 132, 28, 56, 25, 155, 66)
    body += [rect(86.5, 24, 7, 6, "url(#steel)")]
    body += tower_body(25, 155, 66, 262, 28, 1)
    body += [rect(21.5, 62.5, 137, 5, "url(#steelv)")]
    body += ladder(160, 70, 262)
    svg("dryer_tower_1module", "Side view of a one-module tower dryer with its wet-grain garner", 180, 315,
        [STEEL, STEEL_V, PLENUM, GRAIN], body)


def tower_two():
    body = []
    body += legs([8, 109], 376, 420)
    body += discharge(6, 116, 376, 398, 38, 82)
    body += [rect(80.5, 400.5, 14, 8, "#5d6873"), f'<path d="M60 398V404H82" stroke="{OUTLINE}" fill="none"/>']
    body += garner(26, 84, 18, 32, 6, 116, 36)
    body += [rect(56.5, 14, 7, 6, "url(#steel)")]
    body += tower_body(6, 116, 36, 376, 22, 2)
    svg("dryer_tower_2modules", "Side view of a tower dryer of two stacked modules", 122, 420,
        [STEEL, STEEL_V, PLENUM, GRAIN], body)


def tower_three():
    body = []
    body += legs([6, 75], 376, 420)
    body += discharge(4, 82, 376, 398, 12, 52)
    body += [rect(50.5, 402.5, 8, 6, "#5d6873")]
    body += garner(12, 48, 20, 32, 4, 82, 36)
    body += [rect(33.5, 16, 6, 6, "url(#steel)")]
    body += tower_body(4, 82, 36, 376, 16, 3)
    svg("dryer_tower_3modules", "Side view of a tower dryer of three stacked modules", 86, 420,
        [STEEL, STEEL_V, PLENUM, GRAIN], body)


def bin_dryer():
    body = []
    # foundation and the tunnel under the floor
    body.append(rect(2.5, 296.5, 145, 6, "#8d97a0"))
    body.append(rect(38.5, 302.5, 73, 56, "#3a424d", extra=' rx="2"'))
    # wall, corrugated
    body.append(rect(8.5, 100.5, 133, 196, "url(#steel)"))
    ribs = "".join(f"M{x}.5 101V296" for x in range(14, 140, 6))
    body.append(f'<path d="{ribs}" stroke="#9aa4ad" stroke-width="1"/>')
    for y in (150, 200, 250):
        body.append(f'<path d="M9 {y}.5H141" stroke="#8d97a0"/>')
    # cut-away: grain above the floor, the heater in the plenum below it
    body.append(rect(24.5, 128.5, 101, 160, DARK, extra=' rx="3"'))
    body.append(rect(25, 129, 100, 56, "url(#grain)", stroke=None))
    body += kernels(25, 129, 100, 56)
    body.append(f'<path d="M25 185.5H125" stroke="#8a6418" stroke-width="1.5"/>')
    body.append(f'<path d="M25 288.5H125" stroke="#9aa4ad" stroke-width="2" stroke-dasharray="3,2"/>')
    # roof with its vent ring
    body.append(poly([(4, 101), (146, 101), (83, 44), (67, 44)], "url(#steelv)"))
    seams = "".join(f"M{75 + (x - 75) * 0.12:.1f} 46L{x} 100" for x in range(12, 140, 14))
    body.append(f'<path d="{seams}" stroke="#9aa4ad"/>')
    body.append(rect(64.5, 40.5, 21, 5, "#8d97a0"))
    # control box for the two lamps
    body.append(rect(117.5, 2.5, 32, 20, "#5d6873", extra=' rx="2"'))
    svg("dryer_bin", "A round bin dryer cut open to show the heater under the grain", 150, 360,
        [STEEL, STEEL_V, GRAIN], body)


def blades(cx, cy, r, angle, fill, opacity, count=4, width=0.42):
    out = []
    for k in range(count):
        a = math.radians(angle + k * 360 / count)
        tip = (cx + r * math.cos(a), cy + r * math.sin(a))
        l = (cx + r * 0.55 * math.cos(a - width), cy + r * 0.55 * math.sin(a - width))
        rr = (cx + r * 0.45 * math.cos(a + width * 0.8), cy + r * 0.45 * math.sin(a + width * 0.8))
        out.append(f'<path d="M{cx:.2f} {cy:.2f}Q{l[0]:.2f} {l[1]:.2f} {tip[0]:.2f} {tip[1]:.2f}'
                   f'Q{rr[0]:.2f} {rr[1]:.2f} {cx:.2f} {cy:.2f}Z" fill="{fill}" fill-opacity="{opacity}"/>')
    return out


FAN_STATES = ["off", "running", "lowfire", "highfire"]
FAN_SIZES = [("large", 83, 84), ("medium", 56, 57), ("small", 44, 45)]


def fan(state, frame):
    cx, cy, r = 41.5, 42, 33
    defs = [STEEL,
            '<radialGradient id="white" cx="0.4" cy="0.35" r="0.7">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#cfd6dc"/></radialGradient>',
            '<radialGradient id="blue" cx="0.4" cy="0.35" r="0.75">'
            '<stop offset="0" stop-color="#6a9cf0"/><stop offset="1" stop-color="#1b3f80"/></radialGradient>',
            '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#fff1a0"/><stop offset="0.3" stop-color="#ff5a1a"/>'
            '<stop offset="0.75" stop-color="#e0200f" stop-opacity="0.85"/>'
            '<stop offset="1" stop-color="#e0200f" stop-opacity="0"/></radialGradient>']
    body = [rect(2.5, 2.5, 78, 79, "url(#steel)", extra=' rx="9"')]
    for bx, by in ((9, 9), (74, 9), (9, 75), (74, 75)):
        body.append(f'<circle cx="{bx}" cy="{by}" r="2" fill="#8d97a0" stroke="{OUTLINE}" stroke-width="0.8"/>')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r + 2.5}" fill="#3a424d" stroke="{OUTLINE}"/>')
    disc = "url(#white)" if state == "off" else "url(#blue)"
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{disc}"/>')
    if state == "highfire":
        body.append(f'<circle cx="{cx}" cy="{cy}" r="{r - 1}" fill="url(#glow)"/>')
    blade = "#5d6873" if state == "off" else "#0b1a33"
    body += blades(cx, cy, r - 3, 30 * frame + 15, blade, 0.6 if state == "off" else 0.55)
    for rr in (12, 22):
        body.append(f'<circle cx="{cx}" cy="{cy}" r="{rr}" fill="none" stroke="#ffffff" stroke-opacity="0.25"/>')
    body.append(f'<path d="M{cx - r} {cy}H{cx + r}M{cx} {cy - r}V{cy + r}" stroke="#ffffff" stroke-opacity="0.18"/>')
    if state == "lowfire":
        body.append(f'<circle cx="{cx}" cy="{cy}" r="10" fill="url(#glow)"/>')
        body.append(f'<circle cx="{cx}" cy="{cy}" r="5.5" fill="#e8281a" stroke="#7a0e06"/>')
    elif state == "highfire":
        body.append(f'<circle cx="{cx}" cy="{cy}" r="6" fill="#ff5a1a" stroke="#7a0e06"/>')
    else:
        body.append(f'<circle cx="{cx}" cy="{cy}" r="5.5" fill="#b9c1c8" stroke="{OUTLINE}"/>')
    label = {"off": "off", "running": "running", "lowfire": "running, burner on low fire",
             "highfire": "running, burner on high fire"}[state]
    for name, w, h in FAN_SIZES:
        svg(f"fan_{name}_{state}_{frame}", f"Fan/heater, {label}, frame {frame + 1} of 3", w, h, defs, body,
            view="0 0 83 84")


def auger(frame):
    cx = cy = 14.5
    body = [rect(1.5, 1.5, 26, 26, "#3a424d", extra=' rx="5"'),
            f'<circle cx="{cx}" cy="{cy}" r="10.5" fill="url(#steel)" stroke="{OUTLINE}"/>']
    for k in range(3):
        a = math.radians(40 * frame + k * 120)
        x1, y1 = cx + 9 * math.cos(a), cy + 9 * math.sin(a)
        x2, y2 = cx + 5 * math.cos(a + 1.2), cy + 5 * math.sin(a + 1.2)
        body.append(f'<path d="M{cx} {cy}Q{x2:.2f} {y2:.2f} {x1:.2f} {y1:.2f}" stroke="#1b3f80" stroke-width="2.4" '
                    f'fill="none" stroke-linecap="round"/>')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="3" fill="#3b6fbf" stroke="{OUTLINE}"/>')
    svg(f"auger_{frame}", f"Auger motor, frame {frame + 1} of 3", 29, 29, [STEEL], body)


def meter_roll(frame):
    cx = cy = 8.5
    spokes = ""
    for k in range(6):
        a = math.radians(20 * frame + k * 60)
        spokes += f"M{cx} {cy}L{cx + 7 * math.cos(a):.2f} {cy + 7 * math.sin(a):.2f}"
    body = [f'<circle cx="{cx}" cy="{cy}" r="7.5" fill="#c99a36" stroke="{OUTLINE}"/>',
            f'<path d="{spokes}" stroke="#5a3d0a" stroke-width="1.3"/>',
            f'<circle cx="{cx}" cy="{cy}" r="2" fill="#5d6873" stroke="{OUTLINE}" stroke-width="0.8"/>']
    svg(f"meter_roll_{frame}", f"Metering roll, frame {frame + 1} of 3", 17, 17, [], body)


def wheat(cx, top, bottom, colour):
    out = [f'<path d="M{cx} {top + 2}V{bottom}" stroke="{colour}" stroke-width="1.4"/>']
    for i in range(3):
        y = top + 4 + i * 4.2
        for side in (-1, 1):
            out.append(f'<ellipse cx="{cx + side * 2.6}" cy="{y:.1f}" rx="1.7" ry="3" fill="{colour}" '
                       f'transform="rotate({side * 28} {cx + side * 2.6} {y:.1f})"/>')
    out.append(f'<ellipse cx="{cx}" cy="{top + 1.5}" rx="1.5" ry="2.6" fill="{colour}"/>')
    return out


def emblems():
    gold = "#f2c14e"
    a = [f'<circle cx="16" cy="14.5" r="13.5" fill="#1f5a3a" stroke="{gold}" stroke-width="1.6"/>',
         f'<circle cx="16" cy="14.5" r="10.5" fill="none" stroke="{gold}" stroke-opacity="0.5"/>']
    a += wheat(16, 4, 25, gold)
    svg("emblem_round", "The panel's emblem, round form", 32, 29, [], a)
    b = [f'<path d="M3 2.5H29V14C29 21 23 25.5 16 27.5C9 25.5 3 21 3 14Z" fill="#1b3f80" stroke="{gold}" '
         f'stroke-width="1.6"/>']
    b += wheat(16, 5, 24, gold)
    b.append(f'<path d="M7 18Q16 12 25 18" stroke="{gold}" stroke-width="1.2" fill="none"/>')
    svg("emblem_shield", "The panel's emblem, shield form", 32, 29, [], b)


def auto_icon():
    defs = ['<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3fb36a"/><stop offset="1" stop-color="#1b6e3a"/></linearGradient>']
    body = [rect(0.5, 0.5, 24, 24, "url(#face)", stroke="#0c3a1d", extra=' rx="4"'),
            '<path d="M19.5 9A8 8 0 1 0 20.2 15" stroke="#ffffff" stroke-width="2" fill="none"/>',
            '<polygon points="17,5.5 22.5,9.5 16.5,11" fill="#ffffff"/>',
            '<text x="12.3" y="16.6" font-family="DejaVu Sans" font-weight="bold" font-size="9.5" '
            'text-anchor="middle" fill="#ffffff">A</text>']
    svg("auto_mode", "Automatic mode", 25, 25, defs, body)


def bin_parts():
    for frame in range(3):
        # fan/heater unit: the fan turns
        cx, cy = 20, 21
        body = [rect(1.5, 4.5, 68, 34, "url(#steel)", extra=' rx="4"'),
                f'<circle cx="{cx}" cy="{cy}" r="15" fill="#3a424d" stroke="{OUTLINE}"/>',
                f'<circle cx="{cx}" cy="{cy}" r="13" fill="url(#blue)"/>']
        body += blades(cx, cy, 11.5, 30 * frame + 15, "#0b1a33", 0.55)
        body.append(f'<circle cx="{cx}" cy="{cy}" r="2.5" fill="#b9c1c8" stroke="{OUTLINE}"/>')
        grille = "".join(f"M{x} 12V32" for x in range(42, 66, 4))
        body += [rect(38.5, 9.5, 28, 24, DARK, extra=' rx="2"'),
                 f'<path d="{grille}" stroke="#8d97a0"/>']
        svg(f"bin_heater_{frame}", f"Bin dryer fan/heater, frame {frame + 1} of 3", 71, 42,
            [STEEL, '<radialGradient id="blue" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#6a9cf0"/>'
                    '<stop offset="1" stop-color="#1b3f80"/></radialGradient>'], body)
        # flame above the heater
        tips = [(14, 4, 27, 9), (17, 2, 25, 6), (12, 6, 28, 3)][frame]
        body = [f'<path d="M20 35C9 35 5 27 8 20C10 24 12 24 12 20C12 14 {tips[0]} 11 {tips[0]} {tips[1]}'
                f'C18 10 20 14 21 17C22 12 {tips[2]} {tips[3]} 26 {tips[3] + 2}C31 14 36 22 32 29C30 33 25 35 20 35Z" '
                'fill="url(#flame)" stroke="#c2410c" stroke-width="0.8"/>',
                '<path d="M20 33C15 33 13 29 15 25C16 27 18 27 18 24C19 21 21 20 22 18C24 22 27 25 25 30C24 32 22 33 20 33Z" '
                'fill="#fff3b0" fill-opacity="0.85"/>']
        svg(f"bin_flame_{frame}", f"Burner flame, frame {frame + 1} of 3", 40, 36, [FLAME], body)
        # fill spout: grain falling into the roof
        dots = "".join(f'<circle cx="{22 + (k % 2) * 2 - 1}" cy="{20 + ((k * 5 + frame * 3) % 18)}" r="1.3" '
                       f'fill="#dcb04a" stroke="#8a6418" stroke-width="0.4"/>' for k in range(4))
        body = [rect(28.5, 1.5, 14, 8, "url(#steel)", extra=' rx="1"'),
                f'<path d="M35 9V13Q35 16 31 16H26V20" stroke="{OUTLINE}" stroke-width="7" fill="none"/>',
                f'<path d="M35 9V13Q35 16 31 16H26V20" stroke="#c5ccd2" stroke-width="5" fill="none"/>', dots]
        svg(f"bin_spout_{frame}", f"Bin fill spout, frame {frame + 1} of 3", 44, 42, [STEEL], body)
        # discharge cone: grain streaming to the sump
        streaks = "".join(f"M{x} {2 + (frame * 3 + k) % 6}V26" for k, x in enumerate(range(16, 46, 6)))
        body = [poly([(1, 1.5), (59, 1.5), (36, 28.5), (24, 28.5)], "url(#steelv)"),
                f'<path d="{streaks}" stroke="#b98a2a" stroke-width="2" stroke-dasharray="3,3"/>']
        svg(f"bin_cone_{frame}", f"Bin discharge cone, frame {frame + 1} of 3", 60, 30, [STEEL_V], body)
        # discharge conveyor: auger flights moving out
        flights = "".join(f"M{x} 6L{x + 5} 18" for x in range(4 - 4 + frame * 3, 70, 9))
        body = [rect(0.5, 4.5, 70, 16, "#5d6873", extra=' rx="3"'),
                rect(2.5, 6.5, 66, 12, DARK, stroke=None, extra=' rx="2"'),
                f'<path d="{flights}" stroke="#dcb04a" stroke-width="2"/>',
                f'<path d="M2 12.5H69" stroke="#8d97a0"/>']
        svg(f"bin_conveyor_{frame}", f"Bin discharge conveyor, frame {frame + 1} of 3", 71, 24, [], body)
    fins = "".join(f"M{x} 3V13" for x in range(6, 40, 4))
    svg("bin_heat_block", "Bin dryer burner head", 44, 16, [],
        [rect(0.5, 0.5, 43, 15, "#7a3b2a", extra=' rx="2"'), f'<path d="{fins}" stroke="#c4623f"/>'])
    for colour, light, dark in (("red", "#ff6a5a", "#a01010"), ("green", "#7dff8a", "#0f7a22")):
        svg(f"bin_lamp_{colour}", f"Indicator lamp, {colour}", 12, 12,
            [f'<radialGradient id="lamp" cx="0.35" cy="0.3" r="0.7"><stop offset="0" stop-color="{light}"/>'
             f'<stop offset="1" stop-color="{dark}"/></radialGradient>'],
            [f'<circle cx="6" cy="6" r="5.3" fill="url(#lamp)" stroke="{OUTLINE}"/>',
             '<circle cx="4.3" cy="4.2" r="1.4" fill="#ffffff" fill-opacity="0.7"/>'])


def main():
    os.makedirs(OUT, exist_ok=True)
    tower_one()
    tower_two()
    tower_three()
    bin_dryer()
    for state in FAN_STATES:
        for frame in range(3):
            fan(state, frame)
    for frame in range(3):
        auger(frame)
        meter_roll(frame)
    emblems()
    auto_icon()
    bin_parts()
    return 0


if __name__ == "__main__":
    sys.exit(main())

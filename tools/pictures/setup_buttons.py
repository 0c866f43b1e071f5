#!/usr/bin/env python3
"""Draws the picture buttons of the setup screens as SVG files, in the style
of the panel's other button faces (a gradient face, a light top edge, bold
DejaVu Sans with a soft shadow; pressed faces darker and shifted by a pixel),
and prints the picture table lines for src/ui/picture_tables/setup.inc.

    tools/pictures/setup_buttons.py resources/pictures > src/ui/picture_tables/setup.inc.new
"""

import sys
from pathlib import Path

# Colours: (top, bottom, edge, pressed top, pressed bottom, pressed text)
BLUE = ("#3b6fbf", "#1b3f80", "#0a1a38", "#14306a", "#24509a", "#e2ebf7")
TEAL = ("#2f7682", "#16464f", "#07262b", "#103840", "#1d5861", "#e2f0f1")
GREEN = ("#3d8a3f", "#1f5222", "#0b2a0c", "#163f18", "#2a6a2d", "#e4f2e4")
GREY = ("#9a9ea4", "#6e7278", "#4a4d52")

# (id of the released face, file stem, width, height, colour, face lines, what it is)
# The pressed face has the next id.
BUTTONS = [
    (14000, "timer_load_delay", 200, 50, BLUE, ["LOAD DELAY"], "Load Delay button of the timer screen"),
    (14002, "timer_oog", 200, 50, BLUE, ["OOG TIMER"], "OOG Timer button of the timer screen"),
    (14004, "timer_unload_delay", 200, 50, BLUE, ["UNLOAD DELAY"], "Unload Delay button of the timer screen"),
    (14006, "timer_fan_delay", 200, 50, BLUE, ["FAN DELAY"], "Fan Delay button of the timer screen"),
    (14008, "timer_cool_down", 200, 50, BLUE, ["COOL DOWN TIMER"], "Cool Down Timer button of the timer screen"),
    (14010, "temp_plenum1", 180, 50, BLUE, ["PLENUM 1 TEMP"], "Plenum 1 Temp button of the temperature screen"),
    (14012, "temp_plenum2", 180, 50, BLUE, ["PLENUM 2 TEMP"], "Plenum 2 Temp button of the temperature screen"),
    (14014, "temp_plenum3", 180, 50, BLUE, ["PLENUM 3 TEMP"], "Plenum 3 Temp button of the temperature screen"),
    (14016, "temp_plenum4", 180, 50, BLUE, ["PLENUM 4 TEMP"], "Plenum 4 Temp button of the temperature screen"),
    (14018, "temp_plenum5", 180, 50, BLUE, ["PLENUM 5 TEMP"], "Plenum 5 Temp button of the temperature screen"),
    (14020, "temp_plenum6", 180, 50, BLUE, ["PLENUM 6 TEMP"], "Plenum 6 Temp button of the temperature screen"),
    (14022, "temp_plenum1_lo", 180, 50, BLUE, ["PLENUM 1", "LO-TEMP"], "PLENUM 1 LO-TEMP button of the temperature screen"),
    (14024, "temp_plenum1_hi", 180, 50, BLUE, ["PLENUM 1", "HI-TEMP"], "PLENUM 1 HI-TEMP button of the temperature screen"),
    (14026, "temp_plenum2_lo", 180, 50, BLUE, ["PLENUM 2", "LO-TEMP"], "PLENUM 2 LO-TEMP button of the temperature screen"),
    (14028, "temp_plenum2_hi", 180, 50, BLUE, ["PLENUM 2", "HI-TEMP"], "PLENUM 2 HI-TEMP button of the temperature screen"),
    (14030, "temp_grain", 200, 50, BLUE, ["GRAIN TEMP"], "Grain Temp button of the temperature screen"),
    (14032, "temp_grain_hi", 127, 25, BLUE, ["HI-TEMP"], "HI-TEMP button of the temperature screen"),
    (14034, "temp_grain_lo", 127, 25, BLUE, ["LO-TEMP"], "LO-TEMP button of the temperature screen"),
    (14040, "setup_drying_mode", 175, 50, TEAL, ["DRYING MODE"], "Drying Mode button of the hardware setup menu"),
    (14042, "setup_mc_setup", 175, 50, TEAL, ["M/C SETUP"], "M/C Setup button of the hardware setup menu"),
    (14044, "setup_unload_parameters", 175, 50, TEAL, ["UNLOAD", "PARAMETERS"], "Unload Parameters button of the hardware setup menu"),
    (14046, "setup_plenum_temp_manager", 175, 50, TEAL, ["PLENUM TEMP", "MANAGER"], "Plenum Temp Manager button of the hardware setup menu"),
    (14048, "setup_burner_mode", 175, 50, TEAL, ["BURNER MODE"], "Burner Mode button of the hardware setup menu"),
    (14052, "setup_calibrate_moisture", 175, 50, TEAL, ["CALIBRATE", "MOISTURE SENSOR"], "Calibrate Moisture Sensor button of the hardware setup menu"),
    (14054, "setup_extended", 175, 50, TEAL, ["EXTENDED", "SETUP"], "Extended Setup button of the hardware setup menu"),
    (14060, "ext_diagnostics", 175, 50, TEAL, ["DIAGNOSTICS"], "Diagnostics button of the extended setup menu"),
    (14062, "ext_differential", 175, 50, TEAL, ["DIFFERENTIAL"], "Differential button of the extended setup menu"),
    (14064, "ext_printer_setup", 175, 50, TEAL, ["PRINTER SETUP"], "Printer Setup button of the extended setup menu"),
    (14066, "ext_meter_roll_reverse", 175, 50, TEAL, ["METER ROLL", "REVERSE"], "Meter Roll Reverse button of the extended setup menu"),
    (14068, "ext_sampler_cycle_rate", 175, 50, TEAL, ["SAMPLER", "CYCLE RATE"], "Sampler Cycle Rate button of the extended setup menu"),
    (14070, "ext_bph_calibration", 175, 50, TEAL, ["BPH", "CALIBRATION"], "BPH Calibration button of the extended setup menu"),
    (14072, "ext_set_time_date", 175, 50, TEAL, ["SET TIME/DATE"], "Set Time/Date button of the extended setup menu"),
    (14074, "ext_temp_scale", 175, 50, TEAL, ["TEMP SCALE"], "Temp Scale button of the extended setup menu"),
    (14076, "ext_dryer_model", 175, 50, TEAL, ["DRYER MODEL"], "Dryer Model button of the extended setup menu"),
    (14078, "ext_data_logger_setup", 175, 50, TEAL, ["DATA LOGGER", "SETUP"], "Data Logger Setup button of the extended setup menu"),
    (14080, "ext_user_saved_defaults", 175, 50, TEAL, ["USER SAVED", "DEFAULTS"], "USER SAVED DEFAULTS button of the extended setup menu"),
    (14082, "ext_batches", 175, 50, TEAL, ["BATCHES"], "Batches button of the extended setup menu"),
    (14090, "mode_moisture_control_setup", 240, 50, GREEN, ["MOISTURE CONTROL", "SETUP"], "MOISTURE CONTROL SETUP button of the drying mode selection"),
]

# Faces drawn whatever the state: (id, file stem, width, height, lines, what it is)
GREYED = [
    (14050, "setup_burner_mode_grey", 175, 50, ["BURNER MODE"], "Burner Mode button of the hardware setup menu, not available"),
]


def text_block(lines, width, height, fill, shadow=True):
    size = 16 if height >= 40 else 13
    if len(lines) > 1:
        size = 15
    longest = max(len(l) for l in lines)
    # Keep long labels inside the face: about 0.68 em a character in bold.
    size = min(size, int((width - 16) / (longest * 0.68)))
    line_height = size * 1.12
    total = line_height * len(lines)
    first = (height - total) / 2 + size * 0.86
    out = [f'  <g font-family="DejaVu Sans" font-weight="bold" font-size="{size}" text-anchor="middle">']
    for i, line in enumerate(lines):
        y = round(first + i * line_height, 1)
        if shadow:
            out.append(f'    <text x="{width / 2:g}" y="{y + 1:g}" fill="#000000" fill-opacity="0.35">{line}</text>')
        out.append(f'    <text x="{width / 2:g}" y="{y:g}" fill="{fill}">{line}</text>')
    out.append("  </g>")
    return out


def face(width, height, top, bottom, edge, what, pressed, text_fill, lines):
    w, h = width, height
    rx = 6 if h >= 40 else 4
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<!-- {what}, {'pressed' if pressed else 'released'} -->",
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
        "  <defs>",
        '    <linearGradient id="face" x1="0" y1="0" x2="0" y2="1">',
        f'      <stop offset="0" stop-color="{top}"/>',
        f'      <stop offset="1" stop-color="{bottom}"/>',
        "    </linearGradient>",
        "  </defs>",
        f'  <rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{rx}" fill="url(#face)" stroke="{edge}"/>',
    ]
    if pressed:
        out += [
            f'  <path d="M5 1.5H{w - 5}" stroke="#000000" stroke-opacity="0.45"/>',
            f'  <path d="M4 2.5H{w - 4}M1.5 {rx}V{h - rx}" stroke="#000000" stroke-opacity="0.2"/>',
            f'  <path d="M{rx} {h - 1.5}H{w - rx}" stroke="#ffffff" stroke-opacity="0.25"/>',
            '  <g transform="translate(1,1)">',
        ]
        out += ["  " + l for l in text_block(lines, w, h, text_fill)]
        out.append("  </g>")
    else:
        out += [
            f'  <path d="M{rx} 1.5H{w - rx}" stroke="#ffffff" stroke-opacity="0.55"/>',
            f'  <path d="M{rx} {h - 1.5}H{w - rx}" stroke="#000000" stroke-opacity="0.3"/>',
        ]
        out += text_block(lines, w, h, text_fill)
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
    table = ["// Pictures of the setup screens: PictureEntry {id, \"file\"}, (tools/pictures/setup_buttons.py)"]
    for pid, stem, w, h, colours, lines, what in BUTTONS:
        top, bottom, edge, ptop, pbottom, ptext = colours
        (folder / f"{stem}_up.svg").write_text(face(w, h, top, bottom, edge, what, False, "#ffffff", lines))
        (folder / f"{stem}_down.svg").write_text(face(w, h, ptop, pbottom, edge, what, True, ptext, lines))
        table.append(f'    PictureEntry {{{pid}, "{stem}_up"}},    PictureEntry {{{pid + 1}, "{stem}_down"}},')
    for pid, stem, w, h, lines, what in GREYED:
        top, bottom, edge = GREY
        svg = face(w, h, top, bottom, edge, what, False, "#d4d6d9", lines).replace(' fill-opacity="0.35"', ' fill-opacity="0.15"')
        (folder / f"{stem}.svg").write_text(svg)
        table.append(f'    PictureEntry {{{pid}, "{stem}"}},')
    print("\n".join(table))


if __name__ == "__main__":
    main()

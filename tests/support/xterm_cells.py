"""The plain side of the X terminal test, independent of the programs.

  make-screen OUT        writes a 4000-byte raw screen (character, then
                         attribute, row by row) that holds every code 0-255
                         and every attribute 0-255, each code in several
  print RAW PHASE [PALETTE]
                         prints that screen to the terminal cell by cell,
                         each with its 24-bit colours and the code page 437
                         glyph, from this file's own tables, without SGR 5:
                         blinking cells as they look in blink phase PHASE,
                         "on" (the glyph in its colour) or "off" (the glyph
                         in the background colour). PALETTE "vga" (the
                         default) gives the VGA's colours, "xterm256" the
                         nearest of xterm's 256-colour palette to each,
                         "ansi" the 16 ANSI colours by number (SGR 30-37,
                         90-97 and 40-47), for a terminal whose 16 colours
                         are set to the VGA's
  compare RAW ON.ppm OFF.ppm SHOT.ppm
                         compares a screenshot of an 80 x 25 window with the
                         two printouts' cell by cell: a cell must match the
                         "on" printout, a blinking cell either printout;
                         one cell may differ in its lowest pixel rows only
                         (the program's underline cursor, which blinks).
                         Exit 0 when they match, 1 with a report of the
                         cells that differ.
  check-printout RAW ON.ppm
                         checks that each cell of the "on" printout shows
                         mostly its own two colours (within a rounding),
                         so the terminal shows 24-bit colour at all.
"""
import sys

COLUMNS = 80
ROWS = 25

# The VGA's sixteen colours, by attribute colour number.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

def nearest_xterm256(rgb):
    """The colour of xterm's cube (16-231) and grey ramp (232-255) nearest to rgb."""
    levels = (0, 95, 135, 175, 215, 255)
    candidates = [(levels[i // 36], levels[i // 6 % 6], levels[i % 6]) for i in range(216)]
    candidates += [(8 + 10 * i,) * 3 for i in range(24)]
    return min(candidates, key=lambda entry: sum((entry[i] - rgb[i]) ** 2 for i in range(3)))


def ansi_number(colour):
    """The ANSI colour number of VGA colour `colour`: red and blue swap places."""
    return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2


def sgr_24bit(rgb, is_background):
    return "\x1b[%d;2;%d;%d;%dm" % ((48 if is_background else 38,) + tuple(rgb))


def sgr_ansi(colour, is_background):
    number = ansi_number(colour)
    if is_background:
        return "\x1b[%dm" % (40 + number)
    return "\x1b[%dm" % (30 + number if number < 8 else 90 + number - 8)


# By palette name: the SGR that sets VGA colour c as foreground or background.
PALETTES = {
    "vga": lambda c, is_background: sgr_24bit(PALETTE[c], is_background),
    "xterm256": lambda c, is_background: sgr_24bit(nearest_xterm256(PALETTE[c]), is_background),
    "ansi": sgr_ansi,
}

# Code page 437's glyphs for the codes that the codec gives as controls.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"  # 0x7F


def glyph(code):
    if code < 0x20:
        return LOW_GLYPHS[code]
    if code == 0x7F:
        return HOUSE
    return bytes([code]).decode("cp437")


def make_screen(path):
    cells = bytearray()
    for index in range(COLUMNS * ROWS):
        code = index & 0xFF
        # Each pass over the 256 codes shifts the attributes, so that every
        # attribute meets many codes and no two neighbours share one.
        attribute = (index * 37 + (index >> 8) * 11) & 0xFF
        if index < 256:
            # The first pass holds each attribute steady, then blinking, the
            # foreground counting up: a program that sends the looks in the
            # order they first appear switches blink alone, then the
            # foreground with blink off (where mlterm used to miss the off).
            attribute = (index >> 1) | (index & 1) << 7
        cells += bytes([code, attribute])
    with open(path, "wb") as out:
        out.write(cells)


def read_screen(path):
    with open(path, "rb") as source:
        cells = source.read()
    if len(cells) != COLUMNS * ROWS * 2:
        sys.exit("not a raw 80 x 25 screen: " + path)
    return cells


def print_screen(path, phase, palette):
    cells = read_screen(path)
    out = ["\x1b[?25l\x1b[0m\x1b[2J\x1b[H"]
    for row in range(ROWS):
        for column in range(COLUMNS):
            offset = (row * COLUMNS + column) * 2
            code, attribute = cells[offset], cells[offset + 1]
            fg = attribute & 0x0F
            bg = (attribute >> 4) & 0x07
            if attribute & 0x80 and phase == "off":
                fg = bg
            # Each colour in an SGR of its own, which every terminal reads alike.
            out.append(palette(fg, False) + palette(bg, True) + glyph(code))
        out.append("\x1b[0m")
        if row + 1 < ROWS:
            out.append("\r\n")
    sys.stdout.buffer.write("".join(out).encode("utf-8"))
    sys.stdout.flush()


def read_ppm(path):
    with open(path, "rb") as source:
        data = source.read()
    fields = []
    position = 0
    while len(fields) < 4:
        if position >= len(data):
            print("not a PPM file: " + path)
            return 0, 0, b""
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    return width, height, pixels


def read_shots(paths):
    """The screenshots at `paths` and their cell size, or a reason they do not fit."""
    shots = [read_ppm(path) for path in paths]
    width, height, _ = shots[0]
    for path, (shot_width, shot_height, pixels) in zip(paths, shots):
        if shot_width == 0 or len(pixels) != shot_width * shot_height * 3:
            return None, "a screenshot is missing or cut short: " + path
        if (shot_width, shot_height) != (width, height):
            return None, "sizes differ: %dx%d and %dx%d" % (width, height, shot_width, shot_height)
    if width % COLUMNS or height % ROWS:
        return None, "the window is %dx%d pixels, not a grid of 80 x 25 cells" % (width, height)
    return (width, height, [pixels for _, _, pixels in shots]), ""


def cell_rows(pixels, width, cell_width, cell_height, row, column):
    """The pixel rows of one cell, top to bottom, as bytes."""
    rows = []
    for y in range(cell_height):
        start = ((row * cell_height + y) * width + column * cell_width) * 3
        rows.append(pixels[start:start + cell_width * 3])
    return rows


def first_differing_row(one, other):
    for y, (a, b) in enumerate(zip(one, other)):
        if a != b:
            return y
    return -1


def seen_colours(rows):
    """The colours of a cell's pixels, most frequent first, as RRGGBB."""
    counts = {}
    for line in rows:
        for x in range(0, len(line), 3):
            colour = line[x:x + 3]
            counts[colour] = counts.get(colour, 0) + 1
    ordered = sorted(counts.items(), key=lambda item: -item[1])
    return [colour.hex().upper() for colour, _ in ordered]


def describe(attribute):
    fg = "%02X%02X%02X" % PALETTE[attribute & 0x0F]
    bg = "%02X%02X%02X" % PALETTE[(attribute >> 4) & 0x07]
    return "attribute %02X%s: %s on %s" % (attribute, " blinking" if attribute & 0x80 else "", fg, bg)


def compare(raw_path, on_path, off_path, shot_path):
    cells = read_screen(raw_path)
    shots, problem = read_shots([on_path, off_path, shot_path])
    if shots is None:
        print(problem)
        return 1
    width, height, (on, off, shot) = shots
    cell_width, cell_height = width // COLUMNS, height // ROWS
    # The lowest pixel rows that an underline cursor may cover.
    cursor_rows = max(2, cell_height // 6)
    differing = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            attribute = cells[(row * COLUMNS + column) * 2 + 1]
            seen = cell_rows(shot, width, cell_width, cell_height, row, column)
            wrong = first_differing_row(cell_rows(on, width, cell_width, cell_height, row, column), seen)
            if wrong >= 0 and attribute & 0x80:
                off_wrong = first_differing_row(cell_rows(off, width, cell_width, cell_height, row, column), seen)
                wrong = off_wrong if off_wrong < 0 or off_wrong > wrong else wrong
            if wrong >= 0:
                differing.append((row + 1, column + 1, wrong, attribute, seen))
    under_cursor = [cell for cell in differing if cell[2] >= cell_height - cursor_rows]
    if len(differing) == 0 or (len(differing) == 1 and len(under_cursor) == 1):
        return 0
    print("%d of 2000 cells differ (row, column, first pixel row that differs, what was sent, colours seen):"
          % len(differing))
    for row, column, wrong, attribute, seen in differing[:40]:
        print("  %d,%d:%d %s; seen %s" % (row, column, wrong, describe(attribute), " ".join(seen_colours(seen)[:3])))
    if len(differing) > 40:
        print("  and %d more" % (len(differing) - 40))
    return 1


def near(colour_hex, rgb, tolerance):
    value = bytes.fromhex(colour_hex)
    return all(abs(value[i] - rgb[i]) <= tolerance for i in range(3))


def check_printout(raw_path, on_path):
    cells = read_screen(raw_path)
    shots, problem = read_shots([on_path])
    if shots is None:
        print(problem)
        return 1
    width, height, (on,) = shots
    cell_width, cell_height = width // COLUMNS, height // ROWS
    wrong = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            attribute = cells[(row * COLUMNS + column) * 2 + 1]
            colours = seen_colours(cell_rows(on, width, cell_width, cell_height, row, column))
            expected = (PALETTE[attribute & 0x0F], PALETTE[(attribute >> 4) & 0x07])
            # A terminal may round a colour a little (mlterm shows FFFF55 as FFFF5F).
            if not any(near(colours[0], rgb, 16) for rgb in expected):
                wrong.append("  %d,%d %s; seen %s" % (row + 1, column + 1, describe(attribute), " ".join(colours[:3])))
    if not wrong:
        return 0
    print("%d of 2000 cells of the plain printout do not show their colours:" % len(wrong))
    print("\n".join(wrong[:20]))
    return 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "make-screen":
        make_screen(sys.argv[2])
        return 0
    if len(sys.argv) in (4, 5) and sys.argv[1] == "print" and sys.argv[3] in ("on", "off"):
        palette = PALETTES.get(sys.argv[4] if len(sys.argv) == 5 else "vga")
        if palette is None:
            sys.exit(__doc__)
        print_screen(sys.argv[2], sys.argv[3], palette)
        return 0
    if len(sys.argv) == 6 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    if len(sys.argv) == 4 and sys.argv[1] == "check-printout":
        return check_printout(sys.argv[2], sys.argv[3])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())

"""The plain side of the X terminal test, independent of the programs.

  make-screen OUT        writes a 4000-byte raw screen (character, then
                         attribute, row by row) that holds every code 0-255
                         and every attribute 0-255, each code in several
  print RAW              prints that screen to the terminal cell by cell,
                         each with its 24-bit colours (and blink) and the
                         code page 437 glyph, from this file's own tables
  compare REF.ppm SHOT.ppm
                         compares two screenshots of an 80 x 25 window cell
                         by cell; one cell may differ in its lowest pixel
                         rows only (the program's underline cursor, which
                         blinks). Exit 0 when they match, 1 with a report.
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
        cells += bytes([code, attribute])
    with open(path, "wb") as out:
        out.write(cells)


def print_screen(path):
    with open(path, "rb") as source:
        cells = source.read()
    if len(cells) != COLUMNS * ROWS * 2:
        sys.exit("not a raw 80 x 25 screen: " + path)
    out = ["\x1b[?25l\x1b[0m\x1b[2J\x1b[H"]
    for row in range(ROWS):
        for column in range(COLUMNS):
            offset = (row * COLUMNS + column) * 2
            code, attribute = cells[offset], cells[offset + 1]
            fg = PALETTE[attribute & 0x0F]
            bg = PALETTE[(attribute >> 4) & 0x07]
            out.append("\x1b[0m")
            if attribute & 0x80:
                out.append("\x1b[5m")
            out.append("\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm%s" % (fg + bg + (glyph(code),)))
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


def compare(reference_path, shot_path):
    width, height, reference = read_ppm(reference_path)
    shot_width, shot_height, shot = read_ppm(shot_path)
    if width == 0 or len(reference) != width * height * 3 or len(shot) != len(reference):
        print("a screenshot is missing or cut short")
        return 1
    if (width, height) != (shot_width, shot_height):
        print("sizes differ: %dx%d and %dx%d" % (width, height, shot_width, shot_height))
        return 1
    if width % COLUMNS or height % ROWS:
        print("the window is %dx%d pixels, not a grid of 80 x 25 cells" % (width, height))
        return 1
    cell_width, cell_height = width // COLUMNS, height // ROWS
    # The lowest pixel rows that an underline cursor may cover.
    cursor_rows = max(2, cell_height // 6)
    differing = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            lowest_wrong = -1
            highest_wrong = cell_height
            for y in range(cell_height):
                start = ((row * cell_height + y) * width + column * cell_width) * 3
                end = start + cell_width * 3
                if reference[start:end] != shot[start:end]:
                    lowest_wrong = max(lowest_wrong, y)
                    highest_wrong = min(highest_wrong, y)
            if lowest_wrong >= 0:
                differing.append((row + 1, column + 1, highest_wrong))
    under_cursor = [cell for cell in differing if cell[2] >= cell_height - cursor_rows]
    if len(differing) == 0 or (len(differing) == 1 and len(under_cursor) == 1):
        return 0
    print("%d of 2000 cells differ (row, column, first pixel row that differs):" % len(differing))
    print(" ".join("%d,%d:%d" % cell for cell in differing[:40]))
    return 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "make-screen":
        make_screen(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "print":
        print_screen(sys.argv[2])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())

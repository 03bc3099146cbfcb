#!/usr/bin/env python3
"""scrtool html in a real browser: headless Chromium draws each page of a
table of fixtures (made here, as bytes), and its screenshot must equal
scrtool png of the same file pixel for pixel. The page's text, read back
from the browser's DOM, must be the cells' characters, row by row; a
gallery's index must link every page it wrote.

  html_browser_test.py SCRTOOL

Skipped (exit 77) where Chromium or netpbm is missing, unless
SCREENSHOW_REQUIRE_BROWSER is set (the test command sets it): then that is
a failure.
"""
import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse

SKIP = 77

# The symbols the PC shows for 0x01-0x1F, and the house for 0x7F; Python's
# cp437 codec has control characters there.
CONTROL_SYMBOLS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def text_of(code):
    """The character a cell's code gives in the page's text."""
    if code in (0x00, 0xFF):
        return " "
    if code < 0x20:
        return CONTROL_SYMBOLS[code - 1]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


def skip_or_fail(reason):
    if os.environ.get("SCREENSHOW_REQUIRE_BROWSER"):
        print(f"FAIL: {reason}, and SCREENSHOW_REQUIRE_BROWSER is set")
        sys.exit(1)
    print(f"{reason}: skipped (scripts/packages-test installs it)")
    sys.exit(SKIP)


def find_browser():
    for name in ("chromium-headless-shell", "chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


# ---------------------------------------------------------------- fixtures


def raw_screen():
    """A raw 4000-byte screen: all 256 codes in many colours, blinking
    cells among them, and rows of runs."""
    cells = bytearray()
    for row in range(25):
        for column in range(80):
            index = row * 80 + column
            code = index % 256
            attribute = (index * 7 + row) % 256
            if row >= 20:  # long runs of one look, as real screens have
                code = 0xDB if column % 3 else 0xB1
                attribute = 0x1E if column < 40 else 0x9C
            cells += bytes([code, attribute])
    return bytes(cells)


def cells_rows(cells, width):
    """The cells' rows as the page's text, each a line."""
    rows = []
    for start in range(0, len(cells), width * 2):
        rows.append("".join(text_of(cells[i]) for i in range(start, start + width * 2, 2)))
    return rows


def sauce(width, height, data_type=1, file_type=1, flags=0, font=b"", title=b"", author=b"", group=b"",
          date=b""):
    record = b"SAUCE00" + title.ljust(35) + author.ljust(20) + group.ljust(20) + date.ljust(8)
    record += struct.pack("<IBBHHHHBB", 0, data_type, file_type, width, height, 0, 0, 0, flags)
    record += font.ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def ansi_rows(count, width=80):
    """ANSI art of `count` rows, each in its own colours, and its text."""
    art = bytearray(b"\x1b[0m")
    rows = []
    for row in range(count):
        line = f"row {row:02d} " + "".join(chr(0x41 + (row + i) % 26) for i in range(20))
        art += f"\x1b[{30 + row % 8};{40 + (row // 8) % 8}{';1' if row % 2 else ''}m".encode()
        art += line.encode() + b"\x1b[0m\r\n"
        rows.append(line.ljust(width))
    return bytes(art), rows


def xbin(width, height, cells, flags=0, palette=None, font=None, font_height=16):
    header = b"XBIN\x1a" + struct.pack("<HHBB", width, height, font_height, flags)
    return header + (palette or b"") + (font or b"") + cells


def own_font(glyphs, height):
    """A font of its own that no ROM has: each glyph a pattern of its code."""
    return bytes(((code * 37 + y * 11) ^ (0x81 if y in (0, height - 1) else 0)) & 0xFF
                 for code in range(glyphs) for y in range(height))


def art_cells(width, height):
    cells = bytearray()
    for row in range(height):
        for column in range(width):
            cells += bytes([0x20 + (row * width + column) % 0xDF, (row * 16 + column) % 256])
    return bytes(cells)


def make_fixtures(work, scrtool):
    """Writes the fixtures; returns the table of cases: (name, file, options, text rows)."""
    screen = raw_screen()
    path = lambda name: os.path.join(work, name)
    with open(path("codes.scr"), "wb") as out:
        out.write(screen)
    run([scrtool, "encode", "--raw", path("codes.scr"), "-o", path("compressed.scr")])
    run([scrtool, "encode", "--raw", path("codes.scr"), "--rotated", "-o", path("rotated.scr")])
    run([scrtool, "encode", "--raw", path("codes.scr"), "--block", "10,5,30,8", "-o", path("block.blk")])
    rows = cells_rows(screen, 80)
    # A block lands on a fresh screen of spaces in 0x07.
    block_rows = [" " * 80 for _ in range(25)]
    for row in range(5, 13):
        block_rows[row] = " " * 10 + rows[row][10:40] + " " * 40

    tall, tall_rows = ansi_rows(40)
    with open(path("tall.ans"), "wb") as out:
        out.write(tall)
    short, short_rows = ansi_rows(12)
    fonts = {
        "ega.ans": sauce(80, 12, font=b"IBM EGA", title=b"EGA <font> & co", author=b"Tester"),
        "vga50.ans": sauce(80, 12, font=b"IBM VGA50"),
        "nine.ans": sauce(80, 12, font=b"IBM VGA", flags=0b100),
        "ice.ans": sauce(80, 12, flags=1),
    }
    for name, record in fonts.items():
        with open(path(name), "wb") as out:
            out.write(short + record)
    with open(path("blinkice.ans"), "wb") as out:
        out.write(b"\x1b[5;44;33mbright background\x1b[0m\r\n" + sauce(80, 1, flags=1))
    wide = art_cells(44, 30)
    with open(path("wide.xb"), "wb") as out:
        out.write(xbin(44, 30, wide))
    palette = bytes(channel for colour in range(16) for channel in (colour * 4, 63 - colour * 4, (colour * 11) % 64))
    with open(path("palette.xb"), "wb") as out:
        out.write(xbin(44, 30, wide, flags=1, palette=palette))
    # XBin flags: 1 palette, 2 font, 8 iCE, 16 512 glyphs.
    blinking = bytes(b | 0x80 if i % 6 == 1 else b for i, b in enumerate(wide))
    with open(path("own14.xb"), "wb") as out:
        out.write(xbin(44, 30, blinking, flags=2, font=own_font(256, 14), font_height=14))
    with open(path("own512.xb"), "wb") as out:
        out.write(xbin(44, 30, wide, flags=2 | 8 | 16, font=own_font(512, 8), font_height=8))
    with open(path("cga9.ans"), "wb") as out:
        out.write(short + sauce(80, 12, font=b"IBM VGA50", flags=0b100))
    # Colours of the art's own: PabloDraw's 24-bit, SGR 38;2 / 48;2 and xterm's 256, beside the palette's.
    colour_text = "Storm trooper in 24-bit colour"
    with open(path("rgb.ans"), "wb") as out:
        out.write(b"\x1b[1;255;85;0t\x1b[0;0;40;80tStorm \x1b[38;2;250;250;250;48;2;10;10;10mtrooper"
                  b"\x1b[38;5;196;48;5;21m in \x1b[38;5;250;48;5;94m24-bit\x1b[0m colour\r\n")
    # SAUCE flags bits 3-4 01: made for a legacy device, stretched to its aspect.
    with open(path("legacy.ans"), "wb") as out:
        out.write(short + sauce(80, 12, flags=0b01000))
    with open(path("legacy9.ans"), "wb") as out:
        out.write(short + sauce(80, 12, flags=0b01100))
    return [
        ("binary screen", "codes.scr", [], rows),
        ("compressed screen", "compressed.scr", [], rows),
        ("rotated screen", "rotated.scr", [], rows),
        ("compressed block", "block.blk", [], block_rows),
        ("iCE by option", "codes.scr", ["--ice"], rows),
        ("9-pixel cells by option", "codes.scr", ["--font", "vga9"], rows),
        ("scale 2", "block.blk", ["--scale", "2"], block_rows),
        ("scale 3, 9-pixel", "codes.scr", ["--scale", "3", "--font", "vga9"], rows),
        ("art taller than 25 rows", "tall.ans", [], tall_rows),
        ("art 44 columns wide", "wide.xb", [], cells_rows(wide, 44)),
        ("XBin palette", "palette.xb", [], cells_rows(wide, 44)),
        ("SAUCE font IBM EGA", "ega.ans", [], short_rows),
        ("SAUCE font IBM VGA50", "vga50.ans", [], short_rows),
        ("SAUCE 9-pixel flag", "nine.ans", [], short_rows),
        ("SAUCE iCE", "ice.ans", [], short_rows),
        ("SAUCE iCE, blink bit", "blinkice.ans", [], ["bright background".ljust(80)]),
        ("XBin own font 8 x 14, blinking", "own14.xb", [], cells_rows(wide, 44)),
        ("XBin own font of 512, iCE", "own512.xb", [], cells_rows(wide, 44)),
        ("XBin own font at scale 2", "own14.xb", ["--scale", "2"], cells_rows(wide, 44)),
        ("EGA 9-pixel by option", "ega.ans", ["--font", "ega9"], short_rows),
        ("SAUCE 8 x 8 font, 9-pixel flag", "cga9.ans", [], short_rows),
        ("own font overruled by option", "own14.xb", ["--font", "vga9"], cells_rows(wide, 44)),
        ("24-bit and 256 colours", "rgb.ans", [], [colour_text.ljust(80)]),
        ("24-bit colours at scale 2, 9-pixel", "rgb.ans", ["--scale", "2", "--font", "vga9"],
         [colour_text.ljust(80)]),
        ("DOS aspect by SAUCE, 8-pixel cells", "legacy.ans", [], short_rows),
        ("DOS aspect by SAUCE, 9-pixel cells", "legacy9.ans", [], short_rows),
        ("DOS aspect by option, scale 2", "codes.scr", ["--aspect", "dos", "--scale", "2"], rows),
        ("a window of rows", "tall.ans", ["--rows", "5,10"], tall_rows[5:15]),
        ("a window of rows of an own font", "own14.xb", ["--rows", "3,7"], cells_rows(wide, 44)[3:10]),
    ]


# ---------------------------------------------------------------- running


def run(command, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, **options)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


class Browser:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        # As root, Chromium refuses to start with its sandbox.
        self.flags = ["--headless", "--no-sandbox" if os.geteuid() == 0 else "--enable-sandbox",
                      f"--user-data-dir={os.path.join(work, 'profile')}", "--force-device-scale-factor=1",
                      "--force-prefers-reduced-motion", "--hide-scrollbars", "--disable-gpu"]

    def screenshot(self, page, width, height, out, reduced_motion=True):
        flags = [f for f in self.flags if reduced_motion or f != "--force-prefers-reduced-motion"]
        run([self.binary] + flags + [f"--screenshot={out}", f"--window-size={width},{height}", "file://" + page])

    def dump_dom(self, page, window=None):
        size = [f"--window-size={window[0]},{window[1]}"] if window else []
        return run([self.binary] + self.flags + size + ["--dump-dom", "file://" + page]).decode("utf-8")


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    return struct.unpack(">II", header[16:24])


def ppm_of(path):
    return run(["pngtopnm", path])


def compare_pixels(expected_png, shot_png):
    """None when the two pictures are the same, else what differs."""
    a, b = ppm_of(expected_png), ppm_of(shot_png)
    if a == b:
        return None
    header_a, header_b = a.split(b"\n", 3)[:3], b.split(b"\n", 3)[:3]
    if header_a != header_b:
        return f"sizes differ: {header_a} against {header_b}"
    offset = len(b"\n".join(header_a)) + 1
    width = int(header_a[1].split()[0])
    pixels_a, pixels_b = a[offset:], b[offset:]
    differing = [i // 3 for i in range(0, len(pixels_a), 3) if pixels_a[i:i + 3] != pixels_b[i:i + 3]]
    first = differing[0]
    return (f"{len(differing)} pixels differ, the first at x={first % width}, y={first // width}: "
            f"png {pixels_a[first * 3:first * 3 + 3].hex()}, browser {pixels_b[first * 3:first * 3 + 3].hex()}")


class PageText(html.parser.HTMLParser):
    """The text of the page's <pre>, and its links and classes."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.in_pre = False
        self.pre = ""
        self.links = []
        self.title = ""
        self.in_title = False
        self.label = None
        self.classes = set()

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag == "pre":
            self.in_pre = True
        if tag == "title":
            self.in_title = True
        if tag == "a" and "href" in attributes:
            self.links.append(attributes["href"])
        if attributes.get("role") == "img":
            self.label = attributes.get("aria-label")
        if tag == "span":
            self.classes.update(attributes.get("class", "").split())

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_pre = False
        if tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.in_pre:
            self.pre += data
        if self.in_title:
            self.title += data


def parse_page(text):
    parser = PageText()
    parser.feed(text)
    return parser


def check_case(browser, scrtool, work, name, file, options, rows, failures):
    slug = "".join(c if c.isalnum() else "-" for c in name)
    source = os.path.join(work, file)
    page = os.path.join(work, slug + ".html")
    expected = os.path.join(work, slug + ".png")
    shot = os.path.join(work, slug + ".shot.png")
    run([scrtool, "png"] + options + [source, "-o", expected])
    run([scrtool, "html"] + options + [source, "-o", page])
    width, height = png_size(expected)
    browser.screenshot(page, width, height, shot)
    difference = compare_pixels(expected, shot)
    if difference:
        failures.append(f"{name} ({file} {' '.join(options)}): the browser's picture is not png's: {difference}")
    dom = parse_page(browser.dump_dom(page))
    want = "".join(row + "\n" for row in rows)
    if dom.pre != want:
        got = dom.pre.split("\n")
        for number, row in enumerate(rows):
            if number >= len(got) or got[number] != row:
                failures.append(f"{name}: text row {number} is {got[number] if number < len(got) else None!r}, "
                                f"not {row!r}")
                break
        else:
            failures.append(f"{name}: the text has {len(got)} lines, not {len(rows)} and a newline")
    if not dom.label:
        failures.append(f"{name}: the picture has no accessible name")
    print(f"{name}: {width} x {height}, {'pixel for pixel' if not difference else 'DIFFERENT'}")
    return dom


def check_page_details(browser, work, failures):
    """What the table's pages say besides their pixels: title, name, blink."""
    ega = parse_page(open(os.path.join(work, "SAUCE-font-IBM-EGA.html"), encoding="utf-8").read())
    if ega.title != "EGA <font> & co by Tester" or ega.label != ega.title:
        failures.append(f"SAUCE title and author: title {ega.title!r}, label {ega.label!r}")
    codes = parse_page(open(os.path.join(work, "binary-screen.html"), encoding="utf-8").read())
    if codes.title != "codes.scr":
        failures.append(f"a file without SAUCE: title {codes.title!r}, not the file's name")
    if "k" not in codes.classes:
        failures.append("blinking cells have no blink class")
    for ice in ("iCE-by-option.html", "SAUCE-iCE--blink-bit.html"):
        text = open(os.path.join(work, ice), encoding="utf-8").read()
        if "k" in parse_page(text).classes or "@keyframes" in text:
            failures.append(f"{ice}: an iCE page blinks")
    for page in os.listdir(work):
        if page.endswith(".html") and "style=" in open(os.path.join(work, page), encoding="utf-8").read():
            failures.append(f"{page}: inline style")


def check_blink_phases(browser, scrtool, work, failures):
    """The blink's phases in the browser, where motion is not reduced: the
    animation paused at a moment of its cycle (16/70 s a phase, the visible
    phase first) against png of the screen in that phase, where a blinking
    cell shows only its background."""
    with open(os.path.join(work, "codes.scr"), "rb") as screen:
        cells = bytearray(screen.read())
    for i in range(1, len(cells), 2):
        if cells[i] & 0x80:
            cells[i] = (cells[i] & 0x70) | ((cells[i] >> 4) & 0x07)
    with open(os.path.join(work, "codes-off.scr"), "wb") as out:
        out.write(cells)
    run([scrtool, "png", os.path.join(work, "codes-off.scr"), "-o", os.path.join(work, "phase-off.png")])
    run([scrtool, "png", os.path.join(work, "codes.scr"), "-o", os.path.join(work, "phase-on.png")])
    with open(os.path.join(work, "binary-screen.html"), encoding="utf-8") as page:
        text = page.read()
    phase = 16 / 70
    for seconds, expected in ((0.1, "phase-on.png"), (phase + 0.05, "phase-off.png"), (2 * phase - 0.02, "phase-off.png"),
                              (2 * phase + 0.05, "phase-on.png")):
        paused = os.path.join(work, f"paused-{seconds:.3f}.html")
        pause = (f"<style>.k{{animation-play-state:paused!important;animation-delay:-{seconds:.3f}s!important}}"
                 "</style></head>")
        with open(paused, "w", encoding="utf-8") as out:
            out.write(text.replace("</head>", pause, 1))
        shot = os.path.join(work, f"paused-{seconds:.3f}.shot.png")
        browser.screenshot(paused, 640, 400, shot, reduced_motion=False)
        difference = compare_pixels(os.path.join(work, expected), shot)
        if difference:
            failures.append(f"blink at {seconds:.3f} s is not {expected}: {difference}")
    print("blink: both phases at the VGA's rate")


def check_selection(browser, work, cases, failures):
    """Selecting the whole page gives the art as text: the page with a
    script that selects everything and puts the selection's text into the
    DOM, read back with --dump-dom."""
    for name, page, rows in cases:
        with open(os.path.join(work, page), encoding="utf-8") as source:
            text = source.read()
        script = ("<script>addEventListener('load',()=>{getSelection().selectAllChildren(document.body);"
                  "const out=document.createElement('textarea');out.id='copied';out.textContent=getSelection().toString();"
                  "document.body.appendChild(out)})</script></body>")
        selecting = os.path.join(work, "selecting-" + page)
        with open(selecting, "w", encoding="utf-8") as out:
            out.write(text.replace("</body>", script, 1))
        dom = browser.dump_dom(selecting)
        copied = html.unescape(dom[dom.find('id="copied">') + len('id="copied">'):dom.find("</textarea>")])
        if copied.rstrip("\n") != "\n".join(rows):
            failures.append(f"{name}: the whole page selected is not the art's text: {copied[:120]!r}")
    print(f"selection: {len(cases)} pages copied as text")


def with_script(page, script, name):
    """A copy of `page` beside it (so that its links hold) with `script` run at load."""
    with open(page, encoding="utf-8") as source:
        text = source.read()
    copy = os.path.join(os.path.dirname(page), name)
    with open(copy, "w", encoding="utf-8") as out:
        out.write(text.replace("</body>", "<script>addEventListener('load',()=>{" + script + "})</script></body>", 1))
    return copy


def dom_result(dom):
    """What an injected script left in <output id="result">."""
    start = dom.find('<output id="result">')
    return html.unescape(dom[start + len('<output id="result">'):dom.find("</output>", start)]) if start >= 0 else None


RESULT = "const out=document.createElement('output');out.id='result';out.textContent=RESULT;document.body.appendChild(out);"


def moving_art():
    """An ansimation with SAUCE: a screen of rows, then drawn over from the top."""
    art = b"".join(b"\x1b[%dmrow %02d\r\n" % (31 + row % 7, row) for row in range(24)) + b"row 24"
    art += b"\x1b[H\x1b[1;33;44mOVER\x1b[0m"
    return art + sauce(80, 25, title=b"Moving <on>", author=b"Ann", group=b"Grp", date=b"19960704")


def check_gallery(browser, scrtool, work, failures):
    """html --each: a page per good file, the bad one named, exit 1, and an
    index of small pictures that all load, by name, linking every page
    written; each page with its caption, a way to its neighbours and the
    index (the arrow keys too) and the picture drawn as png draws it; an
    ansimation's page with its animation, and with reduced motion the still."""
    folder = os.path.join(work, "gallery")
    bad = os.path.join(work, "bad.scr")
    with open(bad, "wb") as out:
        out.write(b"not a picture\x01 at all\n")  # a control byte: not text
    with open(os.path.join(work, "moving.ans"), "wb") as out:
        out.write(moving_art())
    files = [os.path.join(work, f) for f in ("codes.scr", "block.blk", "tall.ans", "ega.ans", "moving.ans")]
    result = subprocess.run([scrtool, "html", "--each"] + files[:2] + [bad] + files[2:] + ["-d", folder],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if result.returncode != 1 or b"bad.scr" not in result.stderr:
        failures.append(f"gallery with a bad file: exit {result.returncode}, {result.stderr!r}")
    pages = sorted(p for p in os.listdir(folder) if p.endswith(".html") and p != "index.html")
    want = sorted(os.path.splitext(os.path.basename(f))[0] + ".html" for f in files)
    if pages != want:
        failures.append(f"gallery pages {pages}, not {want}")
    index = os.path.join(folder, "index.html")
    links = parse_page(browser.dump_dom(index)).links
    if links != want:
        failures.append(f"the index links {links}, not {want} in that order")
    # Every picture of the index loads.
    loaded = dom_result(browser.dump_dom(with_script(index, "const RESULT=Array.from(document.images).map("
                                                            "i=>i.complete&&i.naturalWidth>0?'ok':i.src).join(' ');"
                                                            + RESULT, "index-loaded.html")))
    if loaded != " ".join(["ok"] * len(want)):
        failures.append(f"the index's pictures do not all load: {loaded}")
    # The arrow keys move from piece to piece.
    keys = ("const press=k=>document.dispatchEvent(new KeyboardEvent('keydown',{key:k,bubbles:true}));"
            "const at=()=>document.activeElement.getAttribute('href');"
            "press('ArrowRight');const first=at();press('ArrowRight');press('ArrowRight');press('ArrowLeft');"
            "const RESULT=first+' '+at();" + RESULT)
    moved = dom_result(browser.dump_dom(with_script(index, keys, "index-keys.html")))
    if moved != f"{want[0]} {want[1]}":
        failures.append(f"the index's arrow keys reach {moved}, not {want[0]} {want[1]}")
    # Every link of every page leads to a file of the gallery (or a place in the page).
    for page in pages + ["index.html"]:
        dom = browser.dump_dom(os.path.join(folder, page))
        for target in re.findall(r'(?:href|src)="([^"]+)"', dom):
            name = urllib.parse.unquote(target)
            if name.startswith("#"):
                if f'id="{name[1:]}"' not in dom:
                    failures.append(f"{page}: no {name} for its link")
            elif name.startswith("data:"):
                continue
            elif not os.path.isfile(os.path.join(folder, name)):
                failures.append(f"{page}: {target} leads nowhere")
    # Each page's neighbours, in the index's order, as links and as the arrow keys go.
    for i, page in enumerate(want):
        dom = browser.dump_dom(os.path.join(folder, page))
        for rel, other in (("prev", want[i - 1] if i > 0 else None), ("next", want[i + 1] if i + 1 < len(want) else None),
                           ("index", "index.html")):
            found = re.search(r'<link rel="%s" href="([^"]+)">' % rel, dom)
            if (found.group(1) if found else None) != other:
                failures.append(f"{page}: rel={rel} is {found and found.group(1)}, not {other}")
        if 'class="gallery"' not in dom or "<dt>File</dt><dd>" + page[:-5] not in dom:
            failures.append(f"{page}: no caption naming its file")
    # ArrowRight on a page goes to the next one: the page in a frame, its location read after the key.
    frame = os.path.join(folder, "keys-frame.html")
    with open(frame, "w", encoding="utf-8") as out:
        out.write("<!DOCTYPE html><iframe id=f src='ega.html'></iframe><script>let loads=0;"
                  "f.onload=()=>{loads++;const d=f.contentDocument;"
                  "if(loads===1){d.dispatchEvent(new KeyboardEvent('keydown',{key:'ArrowRight',bubbles:true}));return;}"
                  "const o=document.createElement('output');o.id='result';"
                  "o.textContent=f.contentWindow.location.pathname.split('/').pop();document.body.appendChild(o);};"
                  "</script>")
    went = dom_result(run([browser.binary] + browser.flags + ["--allow-file-access-from-files",
                                                               "--virtual-time-budget=10000", "--dump-dom",
                                                               "file://" + frame]).decode("utf-8"))
    if went != "moving.html":
        failures.append(f"ArrowRight on ega.html goes to {went}, not moving.html")
    # The caption of a piece with SAUCE.
    dom = browser.dump_dom(os.path.join(folder, "moving.html"))
    for part in ("<h1>Moving &lt;on&gt;</h1>", "<dt>Author</dt><dd>Ann</dd>", "<dt>Group</dt><dd>Grp</dd>",
                 "<dt>Date</dt><dd>1996-07-04</dd>", "<dt>Size</dt><dd>80 × 25 cells</dd>",
                 'src="moving.apng"', 'href="#still"'):
        if part not in dom:
            failures.append(f"moving.html lacks {part}")
    # Pixel for pixel as png: a page, and the ansimation's still where motion is reduced.
    for name, source in (("tall", files[2]), ("moving", files[4])):
        expected = os.path.join(work, f"gallery-{name}.png")
        run([scrtool, "png", source, "-o", expected])
        width, height = png_size(expected)
        shot = os.path.join(work, f"gallery-{name}.shot.png")
        browser.screenshot(os.path.join(folder, name + ".html"), width, height, shot)
        difference = compare_pixels(expected, shot)
        if difference:
            failures.append(f"the gallery's {name}.html: {difference}")
    # With motion allowed, the animation is what shows first (its first frame: nothing has arrived).
    shot = os.path.join(work, "gallery-moving-motion.shot.png")
    browser.screenshot(os.path.join(folder, "moving.html"), width, height, shot, reduced_motion=False)
    if compare_pixels(expected, shot) is None:
        failures.append("moving.html shows the still where motion is allowed, not its animation")
    print(f"gallery: {len(pages)} pages, index links {len(links)}, keys, captions and the ansimation")


def check_page_size(browser, scrtool, work, failures):
    """A page is exactly its picture's size, even where the font is a few
    pixels high and its glyphs taller than a cell: no scroll bars."""
    for font_height in (1, 7, 8, 16):
        source = os.path.join(work, f"short{font_height}.xb")
        with open(source, "wb") as out:
            out.write(xbin(4, 64, art_cells(4, 64), flags=0x02, font=own_font(256, font_height),
                           font_height=font_height))
        page = os.path.join(work, f"short{font_height}.html")
        run([scrtool, "html", source, "-o", page])
        measured = page + ".measured.html"
        with open(page, encoding="utf-8") as text, open(measured, "w", encoding="utf-8") as out:
            out.write(text.read().replace(
                "</body>", "<script>document.title = document.documentElement.scrollWidth + 'x' + "
                           "document.documentElement.scrollHeight</script></body>"))
        # A window smaller than the page, so that the page's own size is what scrolls.
        dom = browser.dump_dom(measured, (16, 16))
        start = dom.find("<title>") + len("<title>")
        size = dom[start:dom.find("</title>", start)]
        want_height = 64 * font_height
        height = int(size.split("x")[1]) if "x" in size else -1
        if height != want_height:
            failures.append(f"a page of a font {font_height} pixels high is {size} pixels, not {want_height} high")
    print("page sizes: fonts 1, 7, 8 and 16 pixels high")


def main():
    scrtool = os.path.abspath(sys.argv[1])
    browser_binary = find_browser()
    if browser_binary is None:
        skip_or_fail("Chromium (chromium-headless-shell) is missing")
    if shutil.which("pngtopnm") is None:
        skip_or_fail("pngtopnm (netpbm) is missing")
    failures = []
    with tempfile.TemporaryDirectory(prefix="html-browser-") as work:
        browser = Browser(browser_binary, work)
        selection_cases = []
        for name, file, options, rows in make_fixtures(work, scrtool):
            if name in ("binary screen", "XBin own font 8 x 14, blinking", "art taller than 25 rows"):
                selection_cases.append((name, "".join(c if c.isalnum() else "-" for c in name) + ".html", rows))
            try:
                check_case(browser, scrtool, work, name, file, options, rows, failures)
            except RuntimeError as error:
                failures.append(f"{name}: {error}")
        try:
            check_page_details(browser, work, failures)
            check_blink_phases(browser, scrtool, work, failures)
            check_selection(browser, work, [(name, page, rows) for name, page, rows in selection_cases], failures)
            check_gallery(browser, scrtool, work, failures)
            check_page_size(browser, scrtool, work, failures)
        except (RuntimeError, OSError) as error:
            failures.append(str(error))
        keep = os.environ.get("HTML_TEST_KEEP")
        if keep and failures:
            shutil.copytree(work, keep, dirs_exist_ok=True, ignore=shutil.ignore_patterns("profile"))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

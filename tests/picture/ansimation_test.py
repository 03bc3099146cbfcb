#!/usr/bin/env python3
"""scrtool png --baud: an ansimation as an animated PNG and an animated GIF,
read back here frame by frame with Python's standard library (zlib,
struct, and a GIF decoder of this file), not with scrtool's own writer.

For a small ansimation made here, every moment of the sampling (frame k at
k / fps seconds, k * baud / (10 * fps) bytes arrived) is drawn as scrtool
view --baud draws it: the art read from the bytes that have arrived, with
the file's SAUCE record after them, which png draws as a still. Identical
moments merged, these are the frames the animation must have: their count,
each one's pixels, and its duration in hundredths of a second, the last
held three seconds more; the last is the still picture of the whole file.
The same for GIF; then the blink's phases, the cursor and the loop.

Art in colours of its own (24-bit, ESC [ 38;2 / 48;2) the same way: the
animation of a few such colours as one 8-bit table, of more as RGB frames
in the APNG and as a table a frame in the GIF, and a GIF whose frame would
need more than 256 refused with nothing written; html --each's page of it
with its animation.

  ansimation_test.py SCRTOOL
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SCRTOOL = sys.argv[1]
WIDTH = 20  # columns, from SAUCE
FPS = 10
BAUD = 2400
HOLD_CS = 300
FAILURES = []
FORMATS = []  # (bit depth, colour type) of each PNG read, and whether each GIF had frames' own tables


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def sauce(width):
    """The end-of-file byte and a SAUCE record: ANSI, `width` columns."""
    record = b"SAUCE00" + b"Dusk".ljust(35) + b"Ann".ljust(20) + b"Grp".ljust(20) + b"19960704"
    record += struct.pack("<IBBHHHHBB", 0, 1, 1, width, 25, 0, 0, 0, 0) + b"\0" * 22
    assert len(record) == 128
    return b"\x1a" + record


def ansimation():
    """25 rows of colour, then the top row drawn again and a blinking cell:
    the cursor goes back up after filling the screen."""
    art = b"\x1b[2J"
    for row in range(25):
        art += b"\x1b[0;%d;%dm" % (31 + row % 7, 40 + row % 3) + b"row %02d" % row
        if row < 24:
            art += b"\r\n"
    art += b"\x1b[H\x1b[1;33;44mAGAIN\x1b[10;5H\x1b[5;32;41mB\x1b[0m"
    return art


# ------------------------------------------------------------ PNG reading


def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        assert zlib.crc32(kind + body) == crc, "bad CRC"
        yield kind, body
        at += 12 + length


def unfilter(raw, width_bytes, height, bpp=1):
    """The rows of a zlib-inflated PNG image, every filter type undone."""
    rows = []
    previous = bytearray(width_bytes)
    at = 0
    for _ in range(height):
        kind = raw[at]
        row = bytearray(raw[at + 1 : at + 1 + width_bytes])
        at += 1 + width_bytes
        if kind == 0:
            rows.append(bytes(row))
            previous = row
            continue
        for i in range(width_bytes):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return rows


def unpack4(row, width):
    out = bytearray()
    for byte in row:
        out.append(byte >> 4)
        out.append(byte & 15)
    return out[:width]


def read_apng(data):
    """(width, height, palette, plays, [(pixels, centiseconds)]): each frame
    composed over the ones before it, as rows of palette indices (4 or 8
    bits), or of RGB with palette None."""
    header = None
    palette = None
    plays = None
    frames = []
    canvas = None
    control = None
    pending = []
    unit = 1  # bytes a pixel of the rows composed

    def decode(raw, w, h):
        if unit == 3:
            return unfilter(raw, w * 3, h, 3)
        if depth == 8:
            return unfilter(raw, w, h)
        return [bytes(unpack4(r, w)) for r in unfilter(raw, (w + 1) // 2, h)]

    def finish():
        if control is None:
            return
        w, h, x, y, num, den = control
        rows = decode(zlib.decompress(b"".join(pending)), w, h)
        for j, row in enumerate(rows):
            canvas[y + j][x * unit : (x + w) * unit] = row
        frames.append(([bytes(r) for r in canvas], round(num * 100 / (den or 100))))

    still = []
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) in ((4, 3), (8, 3), (8, 2)), (depth, colour)
            FORMATS.append((depth, colour))
            unit = 3 if colour == 2 else 1
            header = (width, height)
            canvas = [bytearray(width * unit) for _ in range(height)]
        elif kind == b"PLTE":
            palette = [body[i : i + 3] for i in range(0, len(body), 3)]
        elif kind == b"acTL":
            plays = struct.unpack(">II", body)[1]
        elif kind == b"fcTL":
            finish()
            pending = []
            _, w, h, x, y, num, den, dispose, blend = struct.unpack(">IIIIIHHBB", body)
            assert (dispose, blend) == (0, 0)
            control = (w, h, x, y, num, den)
        elif kind == b"IDAT":
            still.append(body)
            if control is not None:
                pending.append(body)
        elif kind == b"fdAT":
            pending.append(body[4:])
    if control is None:  # a still picture
        width, height = header
        return width, height, palette, None, [(decode(zlib.decompress(b"".join(still)), width, height), 0)]
    finish()
    return header[0], header[1], palette, plays, frames


# ------------------------------------------------------------ GIF reading


def lzw_decode(data, minimum):
    clear = 1 << minimum
    end = clear + 1
    out = bytearray()
    size = minimum + 1
    table = [bytes([i]) for i in range(clear)] + [b"", b""]
    previous = None
    bits = 0
    count = 0
    for byte in data:
        bits |= byte << count
        count += 8
        while count >= size:
            code = bits & ((1 << size) - 1)
            bits >>= size
            count -= size
            if code == clear:
                table = table[: clear + 2]
                size = minimum + 1
                previous = None
                continue
            if code == end:
                return bytes(out)
            if code < len(table):
                entry = table[code]
                if previous is not None:
                    table.append(previous + entry[:1])
            else:
                entry = previous + previous[:1]
                table.append(entry)
            out += entry
            previous = entry
            if len(table) == (1 << size) and size < 12:
                size += 1
    return bytes(out)


def read_gif(data):
    """(width, height, palette, loops, [(pixels, centiseconds)]) as read_apng;
    where a frame has a table of its own the rows are RGB and palette None."""
    assert data[:6] == b"GIF89a"
    width, height, flags, _, _ = struct.unpack("<HHBBB", data[6:13])
    at = 13
    palette = []
    if flags & 0x80:
        count = 2 << (flags & 7)
        palette = [data[at + 3 * i : at + 3 * i + 3] for i in range(count)]
        at += 3 * count
    canvas = [bytearray(width) for _ in range(height)]
    frames = []
    delay = 0
    loops = None
    has_own_tables = False

    def blocks():
        nonlocal at
        out = bytearray()
        while data[at] != 0:
            out += data[at + 1 : at + 1 + data[at]]
            at += 1 + data[at]
        at += 1
        return bytes(out)

    while at < len(data):
        kind = data[at]
        at += 1
        if kind == 0x3B:
            break
        if kind == 0x21:
            label = data[at]
            at += 1
            body = blocks()
            if label == 0xF9:
                delay = struct.unpack("<H", body[1:3])[0]
                assert (body[0] >> 2) & 7 == 1, "frames are kept, not disposed"
            elif label == 0xFF and body.startswith(b"NETSCAPE2.0"):
                loops = struct.unpack("<H", body[12:14])[0]  # after the sub-block id 1
        elif kind == 0x2C:
            x, y, w, h, f = struct.unpack("<HHHHB", data[at : at + 9])
            at += 9
            assert not f & 0x40, "not interlaced"
            local = None
            if f & 0x80:
                count = 2 << (f & 7)
                local = [data[at + 3 * i : at + 3 * i + 3] for i in range(count)]
                at += 3 * count
                if not has_own_tables:  # from here on the frames are composed as RGB
                    has_own_tables = True
                    canvas = [bytearray(as_rgb([bytes(r)], palette)[0] if palette else width * 3) for r in canvas]
            minimum = data[at]
            at += 1
            pixels = lzw_decode(blocks(), minimum)
            if has_own_tables:
                pixels = b"".join(bytes((local or palette)[i]) for i in pixels)
            unit = 3 if has_own_tables else 1
            for j in range(h):
                canvas[y + j][x * unit : (x + w) * unit] = pixels[j * w * unit : (j + 1) * w * unit]
            frames.append(([bytes(r) for r in canvas], delay))
        else:
            raise AssertionError("unknown GIF block %02x" % kind)
    FORMATS.append(has_own_tables)
    if has_own_tables:
        frames = [(rows, cs) if len(rows[0]) == width * 3 else (as_rgb(rows, palette), cs) for rows, cs in frames]
        palette = None
    return width, height, palette, loops, frames


def as_rgb(rows, palette):
    if palette is None:
        return list(rows)
    return [b"".join(bytes(palette[i]) for i in row) for row in rows]


# ------------------------------------------------------------ colours of its own


def own_colour(rgb, background=False):
    return b"\x1b[%d;2;%d;%d;%dm" % ((48 if background else 38,) + tuple(rgb))


def few_colours():
    """25 rows, each its own 24-bit foreground and background, then the top
    row again in another and a blinking cell: 53 colours in all."""
    art = b"\x1b[2J"
    for row in range(25):
        art += own_colour((row * 10, 255 - row * 9, row * 3)) + own_colour((row * 5, 10, 200 - row * 7), True)
        art += b"row %02d" % row + (b"\r\n" if row < 24 else b"")
    art += b"\x1b[H" + own_colour((1, 2, 3)) + b"AGAIN\x1b[10;5H\x1b[5m" + own_colour((250, 0, 250)) + b"B\x1b[0m"
    return art


def many_colours(rows):
    """`rows` rows of 20 cells (each row's last cell takes the cursor to the
    next), each a background of its own: more colours than one table holds."""
    art = b"\x1b[2J"
    for row in range(rows):
        for column in range(WIDTH):
            art += own_colour((row * 16, column * 12, 255 - row * 8 - column), True) + b"."
    return art + b"\x1b[0m"


def read_picture(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    width, height, palette, _, frames = (read_gif if name.endswith(".gif") else read_apng)(data)
    return width, height, [(as_rgb(rows, palette), cs) for rows, cs in frames]


def check_own_colours(folder):
    """An ansimation in 24-bit colours: APNG and GIF, frame for frame, as
    view's playback draws it; the table each takes; a GIF frame of too many
    colours refused; --blink, --cursor, --each and html --each take it."""
    trailer = sauce(WIDTH)
    cases = [
        # name, art, baud, fps, the APNG's PNG format, whether the GIF's frames have their own tables
        ("few", few_colours(), BAUD, FPS, (8, 3), False),
        ("many", many_colours(15), 9600, FPS, (8, 2), True),
    ]
    for name, art, baud, fps, png_format, has_own_tables in cases:
        with open(os.path.join(folder, name + ".ans"), "wb") as f:
            f.write(art + trailer)
        expected = expected_frames(folder, art, trailer, baud, fps)
        check(len(expected) > 10, f"{name}: the fixture makes only {len(expected)} frames")
        for picture in (name + ".png", name + ".gif"):
            run(["png", "--baud", str(baud), "--fps", str(fps), name + ".ans", "-o", picture], folder)
            width, height, frames = read_picture(folder, picture)
            check((width, height) == (WIDTH * 8, 400), f"{picture} is {width} x {height}")
            compare(picture, frames, expected, len(art), baud, fps)
            if picture.endswith(".png"):
                check(FORMATS[-1] == png_format, f"{picture} is {FORMATS[-1]}, not {png_format}")
            else:
                check(FORMATS[-1] == has_own_tables, f"{picture}: frames with tables of their own: {FORMATS[-1]}")

    # A frame of 300 colours: all of "many" arriving at once. The APNG holds
    # it; a GIF is refused before anything is written, saying what does.
    art = many_colours(15)
    run(["png", "--baud", "115200", "--fps", "1", "many.ans", "-o", "once.png"], folder)
    _, _, frames = read_picture(folder, "once.png")
    check(frames[-1][0] == still_rgb(folder, "many.ans"), "once.png's last frame is not the still picture")
    result = subprocess.run([SCRTOOL, "png", "--baud", "115200", "--fps", "1", "many.ans", "-o", "once.gif"],
                            cwd=folder, capture_output=True)
    check(result.returncode == 1 and b"once.gif: a GIF frame holds 256 colours, and a frame of this animation has "
          b"301; an animated PNG" in result.stderr, f"a GIF frame of 301 colours: {result.returncode} {result.stderr!r}")
    check(not os.path.exists(os.path.join(folder, "once.gif")), "a refused GIF left a file")
    check(not [n for n in os.listdir(folder) if "once.gif" in n], "a refused GIF left a temporary file")

    # --blink: the held screen's blinking cell takes turns with its hidden
    # phase in its own colours, as png --blink's two phases show them.
    run(["png", "--blink", "--ansi", "few.ans", "-o", "few-phases.png"], folder)
    _, height, phases = read_picture(folder, "few-phases.png")
    visible, hidden = (rows + [b"\0" * (WIDTH * 24)] * (400 - height) for rows, _ in phases)
    run(["png", "--baud", str(BAUD), "--blink", "few.ans", "-o", "few-blink.gif"], folder)
    held = [rows for rows, _ in read_picture(folder, "few-blink.gif")[2]]
    check(visible in held and hidden in held, "the held screen of own colours does not blink")

    # --cursor: the underline in the cursor's cell's own foreground, after
    # the B at row 9, column 4: on a cell of row 9's colour (90, 174, 27).
    run(["png", "--baud", str(BAUD), "--cursor", "few.ans", "-o", "few-cursor.png"], folder)
    last = read_picture(folder, "few-cursor.png")[2][-1][0]
    for y in (9 * 16 + 13, 9 * 16 + 14):
        check(last[y][5 * 24 : 6 * 24] == bytes((90, 174, 27)) * 8, f"own-colour cursor line {y % 16}")

    # --each and html --each take it: each animation's last frame is the still.
    still = still_rgb(folder, "few.ans")
    run(["png", "--each", "--baud", "9600", "few.ans", "many.ans", "-d", "each"], folder)
    run(["html", "--each", "few.ans", "-d", "pages"], folder)
    for picture in ("each/few.png", "each/many.png", "pages/few.apng"):
        if not os.path.exists(os.path.join(folder, picture)):
            check(False, f"{picture} was not written")
            continue
        frames = read_picture(folder, picture)[2]
        want = still if "few" in picture else still_rgb(folder, "many.ans")
        check(len(frames) > 2 and frames[-1][0] == want, f"{picture}: its last frame is not the still picture")
    with open(os.path.join(folder, "pages", "few.html"), encoding="utf-8") as f:
        check('src="few.apng"' in f.read(), "html --each's page of an own-colour ansimation lacks its animation")


# ------------------------------------------------------------ the runs


def run(arguments, folder):
    result = subprocess.run([SCRTOOL] + arguments, cwd=folder, capture_output=True)
    check(result.returncode == 0, f"scrtool {' '.join(arguments)}: {result.stderr.decode(errors='replace')}")
    return result


def still_rgb(folder, name, height_rows=25):
    """scrtool png of a file, as RGB rows, padded with black to `height_rows` cells."""
    run(["png", "--ansi", name, "-o", name + ".png"], folder)
    with open(os.path.join(folder, name + ".png"), "rb") as f:
        width, height, palette, _, frames = read_apng(f.read())
    rows = as_rgb(frames[0][0], palette)
    return rows + [b"\0" * (width * 3)] * (height_rows * 16 - height)


def expected_frames(folder, art, trailer, baud=BAUD, fps=FPS):
    """The frames view's playback gives: (RGB rows, centiseconds), merged."""
    length = len(art)
    last = 0
    while last * baud // (10 * fps) < length:
        last += 1
    end = last + HOLD_CS * fps // 100
    shown = {}
    frames = []
    for sample in range(end):
        arrived = min(sample * baud // (10 * fps), length)
        if arrived not in shown:
            name = f"prefix{arrived}.ans"
            with open(os.path.join(folder, name), "wb") as f:
                f.write(art[:arrived] + trailer)
            shown[arrived] = still_rgb(folder, name)
        start = sample * 100 // fps
        if frames and frames[-1][0] == shown[arrived]:
            continue
        if frames:
            frames[-1][1] = start - frames[-1][2]
        frames.append([shown[arrived], 0, start])
    frames[-1][1] = end * 100 // fps - frames[-1][2]
    return [(rows, cs) for rows, cs, _ in frames]


def compare(kind, got, expected, length=None, baud=BAUD, fps=FPS):
    check(len(got) == len(expected), f"{kind}: {len(got)} frames, {len(expected)} expected")
    for i, ((rows, cs), (want, want_cs)) in enumerate(zip(got, expected)):
        check(cs == want_cs, f"{kind} frame {i}: {cs} cs, {want_cs} expected")
        if rows != want:
            bad = next(y for y in range(len(want)) if y >= len(rows) or rows[y] != want[y])
            check(False, f"{kind} frame {i}: pixel row {bad} differs from view's screen at that moment")
    total = sum(cs for _, cs in got)
    length = len(ansimation()) if length is None else length
    # All the bytes arrive by length * 10 / baud seconds, then the hold.
    check(abs(total - (length * 1000 / baud + HOLD_CS)) < 100 / fps + 1,
          f"{kind}: plays {total} cs for {length} bytes at {baud} baud")


def main():
    with tempfile.TemporaryDirectory() as folder:
        art = ansimation()
        trailer = sauce(WIDTH)
        with open(os.path.join(folder, "anim.ans"), "wb") as f:
            f.write(art + trailer)
        expected = expected_frames(folder, art, trailer)
        check(len(expected) > 10, f"the fixture makes only {len(expected)} frames")
        still = still_rgb(folder, "anim.ans")

        run(["png", "--baud", str(BAUD), "anim.ans", "-o", "anim.png"], folder)
        with open(os.path.join(folder, "anim.png"), "rb") as f:
            width, height, palette, plays, apng = read_apng(f.read())
        check(FORMATS[-1] == (4, 3), f"an APNG of sixteen colours is {FORMATS[-1]}, not a 4-bit palette")
        check((width, height) == (WIDTH * 8, 400), f"APNG is {width} x {height}")
        check(plays == 1, f"APNG plays {plays} times without --loop")
        apng_rgb = [(as_rgb(rows, palette), cs) for rows, cs in apng]
        compare("APNG", apng_rgb, expected)
        check(apng_rgb[-1][0] == still, "APNG's last frame is not the still picture")

        run(["png", "--baud", str(BAUD), "--loop", "anim.ans", "-o", "anim.gif"], folder)
        with open(os.path.join(folder, "anim.gif"), "rb") as f:
            width, height, palette, loops, gif = read_gif(f.read())
        check((width, height) == (WIDTH * 8, 400), f"GIF is {width} x {height}")
        check(loops == 0, f"GIF with --loop loops {loops}")
        gif_rgb = [(as_rgb(rows, palette), cs) for rows, cs in gif]
        compare("GIF", gif_rgb, expected)
        check(FORMATS[-1] is False, "a GIF of sixteen colours has frames with tables of their own")

        # --gif and --loop for the APNG: the same frames, playing for ever.
        run(["png", "--baud", str(BAUD), "--loop", "anim.ans", "-o", "loop.png"], folder)
        with open(os.path.join(folder, "loop.png"), "rb") as f:
            plays = read_apng(f.read())[3]
        check(plays == 0, f"APNG with --loop plays {plays} times")

        # --blink: in the held last screen the blinking cell takes turns with
        # its hidden phase, as png --blink's two frames show them.
        run(["png", "--blink", "--ansi", "anim.ans", "-o", "phases.png"], folder)
        with open(os.path.join(folder, "phases.png"), "rb") as f:
            _, _, palette, _, phases = read_apng(f.read())
        visible, hidden = as_rgb(phases[0][0], palette), as_rgb(phases[1][0], palette)
        visible += [b"\0" * (WIDTH * 24)] * (400 - len(visible))
        hidden += [b"\0" * (WIDTH * 24)] * (400 - len(hidden))
        run(["png", "--baud", str(BAUD), "--blink", "anim.ans", "-o", "blink.png"], folder)
        with open(os.path.join(folder, "blink.png"), "rb") as f:
            _, _, palette, _, blink = read_apng(f.read())
        held = [as_rgb(rows, palette) for rows, _ in blink if as_rgb(rows, palette) in (visible, hidden)]
        check(visible in held and hidden in held, "the held screen does not blink")
        check(len(blink) > len(apng), "--blink adds no frames")

        # --cursor: the PC's underline, scan lines 13 and 14 of the cell the
        # cursor is in, in that cell's foreground; here after the B at row
        # 9, column 4, on the '9' of "row 09" in brown (6). Nothing else changes.
        run(["png", "--baud", str(BAUD), "--cursor", "anim.ans", "-o", "cursor.png"], folder)
        with open(os.path.join(folder, "cursor.png"), "rb") as f:
            _, _, palette, _, cursor = read_apng(f.read())
        last = cursor[-1][0]
        plain = apng[-1][0]
        for y in range(400):
            if y in (9 * 16 + 13, 9 * 16 + 14):
                check(set(last[y][5 * 8 : 6 * 8]) == {6}, f"cursor line {y % 16}: {set(last[y][40:48])}")
                check(last[y][:40] == plain[y][:40] and last[y][48:] == plain[y][48:], f"row {y} beside the cursor")
            else:
                check(last[y] == plain[y], f"pixel row {y} changed by the cursor")

        # A playback longer than the sampling's bound is refused before any work:
        # 400,000 bytes at 300 baud and 50 frames a second are 666,667 s of frames.
        with open(os.path.join(folder, "long.ans"), "wb") as f:
            f.write(b"x" * 400000)
        result = subprocess.run([SCRTOOL, "png", "--baud", "300", "--fps", "50", "long.ans", "-o", "long.png"],
                                cwd=folder, capture_output=True, timeout=20)
        check(result.returncode == 1 and b"a higher --baud or a lower --fps" in result.stderr,
              f"a playback past the bound: {result.returncode} {result.stderr!r}")
        check(not os.path.exists(os.path.join(folder, "long.png")), "a picture was written past the bound")

        # A file that is not ANSI art is refused, naming it; nothing is written.
        with open(os.path.join(folder, "screen.scr"), "wb") as f:
            f.write(b" \x07" * 2000)
        result = subprocess.run([SCRTOOL, "png", "--baud", "2400", "screen.scr", "-o", "no.png"], cwd=folder,
                                capture_output=True)
        check(result.returncode == 1 and b"screen.scr: --baud plays ANSI art" in result.stderr,
              f"a screen image with --baud: {result.returncode} {result.stderr!r}")
        check(not os.path.exists(os.path.join(folder, "no.png")), "a picture was written for a screen image")

        check_own_colours(folder)

    if FAILURES:
        print(f"{len(FAILURES)} failures")
        sys.exit(1)
    print("ok")


main()

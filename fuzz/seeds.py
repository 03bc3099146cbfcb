#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target, made here from rules, so that
each target starts from inputs that reach each branch of its reader:

  image_fuzz   every image kind and variant: full screens and blocks, plain
               and rotated, literals, escaped zeros and runs, a run past its
               plane, a stream cut short, bytes after it, blocks off the
               screen, of width 0 and of more than 2000 cells, raw screens
               of 4000 bytes and untagged ones of 3999 and 4001; alone, in
               monochrome, and several composed in one input
  source_fuzz  .screen sources with every directive: both headers and
               variants, picture, colours with a legend (both byte forms,
               comments), attributes, a byte order mark, CRLF line ends
  ansi_fuzz    ANSI art with and without SAUCE (and its COMNT block), iCE,
               every sequence the reader knows (24-bit and 256 colours in
               each form, cut short, SGR 8, music ended and not, PCBoard's
               codes), an ansimation and a playback past the canvas's rows;
               BinaryText of several widths; XBin raw and compressed with each
               run type, with and without palette, font and 512 characters
  canvas_fuzz  the kinds told by detection alone: TundraDraw with each command
               and one cut short, PCBoard by name, by SAUCE and by @X codes in
               text, text by its content and at the width of its lines
  key_fuzz     the terminals' key sequences
  alias_fuzz   short, long, hidden and hostile file names
  archive_fuzz archives of each format: ZIP stored and deflated (with a
               data descriptor, UTF-8 names, a comment), tar plain and in
               gzip, bzip2 and xz, RAR 4 and LHA written here by hand, 7z and
               LHA by their tools where they are installed; and damaged and
               hostile ones: cut short, a bad checksum, PKZIP 1's methods, an
               encrypted flag, a member expanding past the limit or stating a
               size it does not have, names with ../, roots, control
               characters and duplicates, an archive inside an archive, many
               empty members

Usage: seeds.py CORPUS-FOLDER [SAMPLES-FOLDER]; the samples (built images)
are added to image_fuzz when the folder exists.
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import warnings
import zlib

PLAIN = bytes([0x24, 0x9C, 0x9C, 0x24])
ROTATED = bytes([0x9C, 0x24, 0x24, 0x9C])


def rotate_left(data):
    return bytes(((b << 1) | (b >> 7)) & 0xFF for b in data)


def screen(stream, rotated=False):
    return b"\x01\x00" + (ROTATED if rotated else PLAIN) + (rotate_left(stream) if rotated else stream)


def block(width, top, height, left, stream, rotated=False):
    return bytes([width, top, height, left]) + (ROTATED if rotated else PLAIN) + (
        rotate_left(stream) if rotated else stream)


def runs(cells, value):
    """A plane of `cells` cells of `value` as runs of at most 250."""
    out = b""
    while cells > 0:
        n = min(cells, 250)
        out += bytes([0, n, value])
        cells -= n
    return out


def image_seeds():
    whole = runs(2000, 0x41) + runs(2000, 0x1E)
    mixed = b"AB\x00\x00C" + runs(1995, 0xB0) + b"\x07\x00\x00" + runs(1998, 0x4F)
    small = b"ABC\x00\x03\x07"
    yield "screen-runs", screen(whole)
    yield "screen-rotated", screen(whole, True)
    yield "screen-mixed", screen(mixed)
    yield "screen-mixed-rotated", screen(mixed, True)
    yield "screen-literals", screen(bytes([0x20 + i % 90 for i in range(2000)]) + bytes([0x07] * 2000))
    yield "screen-cut-short", screen(runs(2000, 0x41) + runs(500, 0x1E))
    yield "screen-cut-in-run", screen(runs(1998, 0x41) + b"\x00")
    yield "screen-bytes-after", screen(whole + b"\xEE" * 100)
    yield "screen-run-past-plane", screen(runs(1990, 0x41) + b"\x00\xFF\x42" + runs(2000, 0x07))
    yield "screen-tags-at-2-and-4", b"\x01\x00" + PLAIN + ROTATED[2:] + whole
    yield "block-example", block(3, 0, 1, 0, small)
    yield "block-example-rotated", block(3, 0, 1, 0, small, True)
    yield "block-escaped-zero", block(2, 5, 1, 10, b"\x00\x00A\x00\x01\x00\x07")
    yield "block-run-past-end", block(3, 0, 1, 0, b"\x00\x05\x41\x07\x07\x07")
    yield "block-width-0", block(0, 3, 4, 5, b"junk")
    yield "block-height-0", block(4, 3, 0, 5, b"junk")
    yield "block-off-screen", block(40, 20, 10, 60, runs(400, 0x58) + runs(400, 0x2F))
    yield "block-wider-than-2000", block(255, 0, 255, 0, runs(3000, 0x41) + runs(3000, 0x07))
    yield "block-full", block(80, 0, 25, 0, whole)
    yield "block-cut-short", block(10, 2, 2, 3, b"ABCDE")
    yield "raw-4000", bytes((i * 7) & 0xFF for i in range(4000))
    yield "untagged-3999", bytes([0x41] * 3999)
    yield "untagged-4001", bytes([0x41] * 4001)
    yield "tag-only", b"\x01\x00" + PLAIN
    yield "short-5", b"\x01\x00\x24\x9C\x9C"


def framed(options, images):
    """An image_fuzz input: an options byte, then each image behind its two-byte length."""
    out = bytes([options])
    for image in images:
        image = image[:4010]
        out += bytes([len(image) >> 8, len(image) & 0xFF]) + image
    return out


SOURCE_SEEDS = {
    "block-attributes": "block rotated 10 5\npicture\n|AB|\n|┌┐|\nattributes\n|1F 07|\n|70 8F|\n",
    "block-legend": ("# a comment\nblock plain 0 0\n\npicture\n|x␀⍽|\ncolours\n|abc|\nlegend\n"
                     "a 1F  # bright white on blue\nb 0x07\nc 0X8f\n"),
    "bom-crlf": "\ufeffblock plain 1 1\r\npicture\r\n|░▒▓|\r\ncolours\r\n|kkk|\r\nlegend\r\nk 4E\r\n",
    "screen-rotated": "screen rotated\npicture\n" + "|" + " " * 80 + "|\n" * 1 + ("|" + "█" * 80 + "|\n") * 24
                      + "colours\n" + ("|" + "a" * 80 + "|\n") * 25 + "legend\na 1E\n",
    "screen-attributes": "screen plain\npicture\n" + ("|" + "." * 80 + "|\n") * 25 + "attributes\n"
                         + ("|" + " ".join(["07"] * 80) + "|\n") * 25,
    "errors-undefined-key": "block plain 0 0\npicture\n|ab|\ncolours\n|xy|\nlegend\nx 07\n",
    "errors-placement": "block plain 79 24\npicture\n|ab|\n|cd|\nattributes\n|07 07|\n|07 07|\n",
}


def xbin(width, height, flags, body, font_height=16):
    return b"XBIN\x1a" + width.to_bytes(2, "little") + height.to_bytes(2, "little") + bytes([font_height, flags]) + body


def sauce(data_type, file_type, t1=0, t2=0, flags=0, comments=(), font=b""):
    """A SAUCE record, with its COMNT block before it when there are comments."""
    record = b"SAUCE00" + b"title".ljust(35) + b"author".ljust(20) + b"group".ljust(20) + b"20260101"
    record += (0).to_bytes(4, "little") + bytes([data_type, file_type]) + t1.to_bytes(2, "little")
    record += t2.to_bytes(2, "little") + bytes(4) + bytes([len(comments), flags]) + font.ljust(22, b"\0")
    block = b""
    if comments:
        block = b"COMNT" + b"".join(c.ljust(64) for c in comments)
    return b"\x1a" + block + record


def xbin_compressed_row(width):
    """One row of compressed XBin: each of the four run types."""
    out = b""
    out += bytes([0x03]) + b"a\x07b\x0fc\x1fd\x2f"    # 00: 4 uncompressed cells
    out += bytes([0x40 | 0x03]) + b"X" + b"\x07\x17\x27\x37"  # 01: one character, 4 attributes
    out += bytes([0x80 | 0x03]) + b"\x1e" + b"ABCD"   # 10: one attribute, 4 characters
    out += bytes([0xC0 | (width - 13)]) + b"\xdb\x4e"  # 11: one cell repeated
    return out


def art_seeds():
    # The target reads the whole input as art, its first byte also choosing
    # the window and BinaryText's width: XBin seeds start with the signature.
    sequences = (b"\x1b[0;1;34m\xdb\xdb\x1b[0m Hi\r\n\x1b[5;41mblink\x1b[2J\x1b[10;20Hx\x1b[s\x1b[3Cy\x1b[u"
                 b"\x1b[K\x1b[1K\x1b[2K\x1b[A\x1b[2B\x1b[D\x1b[5;5f\x1b[0J\x1b[1J\x1b[?7h\x1b[=7h\x1b[255D"
                 b"\x1b[30;40;1;5;7;8;22;25;27;39;49m\tTab\n")
    yield "sequences.ans", b"\x00" + sequences
    yield "sauce.ans", b"\x00" + b"wrapped at forty columns " * 3 + sauce(1, 1, 40, 25)
    yield "sauce-comments.ans", b"\x01" + sequences + sauce(1, 1, 80, 25, 0x01, (b"first comment", b"second"))
    yield "sauce-ice-font.ans", b"\x02" + b"\x1b[5;47mICE" + sauce(1, 1, 80, 25, 0x01 | 0x02 | 0x08,
                                                                 font=b"IBM VGA50")
    yield "plain.asc", b"\x00" + b"plain text, no escapes\r\n" * 5 + sauce(1, 0)
    yield "tall.ans", b"\x05" + b"line\r\n" * 200
    # An ansimation: the screen filled, then drawn over from the top and cleared, as it plays.
    screen = b"".join(b"\x1b[%dmrow %02d\r\n" % (31 + r % 7, r) for r in range(25))
    yield "ansimation.ans", b"\x00" + screen + b"\x1b[H\x1b[1;33mover\x1b[5A\x1b[u\x1b[2Jagain" + screen
    # A playback past the rows a canvas holds: the screen follows the cursor.
    yield "scroller.ans", b"\x07" + b"x\r\n" * 10050 + b"\x1b[Hhome"
    yield "wide.ans", b"\x00" + b"\x1b[999C*" + b"y" * 300
    # Erases over drawn rows: the pending range of erased rows replaced, one
    # it leaves rows of, a span narrowed from either end and in the middle,
    # a far cell joining a row's others, and clears of tall art in colour.
    yield "erases.ans", (b"\x00" + b"x\x1b[1;70Hy\x1b[1;30H\x1b[44m\x1b[K\x1b[0m\x1b[1;5H\x1b[1K\x1b[1;40H\x1b[K"
                         b"\x1b[1;79Hz\x1b[13;40H\x1b[44m\x1b[J\x1b[41m\x1b[J\x1b[1J\x1b[0m\x1b[J\x1b[5;5Hq\x1b[2K"
                         b"\x1b[40Bw\x1b[45m\x1b[2Jv\x1b[9999Bu\x1b[2J")
    row = b"".join(bytes([0xB0 + i % 3, i % 256]) for i in range(80))
    yield "bin-160.bin", b"\x00" + row * 30
    yield "bin-80-sauce.bin", b"\x40" + row * 25 + sauce(5, 40)
    yield "bin-odd.bin", b"\x80" + row[:77]
    yield "bin-ice.bin", b"\xC0" + row * 5 + sauce(5, 40, flags=1)
    cells = bytes(x for i in range(20 * 4) for x in (0x41 + i % 26, 0x1F))
    palette = bytes(range(48))
    font8 = bytes((i * 37) & 0xFF for i in range(256 * 8))
    yield "raw.xb", xbin(20, 4, 0x00, cells)
    yield "raw-palette.xb", xbin(20, 4, 0x01, palette + cells)
    yield "raw-font.xb", xbin(20, 4, 0x02, font8 + cells, font_height=8)
    yield "raw-palette-font-512.xb", xbin(20, 4, 0x01 | 0x02 | 0x10 | 0x08,
                                                      palette + font8 + font8 + cells, font_height=8)
    compressed = xbin_compressed_row(40) * 3
    yield "compressed.xb", xbin(40, 3, 0x04, compressed)
    yield "compressed-palette.xb", xbin(40, 3, 0x05, palette + compressed)
    yield "compressed-sauce.xb", xbin(40, 3, 0x04, compressed) + sauce(6, 0, 40, 3)
    yield "compressed-across-rows.xb", xbin(8, 4, 0x04, bytes([0xC0 | 31]) + b"\xb1\x3f")
    colours = (b"\x1b[1;255;0;0t\x1b[0;0;0;170tA\x1b[1;1;2t\x1b[2;1;2;3tB"
               b"\x1b[38;2;10;200;300;48;2;1;2;3mC\x1b[38;5;9;48;5;21mD\x1b[38;5;196;48;5;244mE"
               b"\x1b[38;5m\x1b[48;2;1m\x1b[38;9;1mF\x1b[32;40mG\x1b[38;2;5;5;5;7mH\x1b[0;8mI\x1b[31mJ\x1b[0m")
    yield "colours.ans", b"\x00" + colours
    yield "music.ans", b"\x00" + b"by putting \x1b[MF T200 L8 O4 C#D.E<F\x0etwo\x1b[NMB C\x0e\x1b[2Mx\x1b[MT1\r\n"
    yield "music-unended.ans", b"\x01" + b"a\x1b[MT200 L8"
    yield "pcboard.pcb", b"\x00" + b"@X1Eab@x4fc@X8F@CLS@new@POS:10@d@XZ1@USER@@POS:x@@POS:99999@\x1b[31mE\r\n"
    yield "header-cut.xb", b"XBIN\x1a\x01"
    yield "header-in-sauce.xb", b"XBIN\x1a\x01" + b"SAUCE00" + bytes(121)
    yield "sauce-only", sauce(1, 1)[1:]


# The graphics query's answers as terminals give them, garbled and cut, among keys,
# in reads of several lengths.
GRAPHICS_ANSWER_SEEDS = [
    b"\x1b[?63;1;2;4;6;9;15;16;22;28c",                          # xterm as a VT340
    b"\x1b[6;19;10t\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c",  # mlterm
    b"\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;396;639t\x1b[?62;c",    # kitty
    b"j\x1b[Bk\x1b[?62;4cq",                                     # keys around an answer
    b"\x1b[?62;4x",                                               # a garbled final
    b"\x1b_Gi=31;OK\x1b[?62c",                                    # an answer cut by another
    b"\x1b_x\x1b\x1b[A\x1b",                                      # Alt-_, Esc Esc, a lone Esc
    b"\x1b[6;99999999999;10t",                                    # a giant number
    b"\x1b[" + b"1" * 600 + b"A",                                  # longer than any answer
]

KEY_SEEDS = [b"a", b"\r", b"\x7f", b"\x1b", b"\x1b[A", b"\x1bOP", b"\x1b[15~", b"\x1b[1;5C", b"\x1b[[A",
             b"\x1b[200~x\x1b[201~", b"\x1b[M !!", b"\x1b[<0;10;5M", b"\x1b[<64;10;5M", b"\x1b[<65;1;1M", b"\xc3\xa9", b"\x03", b"\x1a", b"\x1bx",
             b"\x1b[11^", b"\x1b]0;t\x07", b"\x1b[3;2~", b"\x1bOA\x1bOB", b"\xe2\x82\xac", b"\x1b[24;5~"]

# The cursor-style query's answers: both whole, in pieces, refused,
# garbled, broken off, too long, among keys, and keys that begin alike;
# then the other answers the one filter takes.
ANSWER_SEEDS = [b"\x1bP1$r2 q\x1b\\\x1b[?64;1;2c", b"\x1bP0$r4 q\x1b\\\x1b[?62c", b"\x1b[?1;2c",
                b"\x1bP0$r\x1b\\\x1b[?62c", b"\x1bP1$r9 q\x1b\\", b"\x1bP1$r2 q\x1b[A",
                b"\x1bP1$r" + b"2" * 40 + b" q\x1b\\", b"ab\x1bP1$r6 q\x1b\\cd\x1b[?62cef",
                b"\x1b[A\x1bOP\x1b", b"\x1b[?x", b"\x1b[<64;10;3M", b"\x03\x1a", b"\x1bP\x01\x1b\\",
                # The one filter's other answers beside the style's: all four kinds at once, strings
                # cut by the room, unended at a flush, and key starts cut at a read's end.
                b"\x1b[6;16;8t\x1b[4;400;640t\x1b_Gi=31;OK\x1b\\\x1bP1$r2 q\x1b\\\x1b[?62;4c",
                b"\x1bP1$r" + b"2" * 600 + b" q\x1b\\", b"\x1b_Gi=31;" + b"x" * 600, b"\x1bP1$r2",
                b"\x1b_x\x1b[<0;10;5M\x1b[1;5", b"\x1b_Gi=31;OK\x1b"]

ALIAS_SEEDS = [b"A.SCR", b"sunset over the sea.scr", b".hidden.scr", b"a.b.c.scr", b"x.scrx", b"name.",
               b"~1.scr", b"\x1b[2Jevil.scr", b"caf\xc3\xa9.blk", b"\xff\xfe.scr", b"+,;=[].scr",
               b"verylongname.extension", b"*.scr", b"?????.blk", b"*.*"]


PIECE = b"\x1b[1;33;44mPack\xdb\xb1\x1b[0m\r\nline two\r\n"
TEXT = b"FILE_ID.DIZ of the pack\r\n"


def zip_of(members, method=zipfile.ZIP_STORED, comment=b""):
    """A ZIP of (name, bytes) members, by python's zipfile."""
    out = io.BytesIO()
    warnings.simplefilter("ignore")  # a duplicate name is the point of one seed
    with zipfile.ZipFile(out, "w", method) as z:
        z.comment = comment
        for name, data in members:
            z.writestr(zipfile.ZipInfo(name), data)
    return out.getvalue()


def zip_set(data, offsets_of, value, width=2):
    """The ZIP with the field at each header's offset set: offsets_of gives
    (signature, offset) pairs, such as the method at 8 of a local header."""
    data = bytearray(data)
    for signature, offset in offsets_of:
        at = data.find(signature)
        while at >= 0:
            struct.pack_into("<H" if width == 2 else "<I", data, at + offset, value)
            at = data.find(signature, at + 4)
    return bytes(data)


def zip_streamed(name, data):
    """One deflated member whose sizes follow it in a data descriptor."""
    packed = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = packed.compress(data) + packed.flush()
    crc = zlib.crc32(data)
    local = struct.pack("<IHHHIIIIHH", 0x04034B50, 20, 8, 8, 0, 0, 0, 0, len(name), 0) + name
    descriptor = struct.pack("<IIII", 0x08074B50, crc, len(body), len(data))
    central = struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 20, 20, 8, 8, 0, crc, len(body), len(data), len(name),
                          0, 0, 0, 0, 0, 0) + name
    offset = len(local) + len(body) + len(descriptor)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0)
    return local + body + descriptor + central + end


def tar_of(members, mode="w"):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode=mode) as t:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
        folder = tarfile.TarInfo("dir")
        folder.type = tarfile.DIRTYPE
        t.addfile(folder)
        link = tarfile.TarInfo("dir/link.ans")
        link.type = tarfile.SYMTYPE
        link.linkname = "../a.ans"
        t.addfile(link)
    return out.getvalue()


def rar4_of(members):
    """A RAR 4 archive of stored members, each header's CRC the low half of its CRC-32."""
    def block(body):
        return struct.pack("<H", zlib.crc32(body) & 0xFFFF) + body
    out = b"Rar!\x1a\x07\x00" + block(struct.pack("<BHHHI", 0x73, 0, 13, 0, 0))
    for name, data in members:
        header = struct.pack("<BHHIIBIIBBHI", 0x74, 0x8000, 32 + len(name), len(data), len(data), 0,
                             zlib.crc32(data), 0x21, 20, 0x30, len(name), 0x20) + name
        out += block(header) + data
    return out + block(struct.pack("<BHH", 0x7B, 0x4000, 7))


def crc16(data):
    """LHA's CRC-16 (polynomial 0xA001, reflected)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lha0_of(members):
    """An LHA archive of -lh0- (stored) members with level 0 headers."""
    out = b""
    for name, data in members:
        body = (b"-lh0-" + struct.pack("<IIIBB", len(data), len(data), 0x21, 0x20, 0) + bytes([len(name)]) + name
                + struct.pack("<H", crc16(data)))
        out += bytes([len(body), sum(body) & 0xFF]) + body + data
    return out + b"\x00"


def tool_archive(suffix, command, members):
    """An archive made by a tool (7z, lha) of our members, or None without it."""
    if shutil.which(command[0]) is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for name, data in members:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
            names.append(name)
        archive = os.path.join(folder, "out" + suffix)
        done = subprocess.run(command + [archive] + names, cwd=folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if done.returncode != 0 or not os.path.exists(archive):
            return None
        with open(archive, "rb") as made:
            return made.read()


def archive_seeds():
    members = [("a.ans", PIECE), ("file_id.diz", TEXT), ("logo.bin", bytes(range(256)) * 2)]
    plain = zip_of(members)
    deflated = zip_of(members, zipfile.ZIP_DEFLATED, b"a pack's comment")
    yield "zip-stored", plain
    yield "zip-deflated", deflated
    yield "zip-streamed", zip_streamed(b"a.ans", PIECE)
    yield "zip-utf8-names", zip_of([("caf\u00e9.ans", PIECE), ("\u00c4rger.diz", TEXT)])
    yield "zip-empty", zip_of([])
    yield "zip-folders", zip_of([("PACK/", b""), ("PACK/A.ANS", PIECE), ("PACK\\B.DIZ", TEXT)])
    # PKZIP 1's methods and others libarchive lacks, set in both headers.
    for method in (1, 2, 5, 6, 9, 99):
        yield "zip-method-%d" % method, zip_set(plain, [(b"PK\x03\x04", 8), (b"PK\x01\x02", 10)], method)
    yield "zip-encrypted-flag", zip_set(plain, [(b"PK\x03\x04", 6), (b"PK\x01\x02", 8)], 1)
    yield "zip-bad-crc", zip_set(plain, [(b"PK\x03\x04", 14), (b"PK\x01\x02", 16)], 0x12345678, 4)
    yield "zip-cut", deflated[: len(deflated) // 2]
    yield "zip-cut-directory", deflated[:-30]
    bomb = zip_of([("bomb.asc", b" " * (1 << 20)), ("a.ans", PIECE)], zipfile.ZIP_DEFLATED)
    yield "zip-bomb", bomb
    yield "zip-bomb-states-less", zip_set(bomb, [(b"PK\x03\x04", 22), (b"PK\x01\x02", 24)], 10, 4)
    yield "zip-states-more", zip_set(plain, [(b"PK\x03\x04", 22), (b"PK\x01\x02", 24)], 0xFFFFFFF0, 4)
    yield "zip-hostile-names", zip_of([("../../escape.ans", PIECE), ("/root/rooted.ans", PIECE),
                                       ("ctl\x1b[2J\x07.ans", PIECE), ("..", PIECE), ("-rf", PIECE),
                                       ("rtl\u202esna.exe", PIECE), ("d1/dup.ans", PIECE),
                                       ("d2/dup.ans", PIECE), ("d1/dup.ans", TEXT)])
    yield "zip-nested", zip_of([("inner.zip", plain), ("a.ans", PIECE)])
    yield "zip-many", zip_of([("m%04d.ans" % i, b"") for i in range(archive_member_room() + 10)])
    yield "tar", tar_of(members)
    yield "tar-gz", tar_of(members, "w:gz")
    yield "tar-bz2", tar_of(members, "w:bz2")
    yield "tar-xz", tar_of(members, "w:xz")
    yield "tar-cut", tar_of(members)[:700]
    yield "tar-hostile", tar_of([("../escape.ans", PIECE), ("/rooted.ans", PIECE), ("a\x1b[2J.ans", PIECE)])
    yield "rar4-stored", rar4_of([(b"a.ans", PIECE), (b"SUB\\B.DIZ", TEXT)])
    yield "rar4-cut", rar4_of([(b"a.ans", PIECE)])[:40]
    yield "lha-lh0", lha0_of([(b"a.ans", PIECE), (b"file_id.diz", TEXT)])
    yield "lha-lh0-cut", lha0_of([(b"a.ans", PIECE)])[:30]
    for name, suffix, command in (("7z", ".7z", ["7z", "a", "-bd"]), ("7z-stored", ".7z", ["7z", "a", "-bd", "-mx0"]),
                                  ("7z-encrypted", ".7z", ["7z", "a", "-bd", "-ppw"]),
                                  ("7z-encrypted-header", ".7z", ["7z", "a", "-bd", "-ppw", "-mhe=on"]),
                                  ("lha-lh5", ".lzh", ["lha", "-aq"])):
        made = tool_archive(suffix, command, members)
        if made is not None:
            yield name, made
            yield name + "-cut", made[: len(made) * 2 // 3]


def archive_member_room():
    """The most members listed (archives::kMaxMembers): a seed goes past it."""
    return 4096
def tundra(body):
    return bytes([24]) + b"TUNDRA24" + body


def canvas_seeds():
    # The first byte picks the name: 0 .ans, 1 .bin, 2 .xb, 3 .nfo, 4 .scr, 5 .tnd, 6 none, 7 .PCB; 8 a window.
    colour = lambda r, g, b: bytes([0, r, g, b])
    every = (b"a" + b"\x02b" + colour(255, 255, 85) + b"\x04c" + colour(0, 170, 0) + b"\x06d" + colour(1, 2, 3)
             + colour(4, 5, 6) + b"\x01" + (2).to_bytes(4, "big") + (78).to_bytes(4, "big") + b"ef\x03\x05\x0d"
             + b"\x01" + b"\xff" * 8 + b"g")
    yield "tundra-every-command", b"\x06" + tundra(every)
    yield "tundra-window", b"\x18" + tundra(every * 40)
    yield "tundra-sauce-width", b"\x05" + tundra(every) + sauce(1, 8, 40, 3)
    yield "tundra-cut", b"\x05" + tundra(b"ab\x06x" + colour(1, 2, 3))
    yield "tundra-no-signature", b"\x05" + b"TUNDRA24 words"
    yield "pcboard-name", b"\x07" + b"@X1Eab@CLS@@POS:10@c\r\n"
    yield "pcboard-sauce", b"\x06" + b"@X4Fred" + sauce(1, 4, 80, 1)
    yield "pcboard-in-text", b"\x03" + b"@X0Fhi\r\n"
    yield "text-by-content", b"\x06" + b"one\r\nthree\tand a tab\r\n" + b"w" * 100 + b"\r\n"
    yield "text-with-control", b"\x06" + b"one\r\ntw\x01o\r\n"
    yield "text-sauce-width", b"\x03" + b"ab\r\n" + sauce(1, 0, 60, 1)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    corpus = sys.argv[1]
    samples = sys.argv[2] if len(sys.argv) > 2 else ""
    for target in ("image_fuzz", "source_fuzz", "ansi_fuzz", "canvas_fuzz", "key_fuzz", "answer_fuzz", "alias_fuzz",
                   "archive_fuzz"):
        os.makedirs(os.path.join(corpus, target), exist_ok=True)
    images = dict(image_seeds())
    if samples and os.path.isdir(samples):
        for name in sorted(os.listdir(samples)):
            if name.endswith((".scr", ".blk")):
                with open(os.path.join(samples, name), "rb") as sample:
                    images["sample-" + name] = sample.read()
    for name, image in images.items():
        write(corpus + "/image_fuzz", name, framed(0, [image]))
        write(corpus + "/image_fuzz", "mono-" + name, framed(1, [image]))
    composed = [images["screen-mixed-rotated"], images["block-example"], images["block-off-screen"],
                images["raw-4000"], images["block-example-rotated"]]
    write(corpus + "/image_fuzz", "composed", framed(0, composed))
    write(corpus + "/image_fuzz", "mono-composed", framed(1, composed))
    for name, text in SOURCE_SEEDS.items():
        write(corpus + "/source_fuzz", name, text.encode("utf-8"))
    for name, art in art_seeds():
        write(corpus + "/ansi_fuzz", name, art)
    for name, art in canvas_seeds():
        write(corpus + "/canvas_fuzz", name, art)
    for i, keys in enumerate(KEY_SEEDS):
        write(corpus + "/key_fuzz", "seed%d" % i, b"\x04" + keys)
    for i, answer in enumerate(ANSWER_SEEDS):
        # Reads of 4 bytes; with bit 7, what a key may begin is let go at each read's end.
        write(corpus + "/answer_fuzz", "seed%d" % i, b"\x03" + answer)
        write(corpus + "/answer_fuzz", "seed%d-released" % i, b"\x83" + answer)
    for i, name in enumerate(ALIAS_SEEDS):
        write(corpus + "/alias_fuzz", "seed%d" % i, b"\x05" + name)
    for name, archive in archive_seeds():
        write(corpus + "/archive_fuzz", name, archive)
    for i, answer in enumerate(GRAPHICS_ANSWER_SEEDS):
        # Reads of 1 to 57 bytes, nothing let go at a read's end: the pager's way.
        write(corpus + "/answer_fuzz", "graphics%d" % i, bytes([i * 7 % 128]) + answer)


main()

#!/usr/bin/env python3
"""scrtool png --each on more cores against one picture at a time.

A batch of files made here (pieces of ANSI art of many heights, a file that
is no art in the middle, art whose SAUCE names a font scrtool lacks, two
files that would give one picture's name, and a piece too large for a
worker's slot, which is written on the drawing thread) is drawn three ways:
by png --each with every core this test may use, by png --each held to one
core (one worker), and file by file with png FILE -o, which writes on the
one thread. The three must say the same on standard error, line for line
and in the files' order, end with the same exit code, and leave the same
pictures byte for byte and no temporary file. Each way runs still, with
--blink (two frames a slot), scaled and stretched to the DOS aspect
(without the largest piece), and under a limit on the size of a file that
makes the larger pictures fail to be written, some on a worker and the
largest on the drawing thread.

  png_batch_test.py SCRTOOL
"""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

SCRTOOL = sys.argv[1]
FAILURES = []
SIZE_LIMIT = 40 * 1024  # bytes: the pictures of the pieces past about 200 rows are larger


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def piece(rows, seed):
    """ANSI art of `rows` rows of colour runs, 79 columns and a line break each, as the bench makes them."""
    out = bytearray()
    for _ in range(rows):
        column = 0
        while column < 79:
            seed = (seed * 1103515245 + 12345) % 2147483648
            run = min(1 + (seed // 65536) % 12, 79 - column)
            seed = (seed * 1103515245 + 12345) % 2147483648
            out += b"\x1b[%d;%d;%dm" % ((seed // 524288) % 2, 30 + (seed // 65536) % 8, 40 + (seed // 4194304) % 8)
            seed = (seed * 1103515245 + 12345) % 2147483648
            pick = (seed // 65536) % 8
            code = 176 + pick if pick < 4 else (219 + pick - 4 if pick < 6 else 65 + (seed // 1048576) % 26)
            out += bytes([code]) * run
            column += run
        out += b"\x1b[0m\r\n"
    # A blinking cell on the first row, so that --blink has two phases to draw.
    return b"\x1b[5;33;41mB\x1b[0m\r\n" + bytes(out)


def own_colours(rows):
    """ANSI art of `rows` rows in colours of its own (24-bit), which a picture of sixteen cannot hold."""
    out = b""
    for row in range(rows):
        for column in range(0, 78, 6):
            out += b"\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;0m" % (row * 3 % 256, column * 3, 90, column, row % 256)
            out += b"\xb1\xb2\xdb#A "
        out += b"\x1b[0m\r\n"
    return out


def sauce_font(font):
    """The end-of-file byte and a SAUCE record: ANSI art of 80 columns in the font `font`."""
    record = b"SAUCE00" + b"".ljust(35) + b"".ljust(20) + b"".ljust(20) + b"19960704"
    record += struct.pack("<IBBHHHHBB", 0, 1, 1, 80, 30, 0, 0, 0, 0) + font.ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def screen(attribute):
    """A raw screen of 4000 bytes: full blocks in one attribute."""
    return b"\xdb" + bytes([attribute]) + (b"\xb1" + bytes([attribute ^ 0x11])) * 1999


# The batch, in its order: (path, bytes).
FILES = [("in/p00.ans", piece(40, 1)), ("in/p01.ans", piece(260, 2)),
         ("in/bad.scr", b"not an image"),  # no art: named, the others still drawn
         ("in/p03.ans", piece(60, 3)), ("in/rgb.ans", own_colours(80)), ("in/amiga.ans", piece(30, 4) + sauce_font(b"Amiga Topaz 1")),
         ("in/piece.bin", screen(0x1E)), ("in/sub/piece.xb", screen(0x4A)),  # one name: both kept whole
         ("in/p07.ans", piece(300, 7)), ("in/p08.ans", piece(20, 8)), ("in/p09.ans", piece(120, 9)),
         ("in/huge.ans", piece(1700, 10)),  # more rows than a worker's slot holds
         ("in/p11.ans", piece(90, 11)), ("in/p12.ans", piece(230, 12)), ("in/p13.ans", piece(10, 13)),
         ("in/p14.ans", piece(150, 14)), ("in/p15.ans", piece(70, 15)), ("in/p16.ans", piece(210, 16)),
         ("in/p17.ans", piece(50, 17)), ("in/p18.ans", piece(180, 18)), ("in/p19.ans", piece(30, 19))]


def picture_names():
    """Each file's picture as --each names it: its name without its extension, or whole where two would meet."""
    stems = [os.path.splitext(os.path.basename(path))[0] for path, _ in FILES]
    return [os.path.basename(path) + ".png" if stems.count(stem) > 1 else stem + ".png"
            for (path, _), stem in zip(FILES, stems)]


def make_folder(root, name):
    folder = os.path.join(root, name)
    for path, data in FILES:
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        with open(os.path.join(folder, path), "wb") as file:
            file.write(data)
    return folder


def run(folder, arguments, core=None, is_limited=False):
    """scrtool with `arguments` in `folder`, on one core when given, the
    size of a file limited when asked (SIGXFSZ ignored, so that a write
    past it fails as on a full disk); returns (exit code, standard error)."""
    def prepare():
        if core is not None:
            os.sched_setaffinity(0, {core})
        if is_limited:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (SIZE_LIMIT, resource.RLIM_INFINITY))
    result = subprocess.run([SCRTOOL] + arguments, cwd=folder, capture_output=True, preexec_fn=prepare,
                            timeout=600)
    return result.returncode, result.stderr.decode("utf-8", "replace")


def pictures(folder):
    """The files in `folder`/out by name, and their bytes."""
    out = os.path.join(folder, "out")
    found = {}
    for name in sorted(os.listdir(out)) if os.path.isdir(out) else []:
        with open(os.path.join(out, name), "rb") as file:
            found[name] = file.read()
    return found


def check_way(label, options, is_limited, root, left_out=()):
    core = min(os.sched_getaffinity(0))
    paths = [path for path, _ in FILES if path not in left_out]
    many = make_folder(root, label + "-many")
    one = make_folder(root, label + "-one")
    each = make_folder(root, label + "-each")
    many_result = run(many, ["png", "--each"] + options + paths + ["-d", "out"], is_limited=is_limited)
    one_result = run(one, ["png", "--each"] + options + paths + ["-d", "out"], core=core, is_limited=is_limited)
    # One picture at a time: png FILE -o out/NAME, file by file.
    os.makedirs(os.path.join(each, "out"))
    codes = []
    said = ""
    for path, name in [(path, name) for (path, _), name in zip(FILES, picture_names()) if path in paths]:
        code, err = run(each, ["png"] + options + [path, "-o", "out/" + name], is_limited=is_limited)
        codes.append(code)
        said += err
    expected = (1 if any(codes) else 0, said)
    check(many_result == expected,
          "%s: every core says %r, one picture at a time %r" % (label, many_result, expected))
    check(one_result == expected, "%s: one worker says %r, one picture at a time %r" % (label, one_result, expected))
    written = pictures(each)
    check(len(written) > 0 and not any(name.startswith(".") for name in written),
          "%s: one picture at a time wrote %s" % (label, sorted(written)))
    for way, folder in (("every core", many), ("one worker", one)):
        found = pictures(folder)
        check(sorted(found) == sorted(written),
              "%s, %s: pictures %s, one at a time %s" % (label, way, sorted(found), sorted(written)))
        for name in sorted(set(found) & set(written)):
            check(found[name] == written[name], "%s, %s: %s differs from one picture at a time" % (label, way, name))
    return codes, said, written


def main():
    root = tempfile.mkdtemp()
    try:
        if len(os.sched_getaffinity(0)) < 2:
            print("one core: every way runs one worker")
        codes, said, written = check_way("still", [], False, root)
        check(codes[2] == 1 and "in/bad.scr: not a screen image nor art" in said, "still: bad.scr: " + said)
        check("in/amiga.ans: warning: SAUCE names the font" in said, "still: amiga.ans: " + said)
        check(sum(codes) == 1 and len(written) == len(FILES) - 1, "still: %s, %s" % (codes, sorted(written)))
        check("piece.bin.png" in written and "piece.xb.png" in written, "still: %s" % sorted(written))
        check_way("blink", ["--blink"], False, root)
        check_way("scaled", ["--scale", "2", "--aspect", "dos"], False, root, left_out=("in/huge.ans",))
        codes, said, written = check_way("limited", [], True, root)
        names = picture_names()
        failed = [names[i] for i, code in enumerate(codes) if code != 0 and FILES[i][0] != "in/bad.scr"]
        check("huge.png" in failed and "p01.png" in failed and "p00.png" in written,
              "limited: the larger pictures fail: %s, written %s" % (failed, sorted(written)))
        check(said.count("File too large") == len(failed), "limited: " + said)
    finally:
        shutil.rmtree(root)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    print("png --each on every core, on one and one picture at a time: the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())

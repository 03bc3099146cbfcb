#!/usr/bin/env python3
"""Every program that the suite and the instructions run comes with the test packages.

    test_programs_test.py SOURCE_DIR

A fresh minimal Debian has only the packages of priority "required"; run-tests
installs scripts/packages-test on top. So every program that a test script,
run-tests, fuzz/run, or a shell line of the README, the docs or the manual
pages runs must come from a package of that list or from a required one,
or the suite fails on a bare machine for want of it (as it once did for less).

The programs are found by reading the scripts: the first word of each
command (after a pipe, &&, ;, $( and the like), and the programs that the
Python tests start. A word that names no program on PATH here is no program
(a word of a quoted text, a shell function); one that does is traced to its
package with dpkg.
"""
import glob
import os
import re
import shutil
import subprocess
import sys

# Shell words that start a command but are not programs.
SHELL_WORDS = set("""if then else elif fi for while until do done case esac in function return local export
set unset shift exit break continue trap wait read echo printf cd test true false source eval exec declare
readonly let time kill command type builtin pwd umask ulimit getopts jobs fg bg disown alias select mapfile
env nohup sudo""".split())
# Words in awk and perl programs inside the scripts, which name commands of
# the system only by chance.
LANGUAGE_WORDS = {"print", "open", "binmode", "sub", "substr", "srand", "index", "next", "my", "import"}
# The project's own programs and the test programs the build makes.
OWN_PROGRAMS = {"demo", "viewer", "scrtool", "screen_embed"}
# Where Debian's packages put programs (a Python of the user's own, say,
# may stand before them on PATH).
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"

SEGMENT = re.compile(r"\|\||&&|[|;`(]|\$\(|\bthen\b|\bdo\b|\belse\b|!")
WORD = re.compile(r"^[a-z][a-z0-9_.+-]*$")
PYTHON_PROGRAM = re.compile(r'(?:subprocess\.\w+\(\s*\[|shutil\.which\()\s*"([a-z][a-z0-9_.+-]*)"')


def without_quoted_text(text):
    """Shell text with comments and quoted strings blanked, but for "$(...)" commands."""
    text = "\n".join(re.sub(r"(^|\s)#(\s.*|$)", "", line) for line in text.splitlines())
    text = re.sub(r"'[^']*'", '""', text)
    return re.sub(r'"(?:[^"\\]|\\.)*"', lambda quoted: quoted.group(0) if "$(" in quoted.group(0) else '""', text)


# What tar runs for each of its compressions.
TAR_COMPRESSORS = {"-j": "bzip2", "--bzip2": "bzip2", "-J": "xz", "--xz": "xz", "--zstd": "zstd",
                   "--lzip": "lzip", "--lzma": "lzma", "-z": "gzip", "--gzip": "gzip"}


def shell_words(text):
    """The first word of each command of a shell text, and what tar runs for it."""
    for line in without_quoted_text(text).splitlines():
        for segment in SEGMENT.split(line):
            words = segment.split()
            while words and (re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]) or words[0] in ("time", "exec", "env",
                                                                                        "sudo", "nohup", "setsid")):
                words = words[1:]
            if words and words[0] == "timeout":
                words = words[2:]
            if words and WORD.match(words[0]):
                yield words[0]
                if words[0] == "tar":
                    for flag in words[1:]:
                        letters = {"-" + c for c in flag[1:]} if re.match(r"^-[a-zA-Z]+$", flag) else {flag}
                        yield from (TAR_COMPRESSORS[f] for f in sorted(letters) if f in TAR_COMPRESSORS)


def documented_lines(root):
    """The shell lines that the instructions test runs: code blocks and manual examples."""
    for path in [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md"))):
        for line in open(path, encoding="utf-8"):
            if line.startswith("    "):
                yield path, line.strip().lstrip("$ ")
    for path in sorted(glob.glob(os.path.join(root, "man", "*.[1-9]"))):
        lines = 0
        for line in open(path, encoding="utf-8"):
            if line.startswith(".nf"):
                lines = 1
            elif line.startswith(".fi"):
                lines = 0
            elif lines and not line.startswith("."):
                yield path, line.replace("\\-", "-").strip()


def used_programs(root):
    """Program word -> the first file that runs it."""
    used = {}
    scripts = sorted(glob.glob(os.path.join(root, "tests", "**", "*.sh"), recursive=True))
    scripts += [os.path.join(root, name) for name in ("run-tests", "run-demo", "fuzz/run")]
    functions = set()
    for path in scripts:
        functions |= set(re.findall(r"^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\(\)\s*\{", open(path).read(), re.M))
    for path in scripts:
        for word in shell_words(open(path, encoding="utf-8", errors="replace").read()):
            if word not in functions:
                used.setdefault(word, path)
    for path, line in documented_lines(root):
        for word in shell_words(line):
            used.setdefault(word, path)
    for path in sorted(glob.glob(os.path.join(root, "tests", "**", "*.py"), recursive=True)):
        for word in PYTHON_PROGRAM.findall(open(path, encoding="utf-8").read()):
            used.setdefault(word, path)
    # The shell lines of the C++ tests: the archive tools they make their archives with.
    for path in sorted(glob.glob(os.path.join(root, "tests", "**", "*.cpp"), recursive=True)):
        for line in re.findall(r'"((?:tar|zip|7z|lha|unzip) [^"]*)"', open(path, encoding="utf-8").read()):
            for word in shell_words(line):
                used.setdefault(word, path)
    for path in sorted(glob.glob(os.path.join(root, "tests", "**", "CMakeLists.txt"), recursive=True)):
        for word in re.findall(r"COMMAND\s+([a-z][a-z0-9_.+-]*)\s", open(path, encoding="utf-8").read()):
            used.setdefault(word, path)
    return {word: path for word, path in used.items()
            if word not in SHELL_WORDS | LANGUAGE_WORDS | OWN_PROGRAMS and not word.endswith("_test")}


def package_of(program):
    """The Debian package that holds `program` on PATH, or None where it is none's."""
    found = shutil.which(program, path=SYSTEM_PATH)
    if found is None:
        return None
    for path in (found, os.path.realpath(found)):
        for candidate in (path, path.replace("/usr/bin/", "/bin/"), path.replace("/bin/", "/usr/bin/")):
            result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            for line in result.stdout.splitlines() if result.returncode == 0 else []:
                if not line.startswith("diversion "):
                    return line.split(":")[0].split(",")[0].strip()
    return None


def direct_dependencies(packages):
    """The packages that the given ones depend on directly (installed with them)."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Depends}, ${Pre-Depends}\n", *sorted(packages)],
                            capture_output=True, text=True)
    names = set()
    for line in result.stdout.splitlines():
        for alternative in line.split(","):
            name = alternative.split("|")[0].split("(")[0].split(":")[0].strip()
            if name:
                names.add(name)
    return names


def is_required(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Priority} ${Essential}", package],
                            capture_output=True, text=True)
    return result.returncode == 0 and (result.stdout.startswith("required") or result.stdout.endswith("yes"))


def main():
    root = sys.argv[1]
    listed = set(open(os.path.join(root, "scripts", "packages-test")).read().split())
    brought = listed | direct_dependencies(listed)
    faults = []
    checked = 0
    for program, where in sorted(used_programs(root).items()):
        if shutil.which(program, path=SYSTEM_PATH) is None:
            continue
        package = package_of(program)
        checked += 1
        if package is None:
            faults.append(f"{program} (run by {os.path.relpath(where, root)}) belongs to no Debian package")
        elif package not in brought and not is_required(package):
            faults.append(f"{program} (run by {os.path.relpath(where, root)}) comes with {package}, "
                          "which scripts/packages-test does not name")
    for fault in faults:
        print("FAILED:", fault)
    print(f"{checked} programs checked, {len(faults)} missing from the test packages")
    return 1 if faults or checked < 20 else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Holds the source tree to the layout table of docs/layout.md.

    layout_test.py ROOT     checks the tree at ROOT; one line a fault, exit 1 when any
    layout_test.py --self   checks small made-up trees, each with one fault, and that
                            every fault is found (so that the check itself can fail)

The rules: a library's public headers are in FOLDER/include/NAMESPACE/ and are
included as NAMESPACE/header.h; its only other header is FOLDER_internal.h,
beside its sources, included bare by its own files and from the source root by
its own tests (tests/FOLDER-NAME/) or the fuzz targets named below; no file
includes a header of another library that is not public; a library includes no
library on its own level or above (its own excepted); no library puts the
source root, or anything but its include/ folder, on a public include path;
each folder of tests/ is a library's (or support/, package/, docs/); and every
folder at the top of the tree is one the table names, a library or a program
or a support folder.
"""
import os
import re
import sys
import tempfile

# Fuzz targets that check a library's insides, as its tests do.
FUZZ_TARGETS_OF = {"fuzz/image_fuzz.cpp": "screenlib"}

# The folders of tests/ that are no library's: helpers, the package, the docs.
TEST_FOLDERS_OF_NO_LIBRARY = {"support", "package", "docs"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ROW = re.compile(r'^\|\s*(\d+)\s*\|\s*`([^`]+)/`\s*\|\s*`([^`]+)`\s*\|', re.M)
CODE = (".h", ".cpp")


def read_table(root):
    """The libraries of the layout table: folder -> (namespace, level)."""
    text = open(os.path.join(root, "docs", "layout.md"), encoding="utf-8").read()
    return {folder: (ns, int(level)) for level, folder, ns in ROW.findall(text)}


SUPPORT_ROW = re.compile(r'^\|\s*\|\s*((?:`[^`]+/`[,\s]*)+)\|', re.M)


def read_support_folders(root):
    """The folders the table names in its rows without a level: tests, docs, helpers."""
    text = open(os.path.join(root, "docs", "layout.md"), encoding="utf-8").read()
    return {name for cell in SUPPORT_ROW.findall(text) for name in re.findall(r'`([^`]+)/`', cell)}


def owner(path, libs):
    """The library folder that holds `path` (the deepest one), or None."""
    best = None
    for folder in libs:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def code_files(root):
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(CODE):
                yield os.path.relpath(os.path.join(base, name), root)


def test_folder(folder):
    """Where a library's tests are: tests/art for art, tests/console for console."""
    return "tests/" + os.path.basename(folder) + "/"


def check(root):
    libs = read_table(root)
    by_ns = {ns: folder for folder, (ns, _) in libs.items()}
    faults = []
    files = list(code_files(root))
    every_header = {p for p in files if p.endswith(".h")}

    # Where headers may stand in a library's folder.
    for path in every_header:
        folder = owner(path, libs)
        if folder is None:
            continue
        ns = libs[folder][0]
        rest = path[len(folder) + 1:]
        private = os.path.basename(folder) + "_internal.h"
        if rest.startswith(f"include/{ns}/") and rest.count("/") == 2:
            continue
        if rest == private:
            continue
        faults.append(f"{path}: a header outside {folder}/include/{ns}/ that is not {folder}/{private}")

    for path in files:
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        here = owner(path, libs)
        for name in INCLUDE.findall(text):
            if name.endswith("_internal.h"):
                if "/" not in name:
                    target = os.path.join(os.path.dirname(path), name)
                    if here is None or os.path.dirname(path) != here:
                        faults.append(f"{path}: includes {name} bare, outside the library it belongs to")
                    elif target not in every_header:
                        faults.append(f"{path}: includes {name}, which is not there")
                    continue
                lib = os.path.dirname(name)
                if lib not in libs:
                    faults.append(f"{path}: includes {name}, which is no library's private header")
                elif path.startswith(test_folder(lib)) or FUZZ_TARGETS_OF.get(path) == libs[lib][0]:
                    continue
                elif here == lib:
                    faults.append(f"{path}: includes its own library's private header as {name}; include it bare")
                else:
                    faults.append(f"{path}: includes {name}, the private header of {lib}/")
                continue
            ns = name.split("/")[0] if "/" in name else None
            if ns in by_ns:
                folder = by_ns[ns]
                public = f"{folder}/include/{name}"
                if public not in every_header:
                    if name.startswith(folder + "/include/"):
                        faults.append(f"{path}: includes {name} by its place in the tree; include NAMESPACE/header.h")
                    elif any(h.endswith("/" + os.path.basename(name)) for h in every_header if h.startswith(folder + "/")):
                        faults.append(f"{path}: includes {name}, which is not a public header of {folder}/")
                    continue  # a header the build makes (the compiled images)
                if here is not None and ns != libs[here][0] and libs[folder][1] >= libs[here][1]:
                    faults.append(f"{path}: {here}/ (level {libs[here][1]}) includes {name} of {folder}/ "
                                  f"(level {libs[folder][1]}), which is not below it")
            elif "/" in name and name.split("/")[0] in {os.path.dirname(f).split("/")[0] for f in libs}:
                faults.append(f"{path}: includes {name} by its place in the tree; include NAMESPACE/header.h")

    # tests/ mirrors the libraries: a folder per library, named as its folder.
    tests = os.path.join(root, "tests")
    if os.path.isdir(tests):
        names = {os.path.basename(folder) for folder in libs}
        for name in sorted(os.listdir(tests)):
            if os.path.isdir(os.path.join(tests, name)) and name not in names | TEST_FOLDERS_OF_NO_LIBRARY:
                faults.append(f"tests/{name}/: no library of the table is named {name}; a test goes beside its module")

    # The top of the tree: each folder a library, a program or a named support folder.
    named = {folder.split("/")[0] for folder in libs} | read_support_folders(root)
    for name in sorted(os.listdir(root)):
        if os.path.isdir(os.path.join(root, name)) and not name.startswith((".", "build")) and name not in named:
            faults.append(f"{name}/: a folder at the top that the layout table does not name")

    # Include paths: a library shows its include/ folder and nothing else.
    for folder in libs:
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        text = open(cmake, encoding="utf-8").read()
        for target, kind, dirs in re.findall(
                r'target_include_directories\((\S+)\s+(PUBLIC|INTERFACE)\s+([^)]*?)(?:\s+PRIVATE[^)]*)?\)', text):
            for entry in dirs.split():
                if not entry.endswith("/include"):
                    faults.append(f"{folder}/CMakeLists.txt: {target} puts {entry} on its {kind} include path")
    return faults


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def self_test():
    """Each case: one fault added to a sound little tree, and the words its report must hold."""
    table = ("| level | folder | namespace | what |\n|---|---|---|---|\n"
             "| 0 | `low/` | `low` | a |\n| 1 | `high/` | `high` | b |\n| | `tests/`, `docs/` | | c |\n")
    sound = {
        "docs/layout.md": table,
        "low/CMakeLists.txt": "target_include_directories(low PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include "
                              "PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})\n",
        "low/include/low/low.h": "#pragma once\n",
        "low/low_internal.h": '#pragma once\n#include "low/low.h"\n',
        "low/low.cpp": '#include "low/low.h"\n#include "low_internal.h"\n',
        "high/include/high/high.h": '#pragma once\n#include "low/low.h"\n',
        "high/high.cpp": '#include "high/high.h"\n',
        "tests/low/low_test.cpp": '#include "low/low_internal.h"\n#include "low/low.h"\n',
    }
    cases = [
        ("high/high.cpp", '#include "low/low_internal.h"\n', "the private header of low/"),
        ("tests/high/high_test.cpp", '#include "low/low_internal.h"\n', "the private header of low/"),
        ("low/low.cpp", '#include "high/high.h"\n', "which is not below it"),
        ("low/extra.h", "#pragma once\n", "a header outside low/include/low/"),
        ("low/low.cpp", '#include "low/low_internal.h"\n', "include it bare"),
        ("high/high.cpp", '#include "high/include/high/high.h"\n', "by its place in the tree"),
        ("low/CMakeLists.txt", "target_include_directories(low PUBLIC ${PROJECT_SOURCE_DIR})\n",
         "puts ${PROJECT_SOURCE_DIR} on its PUBLIC include path"),
        ("tests/e2e/everything_test.sh", "true\n", "a test goes beside its module"),
        ("tools/high/high.cpp", '#include "high/high.h"\n', "a folder at the top that the layout table does not name"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as base:
        root = os.path.join(base, "sound")
        for path, text in sound.items():
            write(root, path, text)
        faults = check(root)
        if faults:
            print("self test: the sound tree has faults:", *faults, sep="\n  ")
            failures += 1
        for number, (path, text, words) in enumerate(cases):
            root = os.path.join(base, f"case{number}")
            for p, t in sound.items():
                write(root, p, t)
            old = sound.get(path, "")
            write(root, path, text if path.endswith("CMakeLists.txt") else old + text)
            faults = check(root)
            if not any(words in f for f in faults):
                print(f"self test: adding {text.strip()!r} to {path} was not reported as {words!r}; got {faults}")
                failures += 1
    print(f"self test: {len(cases)} faults, {failures} missed" if failures else f"self test: all {len(cases)} faults found")
    return failures == 0


def main():
    if sys.argv[1:] == ["--self"]:
        return 0 if self_test() else 1
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    print(f"layout: {len(faults)} faults" if faults else "layout: the tree keeps to docs/layout.md")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when an include under src/ goes up the layers or sideways, or reaches code outside src/.

The arrows: platform <- core <- link <- report <- chart <- the function folders and storage (side
by side) <- main <- app. A folder may include its own files and those of any folder on a lower
layer; of the folders side by side only protein may include another one, quant. Quoted and
angle-bracket includes are judged alike; an angle include that names no file below src/ (a system
or Qt header) is left alone. An include never climbs with "..": it names the folder from src/.
Program code includes nothing from the project's folders beside src/ (the test doubles and
fixtures under tests/, the simulator under tools/, the benchmarks).

Usage: check_layers.py <src folder>    checks the tree and names every include that breaks a rule
       check_layers.py --self-test     checks the checker on a small tree of its own
"""
import os
import re
import sys
import tempfile

FUNCTIONS = ["photometry", "spectrum", "quant", "protein", "kinetic", "timescan"]
LAYERS = [["platform"], ["core"], ["link"], ["report"], ["chart"], FUNCTIONS + ["storage"], ["main"], ["app"]]
SIDEWAYS_ALLOWED = {("protein", "quant")}

# Includes that break the arrows today and are put up with until the named work removes them, as
# (including folder, included folder): reason. An entry that no longer occurs fails the check, so
# the list only shrinks. Empty: no include breaks the arrows. (The storage frame reaches each
# function's batch rows through its registration, declared in core, not by an include.)
KNOWN_EXCEPTIONS = {}

# The project's folders beside src/ that hold no program code.
OUTSIDE = ["tests", "tools", "bench"]

LAYER_OF = {folder: n for n, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)


def allowed(source, target):
    if source == target or (source, target) in SIDEWAYS_ALLOWED:
        return True
    return LAYER_OF[target] < LAYER_OF[source]


def folder_of(path, src):
    rel = os.path.relpath(path, src)
    return None if rel.startswith("..") or os.sep not in rel else rel.split(os.sep)[0]


def outside_files(src):
    """Every file in the folders beside src/, by each tail of its path ("b.h", "a/b.h", ...)."""
    project = os.path.dirname(src)
    tails = {}
    for folder in OUTSIDE:
        for root, dirs, files in os.walk(os.path.join(project, folder)):
            dirs.sort()
            for name in sorted(files):
                parts = os.path.relpath(os.path.join(root, name), project).split(os.sep)
                for n in range(1, len(parts)):
                    tails.setdefault("/".join(parts[n:]), "/".join(parts))
    return tails


def check(src, exceptions):
    """Returns (problems, excepted): the lines that fail, and the excepted includes by pair."""
    src = os.path.abspath(src)
    problems = []
    excepted = {}
    outside = outside_files(src)
    for folder in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, folder)) and folder not in LAYER_OF:
            problems.append(f"src/{folder}: on no layer; add it to LAYERS in tests/layering/check_layers.py")
    for root, dirs, files in os.walk(src):
        dirs.sort()
        source = folder_of(os.path.join(root, "x"), src)
        if source not in LAYER_OF:
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                quoted = match.group(1) is not None
                include = match.group(1) if quoted else match.group(2)
                # Where the compiler finds it: beside the file first (quoted only), then below src/.
                candidates = [os.path.normpath(os.path.join(src, include))]
                if quoted:
                    candidates.insert(0, os.path.normpath(os.path.join(root, include)))
                found = next((c for c in candidates if os.path.isfile(c)), None)
                line = text.count("\n", 0, match.start()) + 1
                spelled = f'"{include}"' if quoted else f"<{include}>"
                where = f"src/{os.path.relpath(path, src)}:{line}: #include {spelled}"
                if ".." in include.replace("\\", "/").split("/"):
                    problems.append(f"{where}: an include may not climb with \"..\"; name the folder from src/")
                if found is None and include in outside:
                    problems.append(f"{where}: program code may not include {outside[include]} (outside src/)")
                target = folder_of(found, src) if found else None
                if target is None or target not in LAYER_OF or allowed(source, target):
                    continue
                if (source, target) in exceptions:
                    excepted.setdefault((source, target), []).append(where)
                else:
                    direction = "sideways" if LAYER_OF[source] == LAYER_OF[target] else "up the layers"
                    problems.append(f"{where}: {source} may not include {target} ({direction})")
    for source, target in exceptions:
        if (source, target) not in excepted:
            problems.append(f"known exception {source} -> {target} no longer occurs: remove it from the list")
    return problems, excepted


def self_test():
    files = {
        "src/platform/a.h": "",
        "src/report/frame.cpp": '#include "doubles/recording_surface.h"\n#include <instrument-sim/memory_line.h>\n',
        "src/core/b.h": '#include "platform/a.h"\n#include <main/m.h>\n',  # up, angle brackets
        "src/link/c.h": '#include "core/b.h"\n#include "main/m.h"\n#include "../core/b.h"\n',  # up; climbs down
        "src/spectrum/s.h": '#include "chart/g.h"\n#include "../photometry/p.h"\n',  # sideways, relative
        "src/photometry/p.h": '#include "p2.h"\n#include <p2.h>\n',  # beside; angle: not beside
        "src/photometry/p2.h": "",
        "src/chart/g.h": '#include "report/r.h"\n#include <report/r.h>\n',
        "src/report/r.h": "",
        "src/quant/q.h": "",
        "src/protein/pr.h": '#include "quant/q.h"\n#include <quant/q.h>\n',  # allowed sideways
        "src/storage/st.cpp": '  #  include "spectrum/s.h"\n#include <QString>\n#include "moc_st.cpp"\n'
                              '#include <spectrum/s.h>\n',
        "src/main/m.h": '#include "storage/st.h"\n#include "spectrum/s.h"\n',
        "src/storage/st.h": "",
        "src/app/main.cpp": '#include "main/m.h"\n',
        "tests/support/doubles/recording_surface.h": "",
        "tests/support/doubles/recording_surface.cpp": '#include "recording_surface.h"\n#include "main/m.h"\n',
        "tools/instrument-sim/memory_line.h": "",
    }
    expected = [
        'src/report/frame.cpp:1: #include "doubles/recording_surface.h": program code may not include '
        'tests/support/doubles/recording_surface.h (outside src/)',
        'src/report/frame.cpp:2: #include <instrument-sim/memory_line.h>: program code may not include '
        'tools/instrument-sim/memory_line.h (outside src/)',
        'src/core/b.h:2: #include <main/m.h>: core may not include main (up the layers)',
        'src/link/c.h:2: #include "main/m.h": link may not include main (up the layers)',
        'src/link/c.h:3: #include "../core/b.h": an include may not climb with ".."; name the folder from src/',
        'src/spectrum/s.h:2: #include "../photometry/p.h": spectrum may not include photometry (sideways)',
        'src/spectrum/s.h:2: #include "../photometry/p.h": an include may not climb with ".."; '
        'name the folder from src/',
        'src/storage/st.cpp:4: #include <spectrum/s.h>: storage may not include spectrum (sideways)',
        'src/storage/st.cpp:1: #include "spectrum/s.h": storage may not include spectrum (sideways)',
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in files.items():
            os.makedirs(os.path.join(tmp, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(text)
        src = os.path.join(tmp, "src")
        cases = []
        problems, _ = check(src, {})
        cases.append(("every broken arrow is named, nothing else", sorted(problems) == sorted(expected), problems))
        problems, excepted = check(src, {("storage", "spectrum"): "", ("core", "link"): ""})
        cases.append(("an exception passes its includes and fails when stale",
                      sorted(problems) == sorted(expected[:-2] + [
                          "known exception core -> link no longer occurs: remove it from the list"])
                      and excepted == {("storage", "spectrum"): [
                          expected[-1].rsplit(": storage", 1)[0], expected[-2].rsplit(": storage", 1)[0]]},
                      problems))
        os.makedirs(os.path.join(src, "widgets"))
        problems, _ = check(src, {})
        cases.append(("a folder on no layer fails", any("src/widgets: on no layer" in p for p in problems), problems))
    failed = [c for c in cases if not c[1]]
    for name, _, got in failed:
        print(f"FAILED: {name}; got:")
        for p in got:
            print(f"  {p}")
    print(f"{len(cases) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    problems, excepted = check(sys.argv[1], KNOWN_EXCEPTIONS)
    for (source, target), places in sorted(excepted.items()):
        print(f"known exception {source} -> {target} ({KNOWN_EXCEPTIONS[(source, target)]}):")
        for where in places:
            print(f"  {where}")
    for problem in problems:
        print(f"FAILED: {problem}")
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

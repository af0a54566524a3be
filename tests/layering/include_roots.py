#!/usr/bin/env python3
"""Fails unless the compiler itself refuses an include up the layers.

Each library's include paths must reach only its own folder and the folders below it. For every
library a probe file is compiled with the library's own compile command, taken from the build's
compile_commands.json with one of the library's sources swapped for the probe: its own headers
and those of the folders below compile; a header up the layers, sideways, or outside src/ (test
doubles, the simulator) fails with "No such file".

Usage: include_roots.py <build folder>
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (library, headers its files may include, headers they may not). <...> is an angle include.
CASES = [
    ("taviro_platform", ["platform/prompts.h", "platform/printer_surface.h"],
     ["core/format.h", "doubles/scripted_prompts.h", "<doubles/recording_surface.h>"]),
    ("taviro_core", ["core/shared_state.h", "platform/prompts.h"],
     ["<main/frmMain.h>", "link/protocol.h", "doubles/scripted_prompts.h"]),
    ("taviro_link", ["link/instrument_link.h", "core/codes.h"], ["report/report_frame.h"]),
    ("taviro_report", ["report/report_frame.h", "link/protocol.h"],
     ["chart/chart_display.h", "storage/batch_storage.h"]),
    ("taviro_chart", ["chart/chart_display.h", "report/print_job.h"],
     ["spectrum/frmSpectrum.h", "<storage/storage_host.h>"]),
    ("taviro_photometry", ["photometry/frmPhotometry.h", "report/print_job.h"],
     ["spectrum/frmSpectrum.h", "main/frmMain.h"]),
    ("taviro_spectrum", ["spectrum/frmSpectrum.h"], ["photometry/frmPhotometry.h", "quant/frmQuant.h"]),
    ("taviro_quant", ["quant/frmQuant.h"], ["protein/frmProtein.h", "storage/batch_storage.h"]),
    ("taviro_protein", ["protein/frmProtein.h", "quant/standard_curve.h"],
     ["spectrum/frmSpectrum.h", "kinetic/frmKinetic.h"]),
    ("taviro_kinetic", ["kinetic/frmKinetic.h"], ["timescan/frmTimescan.h", "main/frmMain.h"]),
    ("taviro_timescan", ["timescan/frmTimescan.h"], ["kinetic/frmKinetic.h"]),
    ("taviro_storage", ["storage/batch_storage.h", "report/report_frame.h"],
     ["photometry/frmPhotometry.h", "main/frmMain.h"]),
    ("taviro_main", ["main/frmMain.h", "spectrum/frmSpectrum.h", "storage/batch_storage.h"],
     ["doubles/recording_surface.h", "instrument-sim/memory_sim.h", "support/fakes.h"]),
]


def include_line(header):
    return f"#include {header}\n" if header.startswith("<") else f'#include "{header}"\n'


def library_command(entries, library):
    """One compile command of the library's own sources: (directory, arguments, output)."""
    marker = f"/CMakeFiles/{library}.dir/"
    for entry in entries:
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        output = args[args.index("-o") + 1] if "-o" in args else ""
        if marker in "/" + output and "_autogen" not in output:
            return entry["directory"], args, output, entry["file"]
    return None


def probe(command, text, tmp, name):
    directory, args, output, source = command
    path = os.path.join(tmp, name + ".cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    obj = os.path.join(tmp, name + ".i")
    swapped = {source: path, output: obj, output + ".d": obj + ".d"}
    # The compiler resolves a relative source name against the build directory.
    swapped[os.path.relpath(source, directory)] = path
    # Preprocessing is where an include is found or refused; no need to compile further.
    run = [swapped.get(a, a) for a in args] + ["-E"]
    result = subprocess.run(run, cwd=directory, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def check_library(entries, library, allowed, refused, tmp):
    command = library_command(entries, library)
    if command is None:
        return [f"{library}: no compile command in compile_commands.json"]
    problems = []
    code, out = probe(command, "".join(include_line(h) for h in allowed), tmp, f"{library}_allowed")
    if code != 0:
        problems.append(f"{library}: {', '.join(allowed)} should compile; the compiler said:\n{out}")
    for n, header in enumerate(refused):
        code, out = probe(command, include_line(header), tmp, f"{library}_refused{n}")
        bare = header.strip("<>")
        if code == 0:
            problems.append(f"{library}: {include_line(header).strip()} was found; it must not be")
        elif f"{bare}: No such file" not in out and f"'{bare}' file not found" not in out:
            problems.append(f"{library}: {include_line(header).strip()} failed otherwise than "
                            f"\"No such file\":\n{out}")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with open(os.path.join(sys.argv[1], "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = pool.map(lambda case: (case[0], check_library(entries, *case, tmp)), CASES)
        failed = 0
        for library, problems in results:
            failed += bool(problems)
            for problem in problems:
                print(f"FAILED: {problem}")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

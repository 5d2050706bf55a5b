#!/usr/bin/env python3
"""Runs velmo.exe under Wine and the Linux velmo on the same generated inputs and says where
they part.

The inputs come from a fixed seed: mapping files (edge values, unknown types and ids, broken
XML), port names, firmware images and upgrade histories (damaged lines, times at the ends of
what the format takes). Each case runs once per side, in a folder of its own that holds a copy
of its files and its own VELMO_SETTINGS_ROOT, with relative file names, so that both sides see
the same arguments. Standard output, standard error and the exit code must be equal, with only
these differences allowed, each of which is the platform's and not velmo's:
  - line endings (\\r\\n on Windows);
  - the case's own folder, which Windows names Z:\\...\\windows-\u00fc\\N\\... and Linux
    /.../linux-\u00fc/N/...;
  - the intermediate frames of a progress bar, which follow the clock: each bar keeps its
    headings in order and its last frame;
  - the time an upload began, in the history written by a case's own upgrade, and that
    table's column padding, which follows the length of the case's folder.
Exit status 1 and a report of each difference when any case differs; 0 when all agree.
"""

import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
from pathlib import Path

MODES = ["Nuendo", "Cubase", "Logic", "Samplitude", "Ableton Live", "Pro Tools", "User Defined", "Reason"]
MODELS = ["Tessel 3", "Tessel 4", "Tessel 5", "Tessel 6", "Tessel 8"]
TYPES = ["note", "cc", "program", "pitch"]
EDGE_NUMBERS = [0, 1, 15, 16, 17, 126, 127, 128, 255, 256, -1, -128, 2147483647, -2147483648]
PIDS = ["102", "125", "143", "147", "2000", "0", "-1", "65535", "x"]

# Names as ALSA and Windows give units, and what a user might type.
PORT_NAMES = [
    "Qavlo tes sel 4 MIDI", "Qavlo firmware upgrade MIDI 1", "Tes-Sel 4", "2- Tes-Sel 4",
    "MIDIIN2 (Tes-Sel 4)", "MIDIOUT2 (QAVLO TES_SEL 8 MIDI)", "QAVLO TES_SEL 8 MIDI", "2- Tessel 3X",
    "MIDIIN3 (Tessel 5 Nano)", "Qavlo firmware upgrade", "MIDIIN2 (Qavlo firmware upgrade",
    "Microsoft GS Wavetable Synth", "USB MIDI Interface", "Tessel 6", "", " ", "-odd-name",
    "Tessel 4 \u00e9t\u00e9", "\u30c6\u30c3\u30bb\u30eb 8", "Tessel\t5", "tessel 8 mk2",
]


def number(rng):
    return rng.choice(EDGE_NUMBERS) if rng.random() < 0.3 else rng.randint(0, 127)


def mapping_file(rng, index):
    """A mapping file's bytes: mostly well-formed, with edge values; some broken on purpose."""
    mode = rng.choice(MODES + ["", "pro tools", "Unknown Mode"]) if rng.random() < 0.2 else rng.choice(MODES)
    controls = []
    for _ in range(rng.randint(0, 40)):
        attrs = {"id": rng.choice([rng.randint(1, 35)] * 6 + [0, 36, -1, 1000])}
        if rng.random() < 0.85:
            attrs["type"] = rng.choice(TYPES) if rng.random() < 0.9 else rng.choice(["aftertouch", "CC", ""])
        for name in ["chan", "value"]:
            if rng.random() < 0.9:
                attrs[name] = rng.choice(list(range(0, 18)) + EDGE_NUMBERS) if name == "chan" else number(rng)
        for name in ["curve", "octave", "transposition", "sustain", "clockwise", "fader-operating-mode", "othervalue"]:
            if rng.random() < 0.15:
                attrs[name] = number(rng)
        controls.append("<control " + " ".join(f'{k}="{v}"' for k, v in attrs.items()) + "/>")
    toggles = f' btntogg="{rng.choice([0, 1, 2, -1])}"' if rng.random() < 0.7 else ""
    newline = rng.choice(["\n", "\r\n"])
    text = (f'<?xml version="1.0" encoding="UTF-8"?>{newline}{newline}<map mode="{mode}"{toggles}>{newline}'
            f"  <controls>{newline}" + "".join(f"    {c}{newline}" for c in controls)
            + f"  </controls>{newline}</map>{newline}")
    data = text.encode("utf-8")
    if index % 11 == 5:
        data = data[: rng.randint(0, len(data))]          # cut short
    elif index % 11 == 7:
        data = b"\xef\xbb\xbf" + data                     # a byte-order mark
    elif index % 11 == 9:
        data = data.replace(b"<controls>", b"<controls><control id='3' chan='\xff'/>", 1)   # not UTF-8
    return data


def firmware_image(rng, index):
    size = [0, 1, 511, 512, 513, 4096][index] if index < 6 else rng.randint(1, 20000)
    return bytes(rng.getrandbits(8) for _ in range(size))


def history_file(rng):
    """An upgrade history with good and damaged lines, times at the ends of what it takes."""
    times = ["2026-12-13T04:05:06Z", "1970-01-01T00:00:01Z", "1969-12-31T23:59:59Z", "2038-01-19T03:14:08Z",
             "2999-12-31T23:59:59Z", "3001-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "2026-02-30T00:00:00Z",
             "2026-12-13 04:05:06Z", "1970-01-01T00:00:00Z"]
    lines = []
    for _ in range(rng.randint(0, 8)):
        fields = [rng.choice(times), rng.choice(MODELS + ["Tessel 4 \u00e9", ""]), rng.choice(PIDS[:5] + ["1234567890123"]),
                  rng.choice(PORT_NAMES[:6]), rng.choice(["/home/me/fw.bin", "C:\\fw\\t4.bin", "https://example.invalid/t4.bin"]),
                  rng.choice(["", "2.1", "V3"]), str(rng.choice([0, 512, 20480, 999999999999])),
                  "".join(rng.choice("0123456789abcdef") for _ in range(64)) if rng.random() < 0.9 else "ABC",
                  rng.choice(["Your firmware has been upgraded!", "interrupted", "", "The unit was disconnected during the upload"])]
        if rng.random() < 0.1:
            fields = fields[: rng.randint(0, 8)]
        lines.append("\t".join(fields))
    return ("\n".join(lines) + ("\n" if lines and rng.random() < 0.8 else "")).encode("utf-8")


def make_cases(rng, maps):
    """(name, files, arguments, reads the history afterwards) for each case."""
    cases = []
    for i in range(maps):
        files = {"map.velmo": mapping_file(rng, i)}
        cases.append((f"show-{i}", files, ["show", "--file", "map.velmo"], False))
        encode = ["encode", "--file", "map.velmo"] + (["--pid", rng.choice(PIDS)] if rng.random() < 0.5 else [])
        cases.append((f"encode-{i}", files, encode, False))
        cases.append((f"send-{i}", files, ["send", "--simulate", rng.choice(MODELS), "--file", "map.velmo"], False))
    for i in range(maps // 2):
        cases.append((f"identify-{i}", {}, ["identify"] + rng.sample(PORT_NAMES, rng.randint(1, 5)), False))
        cases.append((f"show-mode-{i}", {}, ["show", "--mode", rng.choice(MODES + ["pro TOOLS", "nope"])], False))
    cases.append(("identify-dashes", {}, ["identify", "--", "-odd-name", "--"], False))
    # Arguments velmo repeats in its messages, in other alphabets.
    cases.append(("unknown-command", {}, ["\u00e9t\u00e9-\u0395\u03bb\u03ad\u03bd\u03b7"], False))
    cases.append(("unknown-mode", {}, ["show", "--mode", "Pr\u00f6 T\u00f6\u00f6ls \u5c71"], False))
    cases.append(("bad-pid", {}, ["encode", "--pid", "\u00df"], False))
    cases.append(("missing-file", {}, ["show", "--file", "\u00fcbung/\u30de\u30c3\u30d7.velmo"], False))
    cases.append(("show-missing", {}, ["show", "--file", "no-such.velmo"], False))
    for i in range(8):
        files = {"fw.bin": firmware_image(rng, i)}
        model = rng.choice(MODELS) + (":half-written" if i == 7 else "")
        cases.append((f"upgrade-{i}", files, ["upgrade", "fw.bin", "--simulate", model], True))
    for i in range(maps // 2):
        cases.append((f"history-{i}", {"state/tessel-velmo/upgrade-history.tsv": history_file(rng)}, ["history"], False))
    cases.append(("history-none", {}, ["history"], False))
    return cases


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def normalised(text, own_folder, windows):
    """The output with what the platform alone decides taken out (see the module's text)."""
    text = text.replace("\r\n", "\n")
    if windows:
        pattern = re.escape(windows_path(own_folder)) + r"((?:\\[^\\\s]*)*)"
        text = re.sub(pattern, lambda m: "<case>" + m.group(1).replace("\\", "/"), text)
    else:
        text = text.replace(str(own_folder), "<case>")
    lines = []
    for line in text.split("\n"):
        if "\r" in line:
            frames = [f for f in line.split("\r") if f]
            headings = []
            for frame in frames:
                heading = frame.split("[")[0].strip()
                if not headings or headings[-1] != heading:
                    headings.append(heading)
            line = " > ".join(headings) + (" | " + frames[-1] if frames else "")
        lines.append(line)
    return "\n".join(lines)


def difference(linux, windows):
    """The lines that differ, Linux's marked "-" and Windows' "+", at most a screenful."""
    if isinstance(linux, int):
        return f"  Linux: {linux}, Windows: {windows}"
    lines = difflib.unified_diff(linux.split("\n"), windows.split("\n"), "Linux", "Windows", lineterm="", n=1)
    return "\n".join("  " + repr(line)[1:-1] for line in list(lines)[:40])


def run_side(case, side, work, program, wine):
    name, files, args, then_history = case
    # The sides' folders hold a letter outside ASCII, as an account's name may.
    folder = work / (side + "-\u00fc") / name
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "state").mkdir(parents=True)
    for relative, data in files.items():
        (folder / relative).parent.mkdir(parents=True, exist_ok=True)
        (folder / relative).write_bytes(data)
    env = dict(os.environ)
    # Wine gives the Windows side the Linux environment and arguments as UTF-16, decoded by the
    # locale's character set.
    env["LC_ALL"] = "C.UTF-8"
    windows = side == "windows"
    env["VELMO_SETTINGS_ROOT"] = windows_path(folder / "state") if windows else str(folder / "state")
    command = ([wine, program] if windows else [program])
    results = []
    for arguments in [args] + ([["history"]] if then_history else []):
        done = subprocess.run(command + arguments, cwd=folder, env=env, capture_output=True, timeout=300)
        out = normalised(done.stdout.decode("utf-8", "backslashreplace"), folder, windows)
        err = normalised(done.stderr.decode("utf-8", "backslashreplace"), folder, windows)
        if arguments == ["history"] and then_history:
            # The table pads its columns to the widest cell, here the image's path, which is
            # the case's folder: its padding is compared in the history cases, not here.
            out = re.sub(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", "<time>", out, flags=re.M)
            out = re.sub(r"  +", "  ", out)
        results.append((arguments, done.returncode, out, err))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux", required=True, help="the Linux velmo")
    parser.add_argument("--windows", required=True, help="velmo.exe")
    parser.add_argument("--work", required=True, help="a folder for the cases' files (emptied first)")
    parser.add_argument("--seed", type=int, default=20261213)
    parser.add_argument("--maps", type=int, default=30, help="how many mapping files")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    linux_program = str(Path(options.linux).resolve())
    windows_program = str(Path(options.windows).resolve())
    work = Path(options.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    cases = make_cases(random.Random(options.seed), options.maps)

    def compare(case):
        linux = run_side(case, "linux", work, linux_program, options.wine)
        windows = run_side(case, "windows", work, windows_program, options.wine)
        report = []
        for (args, code_l, out_l, err_l), (_, code_w, out_w, err_w) in zip(linux, windows):
            for what, a, b in [("exit code", code_l, code_w), ("stdout", out_l, out_w), ("stderr", err_l, err_w)]:
                if a != b:
                    report.append(f"{case[0]}: velmo {' '.join(repr(a_) for a_ in args)}: {what} differs"
                                  f" (files in {work}/{{linux,windows}}-\u00fc/{case[0]})\n" + difference(a, b))
        return report

    differences = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for report in pool.map(compare, cases):
            differences += report
    for line in differences:
        print(line, file=sys.stderr)
    print(f"{len(cases)} cases, {len(differences)} differences (seed {options.seed})", file=sys.stderr)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())

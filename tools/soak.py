#!/usr/bin/env python3
"""Soak run: the game headless for many passes while the world keeps changing, with its
memory watched from outside.

It writes a --script in which the world is switched on, the man walks and turns all the way,
200 bodies are spawned at the start and a few more every 5,000 passes, then runs the binary and
reads VmRSS from /proc/PID/status while it runs. The game gives no sign of its pass from
outside, so each sample's pass is estimated from the time it was taken, as a share of the
whole run.

Each body spawned keeps its frames and meshes for the rest of the run, so the bodies spawned
after the warm-up take memory that is no leak. Two short runs first measure what one body takes
(with no bodies and with some); the soak fails (status 1) when the resident memory after the
warm-up grows by more than the allowed amount beyond what the bodies spawned since then take,
or when a run fails.

    tools/soak.py --binary build/walker [--passes 100000] [--every 5000] [--warm-up 20000]
                  [--max-growth-mb 2]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

KEY_UP, KEY_DOWN, KEY_U = 38, 40, 85  # walk, world on/off, spawn a body
CENTRE_X, CENTRE_Y = 320, 240


def soak_script(passes, every, first_bodies, more_bodies):
    """The script text: world on, walking with the Up key held, turns by the mouse look."""
    lines = ["# written by tools/soak.py", f"1 down {KEY_DOWN}", f"2 down {KEY_UP}"]
    # The first bodies, two a pass from pass 3, while the man already walks.
    for i in range(first_bodies):
        lines.append(f"{3 + i // 2} down {KEY_U}")
    # A turn every 50 passes, left and right in turn; a few more bodies every `every` passes.
    for p in range(100, passes, 50):
        x = CENTRE_X + (40 if (p // 50) % 2 else -40)
        lines.append(f"{p} cursor {x} {CENTRE_Y}")
    for p in range(every, passes, every):
        for _ in range(more_bodies):
            lines.append(f"{p} down {KEY_U}")
    return "\n".join(lines) + "\n"


def resident_kb(pid):
    """VmRSS of pid in kB, or None once the process has gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return None


def run(binary, script_text, passes):
    """Runs the binary headless on the script; its VmRSS samples (seconds, kB) and its time.
    Exits with status 1 when the run fails."""
    with tempfile.TemporaryDirectory(prefix="walker-soak-") as folder:
        script = os.path.join(folder, "soak.txt")
        with open(script, "w") as out:
            out.write(script_text)
        command = [binary, "--headless", "--seed", "1", "--passes", str(passes), "--script", script]
        start = time.monotonic()
        process = subprocess.Popen(command, stderr=subprocess.PIPE, text=True)
        samples = []
        while process.poll() is None:
            kb = resident_kb(process.pid)
            if kb is not None:
                samples.append((time.monotonic() - start, kb))
            time.sleep(0.05)
        errors = process.stderr.read()
        total = time.monotonic() - start
    if process.returncode != 0:
        print(f"soak: {' '.join(command)} failed with status {process.returncode}:\n{errors}", file=sys.stderr)
        sys.exit(1)
    if not samples:
        print("soak: no sample of the run's memory was taken", file=sys.stderr)
        sys.exit(1)
    return samples, total


def plateau_kb(samples):
    """The resident memory a run settles at: the median of its last third, before the end."""
    kept = [kb for _, kb in samples[:-2]] or [kb for _, kb in samples]
    tail = sorted(kept[len(kept) * 2 // 3:])
    return tail[len(tail) // 2]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the walker binary (a Release build)")
    parser.add_argument("--passes", type=int, default=100000)
    parser.add_argument("--every", type=int, default=5000, help="passes between samples and between spawns")
    parser.add_argument("--warm-up", type=int, default=20000, help="growth is measured from this pass on")
    parser.add_argument("--bodies", type=int, default=200, help="bodies spawned at the start")
    parser.add_argument("--more-bodies", type=int, default=3, help="bodies spawned every --every passes")
    parser.add_argument("--max-growth-mb", type=float, default=2.0)
    args = parser.parse_args()
    if args.passes < 1 or args.every < 1 or not 0 <= args.warm_up < args.passes:
        parser.error("need passes >= 1, every >= 1 and 0 <= warm-up < passes")
    if not os.access(args.binary, os.X_OK):
        parser.error(f"{args.binary}: not an executable file")

    calibration_bodies = 60
    base_kb = plateau_kb(run(args.binary, soak_script(1500, 1500, 0, 0), 1500)[0])
    with_bodies_kb = plateau_kb(run(args.binary, soak_script(1500, 1500, calibration_bodies, 0), 1500)[0])
    body_mb = max(0, with_bodies_kb - base_kb) / 1024 / calibration_bodies
    print(f"soak: one body takes {body_mb * 1024:.0f} kB (from {calibration_bodies} bodies in a short run)")

    samples, total = run(args.binary, soak_script(args.passes, args.every, args.bodies, args.more_bodies), args.passes)
    # The sample nearest each multiple of `every` passes, by the share of the run's time (the
    # last one a little before the end, where the program already releases its memory).
    curve = []
    for p in range(args.every, args.passes + 1, args.every):
        wanted = total * min(p / args.passes, 0.99)
        seconds, kb = min(samples, key=lambda s: abs(s[0] - wanted))
        curve.append((p, kb))
    bodies = args.bodies + args.more_bodies * len(range(args.every, args.passes, args.every))
    print(f"soak: {args.passes} passes in {total:.1f} s ({args.passes / total:.0f} passes/s), {bodies} bodies at the end")
    print("  pass     VmRSS (MB)")
    for p, kb in curve:
        print(f"  {p:6d}   {kb / 1024:8.2f}")
    after = [kb for p, kb in curve if p >= args.warm_up]
    growth_mb = (max(after) - after[0]) / 1024 if after else 0.0
    later_bodies = args.more_bodies * len([p for p in range(args.every, args.passes, args.every) if p >= args.warm_up])
    bodies_mb = later_bodies * body_mb
    peak_mb = max(kb for _, kb in samples) / 1024
    print(f"soak: peak {peak_mb:.2f} MB; growth after pass {args.warm_up}: {growth_mb:.2f} MB, of which "
          f"{bodies_mb:.2f} MB for the {later_bodies} bodies spawned since; beyond them {growth_mb - bodies_mb:.2f} MB "
          f"(allowed {args.max_growth_mb} MB)")
    if growth_mb - bodies_mb > args.max_growth_mb:
        print("soak: FAILED: the resident memory keeps growing", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

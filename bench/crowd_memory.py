#!/usr/bin/env python3
"""Peak memory and pace of the headless game with a crowd.

Runs the game headless twice, as a player would make a crowd: the world switched on in the
first pass, U held for BODIES passes (one body per pass, every one at (0, 500, 0)), then
LIVING passes in which the crowd lives. The first run spawns no body (the same number of
passes), the second BODIES of them. Each run's peak resident memory is the VmHWM line of
/proc/PID/status, read until the game exits, and checked against the kernel's own figure for
the finished child. Prints passes per second, the game's --stats figures, both peaks and the
memory per body: (peak with the crowd - peak without) / BODIES.

Exits 1 when the game fails, 2 when a target is missed (--max-peak-mb, --max-body-kb).

    bench/crowd_memory.py --walker build/walker [--bodies 1000] [--living 1000] [--cpus 0,1]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

KEY_DOWN_ARROW = 40  # switches the world on
KEY_U = 85           # spawns one body per press (a held key repeats once per pass)


def write_script(path, bodies):
    with open(path, "w", encoding="ascii") as script:
        script.write("# the world on, then U held for %d passes\n" % bodies)
        script.write("1 down %d\n1 up %d\n" % (KEY_DOWN_ARROW, KEY_DOWN_ARROW))
        for one_pass in range(1, bodies + 1):
            script.write("%d down %d\n" % (one_pass, KEY_U))
        if bodies > 0:
            script.write("%d up %d\n" % (bodies, KEY_U))


def read_vm_hwm_kb(pid):
    """The process's peak resident set in KiB, or None once it has gone."""
    try:
        with open("/proc/%d/status" % pid, encoding="ascii") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return None


def parse_stats(stderr):
    """The per-pass means the game prints with --stats, by name (events, world, ...)."""
    means = {}
    for match in re.finditer(r"^\s+(\w+)\s+mean\s+([0-9.]+) ms", stderr, re.MULTILINE):
        means[match.group(1)] = float(match.group(2))
    return means


def run_game(walker, bodies, max_bodies, living, cpus, seed):
    passes = 1 + max_bodies + living
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "crowd.txt")
        write_script(script, bodies)
        command = [walker, "--headless", "--seed", str(seed), "--passes", str(passes), "--script", script, "--stats"]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        started = time.monotonic()
        with tempfile.TemporaryFile(mode="w+") as errors:
            game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)
            peak_kb = 0
            # taskset execs the game in the same process, so the pid stays the game's. A game
            # that has ended shows no VmHWM any more; the kernel's figure for the reaped child
            # covers the last stretch.
            while True:
                seen = read_vm_hwm_kb(game.pid)
                if seen is not None:
                    peak_kb = max(peak_kb, seen)
                reaped, status, usage = os.wait4(game.pid, os.WNOHANG)
                if reaped == game.pid:
                    game.returncode = os.waitstatus_to_exitcode(status)
                    break
                time.sleep(0.02)
            elapsed = time.monotonic() - started
            errors.seek(0)
            stderr = errors.read()
    return passes, status, usage, peak_kb, elapsed, stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--walker", default="build/walker", help="the game binary (default build/walker)")
    parser.add_argument("--bodies", type=int, default=1000, help="passes with U held, one body each (default 1000)")
    parser.add_argument("--living", type=int, default=1000, help="passes of living afterwards (default 1000)")
    parser.add_argument("--cpus", default="", help="run under taskset -c CPUS, for instance 0,1")
    parser.add_argument("--seed", type=int, default=1, help="the game's --seed (default 1)")
    parser.add_argument("--max-peak-mb", type=float, default=None, help="target: peak with the crowd below this")
    parser.add_argument("--max-body-kb", type=float, default=None, help="target: memory per body below this")
    options = parser.parse_args()
    if options.bodies < 1 or options.living < 0:
        parser.error("--bodies must be at least 1 and --living at least 0")
    if not os.access(options.walker, os.X_OK):
        parser.error("no game binary at %s (build it first, or give --walker)" % options.walker)

    peaks = {}
    for bodies in (0, options.bodies):
        passes, status, usage, peak_kb, elapsed, stderr = run_game(
            options.walker, bodies, options.bodies, options.living, options.cpus, options.seed)
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            sys.stderr.write(stderr)
            sys.stderr.write("crowd_memory: %s failed with %d bodies (status %d)\n" % (options.walker, bodies, status))
            return 1
        peak_kb = max(peak_kb, usage.ru_maxrss)
        peaks[bodies] = peak_kb
        means = parse_stats(stderr)
        print("%5d bodies: %5d passes in %7.2f s = %7.1f passes/s; world %7.3f ms, render %7.3f ms per pass; "
              "peak RSS %7.1f MB (VmHWM)" % (bodies, passes, elapsed, passes / elapsed, means.get("world", float("nan")),
                                              means.get("render", float("nan")), peak_kb / 1024.0))

    per_body_kb = (peaks[options.bodies] - peaks[0]) / options.bodies
    print("memory per body: (%.1f MB - %.1f MB) / %d = %.1f KB" % (
        peaks[options.bodies] / 1024.0, peaks[0] / 1024.0, options.bodies, per_body_kb))
    missed = []
    if options.max_peak_mb is not None and peaks[options.bodies] / 1024.0 >= options.max_peak_mb:
        missed.append("peak %.1f MB is not under %.1f MB" % (peaks[options.bodies] / 1024.0, options.max_peak_mb))
    if options.max_body_kb is not None and per_body_kb >= options.max_body_kb:
        missed.append("%.1f KB per body is not under %.1f KB" % (per_body_kb, options.max_body_kb))
    for message in missed:
        print("crowd_memory: target missed: " + message)
    return 2 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

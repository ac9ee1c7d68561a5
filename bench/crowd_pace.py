#!/usr/bin/env python3
"""The pace of the headless game right after a crowd's spawn, in view.

The game (the real binary) runs headless with a seed: the world switched on in the first
pass, then U held as a player holds it, BODIES presses spread evenly over SPAWN passes (every
body spawned at (0, 500, 0), before the camera; 1,000 passes make one body a pass for 1,000
bodies, ten a pass for 10,000), then LIVING passes of the crowd falling, piling and walking
off. Only those are timed (--stats-from). Prints, per case, the living passes per second and
the world and render milliseconds per pass, each the median of --repeat runs, with the cores
the game was given (taskset).

Exits 1 when the game fails, 2 when a target is missed (--min-passes-per-second).

    bench/crowd_pace.py --walker build/walker [--cases 1000@0-1,3000@0-7,10000@0-7] [--seeds 1,4]
        [--spawn 1000] [--living 200] [--device threaded] [--repeat 3]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

KEY_DOWN_ARROW = 40  # switches the world on
KEY_U = 85           # spawns one body per press


def write_script(path, bodies, spawn_passes):
    """The world on in pass 1, then the bodies spread over passes 2 .. spawn_passes + 1."""
    with open(path, "w", encoding="ascii") as script:
        script.write("1 down %d\n1 up %d\n" % (KEY_DOWN_ARROW, KEY_DOWN_ARROW))
        for one in range(spawn_passes):
            count = bodies * (one + 1) // spawn_passes - bodies * one // spawn_passes
            script.write(("%d down %d\n" % (one + 2, KEY_U)) * count)
        script.write("%d up %d\n" % (spawn_passes + 1, KEY_U))


def parse_stats(stderr):
    """The run's passes, loop seconds and per-phase means (ms) from --stats."""
    head = re.search(r"walker: (\d+) passes in ([0-9.]+) s", stderr)
    if not head:
        raise RuntimeError("no --stats figures in the game's output:\n" + stderr)
    means = {name: float(mean) for name, mean in re.findall(r"^\s+(\w+)\s+mean\s+([0-9.]+) ms", stderr, re.M)}
    return int(head.group(1)), float(head.group(2)), means


def run_game(walker, script, seed, device, passes, cpus, stats_from):
    command = ["taskset", "-c", cpus, walker, "--headless", "--seed", str(seed), "--passes", str(passes),
               "--device", device, "--script", script, "--stats", "--stats-from", str(stats_from)]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return parse_stats(done.stderr)


def living_pace(walker, script, seed, device, spawn_passes, living, cpus):
    """Passes/s, world ms and render ms per pass over the LIVING passes after the last spawn."""
    short = 1 + spawn_passes
    passes, seconds, means = run_game(walker, script, seed, device, short + living, cpus, short + 1)
    if passes != living or seconds <= 0:
        raise RuntimeError("the game timed %d passes in %.3f s, not the %d living ones" % (passes, seconds, living))
    return living / seconds, means["world"], means["render"]


def core_count(cpus):
    count = 0
    for stretch in cpus.split(","):
        first, _, last = stretch.partition("-")
        count += int(last or first) - int(first) + 1
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--walker", required=True, help="the game's binary")
    parser.add_argument("--cases", default="1000@0-1,3000@0-7,10000@0-7",
                        help="BODIES@CPUS, comma-separated (CPUS as taskset -c takes them, without commas)")
    parser.add_argument("--seeds", default="1,4")
    parser.add_argument("--spawn", type=int, default=1000, help="passes the bodies are spawned over")
    parser.add_argument("--living", type=int, default=200, help="passes measured after the spawn")
    parser.add_argument("--device", default="threaded", choices=("reference", "threaded"))
    parser.add_argument("--repeat", type=int, default=3, help="runs per case; the medians are printed")
    parser.add_argument("--min-passes-per-second", type=float, default=0.0,
                        help="exit 2 when a case's pace is below this")
    args = parser.parse_args()
    if not os.access(args.walker, os.X_OK):
        parser.error("%s: not an executable file" % args.walker)
    if args.spawn < 1 or args.living < 1 or args.repeat < 1:
        parser.error("--spawn, --living and --repeat must be at least 1")

    missed = False
    print("%7s %5s %5s  %9s  %9s  %10s" % ("bodies", "seed", "cores", "passes/s", "world ms", "render ms"))
    with tempfile.TemporaryDirectory() as folder:
        for case in args.cases.split(","):
            bodies_word, _, cpus = case.partition("@")
            if not bodies_word.isdigit() or not cpus:
                parser.error("%s: a case is BODIES@CPUS, for instance 1000@0-1" % case)
            bodies = int(bodies_word)
            script = os.path.join(folder, "crowd_%d.txt" % bodies)
            write_script(script, bodies, args.spawn)
            for seed in (int(word) for word in args.seeds.split(",")):
                try:
                    results = [living_pace(args.walker, script, seed, args.device, args.spawn, args.living, cpus)
                               for _ in range(args.repeat)]
                except RuntimeError as error:
                    print("walker failed: %s" % error, file=sys.stderr)
                    return 1
                pace, world, render = (statistics.median(column) for column in zip(*results))
                print("%7d %5d %5d  %9.1f  %9.2f  %10.2f" % (bodies, seed, core_count(cpus), pace, world, render))
                sys.stdout.flush()
                missed = missed or pace < args.min_passes_per_second
    return 2 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

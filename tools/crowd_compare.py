#!/usr/bin/env python3
"""Compares the crowd runs of two builds of the game, byte for byte.

Each run is the headless game with a seed: the world switched on in the first pass, then
BODIES presses of U in the second pass (all of them spawned at (0, 500, 0) at once), or spread
evenly over --spread passes as a held U spawns them, then the crowd living until the last pass; it writes --dump and --screenshot. The runs are every
crowd size and seed given, on both devices. The reference build's outputs are kept in its
own folder (--reference-out) and made only when missing, so a reference binary kept outside
the repository is run once. Prints one line per run and exits 1 when any output differs or a
run fails.

    tools/crowd_compare.py --reference /tmp/ref/walker --candidate build/walker \
        --reference-out /tmp/ref/out [--bodies 1000,10000] [--seeds 1,4] [--passes 300] [--spread 1] [--jobs 2]
"""

import argparse
import concurrent.futures
import filecmp
import os
import subprocess
import sys
import tempfile

KEY_DOWN_ARROW = 40  # switches the world on
KEY_U = 85           # spawns one body per press
DEVICES = ("reference", "threaded")


def write_script(path, bodies, spread):
    with open(path, "w", encoding="ascii") as script:
        script.write("# the world on, then %d bodies spawned over %d passes from the second\n" % (bodies, spread))
        script.write("1 down %d\n1 up %d\n" % (KEY_DOWN_ARROW, KEY_DOWN_ARROW))
        for one in range(spread):
            count = bodies * (one + 1) // spread - bodies * one // spread
            script.write(("%d down %d\n" % (one + 2, KEY_U)) * count)
        script.write("%d up %d\n" % (spread + 1, KEY_U))


def run(walker, script, seed, device, passes, out_folder, name):
    """Runs one crowd; returns the paths of its dump and screenshot, or raises with its stderr."""
    os.makedirs(out_folder, exist_ok=True)
    dump = os.path.join(out_folder, name + ".json")
    shot = os.path.join(out_folder, name + ".png")
    command = [walker, "--headless", "--seed", str(seed), "--passes", str(passes), "--device", device,
               "--script", script, "--dump", dump, "--screenshot", shot]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return dump, shot


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--reference", required=True, help="the reference build's walker binary")
    parser.add_argument("--candidate", required=True, help="the walker binary to compare with it")
    parser.add_argument("--reference-out", required=True, help="where the reference outputs are kept")
    parser.add_argument("--bodies", default="1000,10000")
    parser.add_argument("--seeds", default="1,4")
    parser.add_argument("--passes", type=int, default=300, help="passes of each run (the spawn is the second)")
    parser.add_argument("--spread", type=int, default=1, help="passes the bodies are spawned over")
    parser.add_argument("--jobs", type=int, default=2, help="games run at once")
    args = parser.parse_args()
    if args.spread < 1 or args.passes < args.spread + 2:
        parser.error("--spread must be at least 1 and --passes at least --spread + 2, so that the crowd lives "
                     "after its spawn")
    for binary in (args.reference, args.candidate):
        if not os.access(binary, os.X_OK):
            parser.error("%s: not an executable file" % binary)

    runs = []
    for bodies in (int(word) for word in args.bodies.split(",")):
        for seed in (int(word) for word in args.seeds.split(",")):
            for device in DEVICES:
                runs.append((bodies, seed, device))

    failed = False
    with tempfile.TemporaryDirectory() as folder:
        scripts = {}
        for bodies, _, _ in runs:
            if bodies not in scripts:
                scripts[bodies] = os.path.join(folder, "crowd_%d.txt" % bodies)
                write_script(scripts[bodies], bodies, args.spread)

        def compare(one):
            bodies, seed, device = one
            name = "crowd_%d_seed%d_%s_%dpasses" % (bodies, seed, device, args.passes)
            if args.spread > 1:
                name += "_spread%d" % args.spread
            ref_dump = os.path.join(args.reference_out, name + ".json")
            ref_shot = os.path.join(args.reference_out, name + ".png")
            if not (os.path.exists(ref_dump) and os.path.exists(ref_shot)):
                run(args.reference, scripts[bodies], seed, device, args.passes, args.reference_out, name)
            dump, shot = run(args.candidate, scripts[bodies], seed, device, args.passes,
                             os.path.join(folder, "candidate"), name)
            same_dump = filecmp.cmp(ref_dump, dump, shallow=False)
            same_shot = filecmp.cmp(ref_shot, shot, shallow=False)
            return name, same_dump, same_shot

        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for future in [pool.submit(compare, one) for one in runs]:
                try:
                    name, same_dump, same_shot = future.result()
                except RuntimeError as error:
                    print("FAILED  %s" % error)
                    failed = True
                    continue
                verdict = "same" if same_dump and same_shot else "DIFFERS"
                print("%-8s %s (dump %s, screenshot %s)" % (verdict, name, "same" if same_dump else "differs",
                                                           "same" if same_shot else "differs"))
                failed = failed or not (same_dump and same_shot)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""What putting the frame on the screen costs, for each way the game offers.

Starts an X server without a screen (Xvfb, 1920 x 1080) with a window manager (openbox),
then plays the landed game at 60 passes/s for PASSES passes in each way of presenting (gl,
gles, software, surface and auto) full screen and in a window, and prints for each the CPU
the whole process used (user + system time from /proc/PID/stat, in per cent of one core over
the run), the mean time of a present (the --stats 'flip' line) and what drew it. With --no-glx
the server has no GLX, as a machine without any GL driver: the GL ways then cannot start.

    bench/present_cost.py --walker build/walker [--passes 900] [--no-glx] [--ways gl,surface]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DISPLAY_NUMBER = 71
WAYS = ["gl", "gles", "software", "surface", "auto"]
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User + system time of a running process, from /proc/PID/stat, or None once it has gone."""
    try:
        with open("/proc/%d/stat" % pid, encoding="ascii") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def start_server(no_glx):
    display = ":%d" % DISPLAY_NUMBER
    arguments = ["Xvfb", display, "-nolisten", "tcp", "-screen", "0", "1920x1080x24", "-noreset"]
    if no_glx:
        arguments += ["-extension", "GLX"]
    server = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    environment = dict(os.environ, DISPLAY=display)
    manager = None
    if shutil.which("openbox"):
        manager = subprocess.Popen(["openbox"], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    return server, manager, environment


def play(walker, environment, way, windowed, passes, folder):
    script = os.path.join(folder, "land.txt")
    with open(script, "w", encoding="ascii") as out:
        out.write("1 down 40\n2 up 40\n")  # the world on: the man falls and lands
    arguments = [walker, "--no-dialog", "--no-config", "--present", way, "--passes", str(passes), "--stats",
                 "--script", script]
    if windowed:
        arguments.append("--windowed")
    started = time.monotonic()
    errors_path = os.path.join(folder, "errors.txt")
    with open(errors_path, "w", encoding="utf-8") as errors_file:
        game = subprocess.Popen(arguments, env=environment, stdout=subprocess.DEVNULL, stderr=errors_file)
    # A game that cannot start shows its error in a box and waits for a click: it is given the
    # run's time three times over, then ended.
    deadline = started + 3 * passes / 60.0 + 20.0
    last = 0.0
    while game.poll() is None and time.monotonic() < deadline:
        seconds = cpu_seconds(game.pid)
        if seconds is not None:
            last = seconds
        time.sleep(0.05)
    if game.poll() is None:
        game.kill()
        game.wait()
    elapsed = time.monotonic() - started
    with open(errors_path, encoding="utf-8") as errors_file:
        errors = errors_file.read()
    if game.returncode != 0:
        return None, errors.strip().splitlines()[-1] if errors.strip() else "exit %d" % game.returncode
    flip = re.search(r"flip\s+mean\s+([\d.]+) ms", errors)
    drawn = re.search(r"presented through (.*)", errors)
    pace = re.search(r"([\d.]+) passes/s", errors)
    return {
        "cpu": 100.0 * last / elapsed,
        "flip": float(flip.group(1)) if flip else float("nan"),
        "pace": float(pace.group(1)) if pace else float("nan"),
        "driver": drawn.group(1) if drawn else "?",
    }, None


def main():
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(143))  # the server goes with the script
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--walker", required=True)
    parser.add_argument("--passes", type=int, default=900)
    parser.add_argument("--no-glx", action="store_true")
    parser.add_argument("--ways", default=",".join(WAYS))
    options = parser.parse_args()
    server, manager, environment = start_server(options.no_glx)
    try:
        with tempfile.TemporaryDirectory() as folder:
            print("%-9s %-11s %8s %9s %8s  %s" % ("way", "mode", "cpu %", "flip ms", "pass/s", "drawn by"))
            for way in options.ways.split(","):
                for windowed in (False, True):
                    result, error = play(options.walker, environment, way, windowed, options.passes, folder)
                    mode = "window" if windowed else "full screen"
                    if result is None:
                        print("%-9s %-11s   cannot start: %s" % (way, mode, error))
                        sys.stdout.flush()
                        continue
                    print("%-9s %-11s %8.1f %9.3f %8.1f  %s" % (way, mode, result["cpu"], result["flip"],
                                                               result["pace"], result["driver"]))
                    sys.stdout.flush()
    except KeyboardInterrupt:
        return 130
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())

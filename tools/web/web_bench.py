#!/usr/bin/env python3
"""`make web-bench`: the browser build in headless Chromium against the native game, in one run.

    web_bench.py --web build-web --native build-web/native/walker

Passes per second, headless and unpaced, of the landed view (seed 7, no bodies; the best of
three runs, since the machine may be shared) and of a crowd
of 1,000 bodies (spawned in the first pass; the rate is that of passes 101 to 400, from two runs
of 100 and 400 passes), on the reference device and on the threaded one with 2 and 8 workers
(natively the workers follow the cores taskset leaves the game; in the browser the page's
workers=N); then the sizes of the .wasm and .data files, and the time from the page's load to
its first frame. Prints a table; exits with status 1 when a run fails.
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Chromium  # noqa: E402
from web_test import Server, wait_for_end  # noqa: E402

DEVICES = [("reference", "reference", None), ("threaded, 2 workers", "threaded", 2),
           ("threaded, 8 workers", "threaded", 8)]
RATE = re.compile(r"walker: (\d+) passes in ([0-9.]+) s")


def seconds_of(stderr, where):
    match = RATE.search(stderr)
    if not match:
        raise RuntimeError(f"{where}: no pass statistics in {stderr.strip()[:300]!r}")
    return int(match.group(1)), float(match.group(2))


def native_seconds(binary, device, workers, passes, script):
    arguments = [str(binary), "--headless", "--seed", "7", "--passes", str(passes), "--device", device, "--stats"]
    if script:
        arguments += ["--script", str(script)]
    if workers:
        arguments = ["taskset", "-c", f"0-{workers - 1}"] + arguments
    run = subprocess.run(arguments, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError(f"native {device}: status {run.returncode}: {run.stderr.strip()}")
    return seconds_of(run.stderr, f"native {device}")[1]


def web_seconds(browser, base, device, workers, passes, script):
    query = f"headless=1&stats=1&seed=7&passes={passes}&device={device}"
    if workers:
        query += f"&workers={workers}"
    if script:
        query += f"&script=web-test/{script.name}"
    browser.navigate(f"{base}/walker.html?{query}")
    result = wait_for_end(browser, 600)
    if result["status"] != 0:
        raise RuntimeError(f"browser {device}: status {result['status']}: {result['stderr'].strip()}")
    return seconds_of(result["stderr"], f"browser {device}")[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True)
    parser.add_argument("--native", required=True)
    options = parser.parse_args()
    web = pathlib.Path(options.web).resolve()
    native = pathlib.Path(options.native).resolve()
    (web / "web-test").mkdir(exist_ok=True)
    crowd = web / "web-test" / "crowd_script.txt"
    crowd.write_text("# 1,000 bodies spawned in the first pass\n" + "1 down 85\n1 up 85\n" * 1000)

    server = Server(web, True)
    browser = Chromium()
    rows = []
    try:
        for name, device, workers in DEVICES:
            # The machine is shared: the best of three runs, the two sides in turn.
            landed_native, landed_web = 0.0, 0.0
            for _ in range(3):
                landed_native = max(landed_native, 400 / native_seconds(native, device, workers, 400, None))
                landed_web = max(landed_web, 400 / web_seconds(browser, server.base, device, workers, 400, None))
            crowd_native = 300 / (native_seconds(native, device, workers, 400, crowd) -
                                  native_seconds(native, device, workers, 100, crowd))
            crowd_web = 300 / (web_seconds(browser, server.base, device, workers, 400, crowd) -
                               web_seconds(browser, server.base, device, workers, 100, crowd))
            rows.append((name, landed_native, landed_web, crowd_native, crowd_web))
        browser.navigate(f"{server.base}/walker.html?seed=7&dialog=0&passes=30&picker=0")
        first_frame = wait_for_end(browser, 60)["firstFrameMs"]
    finally:
        browser.close()
        server.close()

    print(f"{'passes/s':<22}{'landed: native':>15}{'browser':>9}{'ratio':>7}{'1,000 bodies: native':>22}"
          f"{'browser':>9}{'ratio':>7}")
    for name, landed_native, landed_web, crowd_native, crowd_web in rows:
        print(f"{name:<22}{landed_native:>15.1f}{landed_web:>9.1f}{landed_web / landed_native:>7.2f}"
              f"{crowd_native:>22.1f}{crowd_web:>9.1f}{crowd_web / crowd_native:>7.2f}")
    for file in ("walker.wasm", "walker.data", "walker.js", "walker-mt.wasm", "walker-mt.js"):
        print(f"{file:<16}{os.path.getsize(web / file) / 1024:>9.0f} KiB")
    print(f"first frame     {first_frame:>9.0f} ms after the page's navigation (threaded build, isolated page)")
    print(f"cores           {os.cpu_count():>9}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

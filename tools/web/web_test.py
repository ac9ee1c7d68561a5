#!/usr/bin/env python3
"""`make web-test`: the browser build in headless Chromium against the native game.

    web_test.py --web build-web --native build-web/native/walker [--only NAME ...]

Each case runs the native game headless and the page with the same seed, script and pass
count, and compares the final dump and the last frame's pixels byte for byte; a difference
names the first differing field or pixel. The page is served on 127.0.0.1 twice: with the
headers of cross-origin isolation (the threaded build) and without (the build without threads,
which draws with the reference device). Prints one line per case; exits with status 1 when a
case fails.
"""

import argparse
import base64
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from chromium import Chromium, ChromiumError  # noqa: E402
from png_pixels import read_png  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
RUN_SECONDS = 120


class Server:
    """serve_web.py on a free port of 127.0.0.1."""

    def __init__(self, folder, isolation):
        arguments = [sys.executable, str(HERE / "serve_web.py"), str(folder), "--port", "0"]
        if not isolation:
            arguments.append("--no-isolation")
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if not line.startswith("serving "):
            self.close()
            raise RuntimeError(f"serve_web.py did not start: {line} {self.process.stderr.read()}")
        self.base = line.split()[1].rsplit("/", 1)[0]

    def close(self):
        self.process.terminate()
        self.process.wait(10)


def first_difference(native, web, path="dump"):
    """The path of the first field where two parsed dumps differ, with both values, or None."""
    if type(native) is not type(web):
        return f"{path}: native {json.dumps(native)}, browser {json.dumps(web)}"
    if isinstance(native, dict):
        for key in sorted(set(native) | set(web)):
            if key not in native or key not in web:
                return f"{path}.{key}: only in the {'browser' if key not in native else 'native'} dump"
            found = first_difference(native[key], web[key], f"{path}.{key}")
            if found:
                return found
        return None
    if isinstance(native, list):
        for i, (a, b) in enumerate(zip(native, web)):
            found = first_difference(a, b, f"{path}[{i}]")
            if found:
                return found
        if len(native) != len(web):
            return f"{path}: {len(native)} entries natively, {len(web)} in the browser"
        return None
    if native != web:
        return f"{path}: native {json.dumps(native)}, browser {json.dumps(web)}"
    return None


def compare_dumps(native_text, web_text):
    if native_text == web_text:
        return None
    try:
        found = first_difference(json.loads(native_text), json.loads(web_text))
    except ValueError as error:
        return f"a dump is no JSON: {error}"
    return found or "the dumps hold the same values but differ in their bytes"


def compare_pixels(native, web, width):
    if native == web:
        return None
    if len(native) != len(web):
        return f"the frames differ in size: {len(native) // 3} native pixels, {len(web) // 3} in the browser"
    for i in range(0, len(native), 3):
        if native[i:i + 3] != web[i:i + 3]:
            x, y = (i // 3) % width, (i // 3) // width
            differing = sum(1 for j in range(0, len(native), 3) if native[j:j + 3] != web[j:j + 3])
            return (f"pixel ({x}, {y}) differs first: native RGB {tuple(native[i:i + 3])}, browser "
                    f"{tuple(web[i:i + 3])} ({differing} pixels differ)")
    return None


def run_native(binary, work, case):
    dump, shot = work / f"{case['name']}-native.json", work / f"{case['name']}-native.png"
    arguments = [str(binary), "--headless", "--no-config", "--seed", str(case["seed"]), "--passes",
                 str(case["passes"]), "--device", case["native_device"], "--dump", str(dump), "--screenshot", str(shot),
                 "--scale", str(case.get("scale", 1))]
    if case.get("script"):
        arguments += ["--script", str(work / case["script"])]
    run = subprocess.run(arguments, capture_output=True, text=True, timeout=RUN_SECONDS)
    if run.returncode != 0:
        raise RuntimeError(f"the native run failed with status {run.returncode}: {run.stderr.strip()}")
    width, _, pixels = read_png(shot)
    return dump.read_text(), pixels, width


CANVAS_PIXELS = """(() => {
  const canvas = document.getElementById('walker-canvas');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(rgba.length / 4 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) { rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2]; }
  let text = '';
  for (let i = 0; i < rgb.length; i += 32768) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
  return btoa(text);
})()"""


def wait_for_end(browser, timeout=RUN_SECONDS):
    browser.wait_for("typeof WalkerPage !== 'undefined' && WalkerPage.result.done", timeout, "the page's run end")
    return browser.evaluate("WalkerPage.result")


def run_web(browser, server, case):
    query = (f"headless=1&dump=1&seed={case['seed']}&passes={case['passes']}&device={case['web_device']}"
             f"&scale={case.get('scale', 1)}")
    if case.get("script"):
        query += f"&script=web-test/{case['script']}"
    browser.navigate(f"{server.base}/walker.html?{query}")
    result = wait_for_end(browser)
    if result["status"] != 0:
        raise RuntimeError(f"the page's run ended with status {result['status']}: {result['stderr'].strip()}")
    if result["dump"] is None:
        raise RuntimeError("the page's run wrote no dump")
    pixels = base64.b64decode(browser.evaluate(CANVAS_PIXELS))
    note = browser.evaluate("document.getElementById('walker-bar').textContent")
    return result, pixels, note


CASES = [
    {"name": "reference", "isolation": True, "seed": 7, "passes": 240, "script": "walk_script.txt",
     "native_device": "reference", "web_device": "reference"},
    {"name": "threaded", "isolation": True, "seed": 7, "passes": 240, "script": "walk_script.txt",
     "native_device": "threaded", "web_device": "threaded"},
    {"name": "another-seed", "isolation": True, "seed": 12345, "passes": 90, "script": None,
     "native_device": "threaded", "web_device": "threaded"},
    # Rendered at twice the size: the frame, its overlay text among it, is 1280 x 960 on both.
    {"name": "scale-2", "isolation": True, "seed": 7, "passes": 120, "script": "walk_script.txt",
     "native_device": "threaded", "web_device": "threaded", "scale": 2},
    # Not isolated: no threads; the threaded device asked for falls back to the reference one.
    {"name": "no-isolation", "isolation": False, "seed": 7, "passes": 240, "script": "walk_script.txt",
     "native_device": "reference", "web_device": "threaded", "note": "not cross-origin isolated"},
]


def run_case(case, browser, servers, native, work):
    native_dump, native_pixels, width = run_native(native, work, case)
    result, web_pixels, note = run_web(browser, servers[case["isolation"]], case)
    problems = []
    if result["threads"] != case["isolation"]:
        problems.append(f"the page ran the program {'without' if case['isolation'] else 'with'} threads")
    if case.get("note") and case["note"] not in note:
        problems.append(f"the page does not say it is {case['note']} (its bar says {note!r})")
    for found in (compare_dumps(native_dump, result["dump"]), compare_pixels(native_pixels, web_pixels, width)):
        if found:
            problems.append(found)
    return problems


# ---- the page's own cases: the dialog, live input, recordings both ways -------------------------

def visible(browser, element_id):
    return browser.evaluate(f"!document.getElementById('{element_id}').hidden")


def dialog_case(browser, servers, native, work):
    """OK waits for a device; the other button asks «Правда выйти?»; No keeps the dialog, Yes ends
    the program before the game; OK starts the game on the device picked."""
    problems = []
    base = servers[True].base
    browser.navigate(f"{base}/walker.html?passes=20&dump=1&picker=0")
    browser.wait_for("typeof WalkerPage !== 'undefined' && !document.getElementById('walker-dialog').hidden", 30,
                     "the driver dialog")
    state = browser.evaluate("""(() => ({
        title: document.getElementById('walker-dialog-title').textContent,
        ok: document.getElementById('cmdOK').disabled,
        devices: [...document.getElementById('lstDevice').options].map((o) => o.text),
        cancel: document.getElementById('cmdCancel').textContent}))()""")
    if state["title"] != "Выберите драйвер" or state["cancel"] != "cansel":
        problems.append(f"the dialog's captions are {state['title']!r} and {state['cancel']!r}")
    if not state["ok"]:
        problems.append("OK is enabled before a device is picked")
    browser.evaluate("document.getElementById('cmdOK').click()")
    time.sleep(0.3)
    if not visible(browser, "walker-dialog") or browser.evaluate("WalkerPage.result.done"):
        problems.append("a disabled OK closed the dialog")
    browser.evaluate("document.getElementById('cmdCancel').click()")
    browser.wait_for("!document.getElementById('walker-question').hidden", 10, "the cancel question")
    question = browser.evaluate("document.getElementById('walker-question-text').textContent + '|' + "
                                "document.getElementById('walker-question-title').textContent")
    if question != "Правда выйти?|Выбор устройства":
        problems.append(f"the cancel question reads {question!r}")
    browser.evaluate("document.getElementById('walker-no').click()")
    time.sleep(0.3)
    if not visible(browser, "walker-dialog") or browser.evaluate("WalkerPage.result.done"):
        problems.append("No to the question closed the dialog")
    reference = state["devices"].index(next(d for d in state["devices"] if "reference" in d))
    browser.evaluate(f"""(() => {{ const list = document.getElementById('lstDevice');
        list.selectedIndex = {reference}; list.dispatchEvent(new Event('change')); }})()""")
    browser.wait_for("!document.getElementById('cmdOK').disabled", 10, "OK enabled by a device")
    browser.evaluate("document.getElementById('cmdOK').click()")
    result = wait_for_end(browser)
    if result["status"] != 0 or result["dump"] is None or result["firstFrameMs"] is None:
        problems.append(f"the game after OK ended with status {result['status']} and "
                        f"{'a' if result['dump'] else 'no'} dump: {result['stderr'].strip()}")
    choice = result.get("choice") or {}
    if choice.get("deviceGuid") != REFERENCE_GUID:
        problems.append(f"the game got the device {choice.get('deviceGuid')!r}, not the reference one picked")
    if visible(browser, "walker-dialog"):
        problems.append("the dialog stays on the page after OK")

    browser.navigate(f"{base}/walker.html?passes=20&picker=0")
    browser.wait_for("typeof WalkerPage !== 'undefined' && !document.getElementById('walker-dialog').hidden", 30,
                     "the driver dialog")
    browser.evaluate("document.getElementById('cmdCancel').click()")
    browser.wait_for("!document.getElementById('walker-question').hidden", 10, "the cancel question")
    browser.evaluate("document.getElementById('walker-yes').click()")
    result = wait_for_end(browser, 30)
    if result["status"] != 0 or result["firstFrameMs"] is not None:
        problems.append(f"Yes to the question: status {result['status']}, "
                        f"{'a frame was shown' if result['firstFrameMs'] is not None else 'no frame'}")
    return problems


REFERENCE_GUID = None  # the reference device's, read from render/raster/device_guids.h at start


# A key by name: its KeyboardEvent.key, KeyboardEvent.code and Windows key code.
KEYS = {"Down": ("ArrowDown", "ArrowDown", 40), "Up": ("ArrowUp", "ArrowUp", 38), "Escape": ("Escape", "Escape", 27),
        "F12": ("F12", "F12", 123), "F1": ("F1", "F1", 112), "Pause": ("Pause", "Pause", 19),
        "F11": ("F11", "F11", 122), "Alt": ("Alt", "AltLeft", 18), "Return": ("Enter", "Enter", 13)}


def press(browser, name, kind):
    key, code, number = KEYS[name]
    browser.key(kind, key, code, number)


def tap(browser, *names):
    """Presses and lets go of each key in turn."""
    for name in names:
        press(browser, name, "rawKeyDown")
        press(browser, name, "keyUp")
        time.sleep(0.1)


def live_input_case(browser, servers, native, work):
    """Keys and the mouse through the browser's own input (DevTools): Down, Up held until the
    page loses the focus, a mouse move with the pointer locked, F12, the help (F1) on and off,
    a pause (Pause) and its end, full screen by F11 and out of it by Alt+Return, Escape. The run's recording replays natively to its dump, and
    holds the events the browser was sent; F12's screenshot is offered as a download."""
    problems = []
    downloads = work / "downloads"
    downloads.mkdir(exist_ok=True)
    browser.command("Page.setDownloadBehavior", behavior="allow", downloadPath=str(downloads))
    browser.navigate(f"{servers[True].base}/walker.html?device=reference&seed=7&record=1&dump=1&dialog=0&picker=0")
    browser.wait_for("typeof WalkerPage !== 'undefined' && WalkerPage.result.firstFrameMs !== null", 30,
                     "the first frame")
    press(browser, "Down", "rawKeyDown")
    press(browser, "Down", "keyUp")
    press(browser, "Up", "rawKeyDown")
    time.sleep(0.5)
    browser.mouse("mouseMoved", 400, 300)
    browser.mouse("mousePressed", 400, 300, "left", 1)
    browser.mouse("mouseReleased", 400, 300, "left", 1)
    browser.wait_for("document.pointerLockElement === document.getElementById('walker-canvas')", 10, "the pointer lock")
    for step in range(1, 6):
        browser.mouse("mouseMoved", 400 + 8 * step, 300 + 2 * step)
        time.sleep(0.05)
    time.sleep(0.5)
    # The page loses the focus while Up is held: the key goes up, as natively.
    browser.evaluate("window.dispatchEvent(new Event('blur'))")
    press(browser, "F12", "rawKeyDown")
    press(browser, "F12", "keyUp")
    time.sleep(0.5)
    tap(browser, "F1", "F1", "Pause")
    time.sleep(0.3)
    tap(browser, "Pause", "F11")
    browser.wait_for("document.fullscreenElement !== null", 10, "the page in full screen after F11")
    press(browser, "Alt", "rawKeyDown")
    tap(browser, "Return")
    press(browser, "Alt", "keyUp")
    browser.wait_for("document.fullscreenElement === null", 10, "the page out of full screen after Alt+Return")
    # The browser keeps the first Escape under a pointer lock for itself: it lets the pointer go.
    press(browser, "Escape", "rawKeyDown")
    press(browser, "Escape", "keyUp")
    browser.wait_for("document.pointerLockElement === null", 10, "the pointer let go by Escape")
    time.sleep(0.3)
    press(browser, "Escape", "rawKeyDown")
    result = wait_for_end(browser, 30)
    if result["status"] != 0 or result["recording"] is None or result["dump"] is None:
        return [f"the live run ended with status {result['status']}: {result['stderr'].strip()}"]
    recording = result["recording"]
    for line, what in (("down 40", "Down"), ("down 38", "Up held"), ("up 38", "Up let go by the lost focus"), ("cursor ", "the mouse"),
                       ("down 112", "F1"), ("down 19", "Pause"), ("down 122", "F11"), ("down 164", "the left Alt"), ("down 13", "Return"),
                       ("down 27", "Escape")):
        if not any(entry.split(" ", 1)[-1].startswith(line) for entry in recording.splitlines()):
            problems.append(f"the recording has no '{line}' line for {what}")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not list(downloads.glob("walker-*.png")):
        time.sleep(0.1)
    shots = list(downloads.glob("walker-*.png"))
    if not shots:
        problems.append("F12 offered no screenshot download")
    else:
        width, height, _ = read_png(shots[0])
        if (width, height) != (640, 480):
            problems.append(f"F12's screenshot is {width} x {height}")
    recorded = work / "browser-recording.txt"
    recorded.write_text(recording)
    dump = work / "browser-recording-native.json"
    # The recording's F12 saves a screenshot natively too: into the work folder.
    run = subprocess.run([str(native), "--headless", "--script", str(recorded), "--device", "reference",
                          "--dump", str(dump)], capture_output=True, text=True, timeout=RUN_SECONDS, cwd=work,
                         env={**os.environ, "XDG_CONFIG_HOME": str(work), "XDG_PICTURES_DIR": str(work)})
    if run.returncode != 0:
        problems.append(f"the browser's recording does not replay natively: {run.stderr.strip()}")
    else:
        found = compare_dumps(dump.read_text(), result["dump"])
        if found:
            problems.append(f"the browser's recording replays natively to another dump: {found}")
    return problems


def native_recording_case(browser, servers, native, work):
    """A recording made natively replays in the browser to the same dump and frame, from an
    address and from the page's file picker."""
    recording = work / "native-recording.txt"
    dump, shot = work / "native-recording.json", work / "native-recording.png"
    run = subprocess.run([str(native), "--headless", "--seed", "7", "--passes", "200", "--device", "threaded",
                          "--script", str(work / "walk_script.txt"), "--record", str(recording)],
                         capture_output=True, text=True, timeout=RUN_SECONDS)
    if run.returncode != 0:
        return [f"the native recording run failed: {run.stderr.strip()}"]
    run = subprocess.run([str(native), "--headless", "--device", "threaded", "--script", str(recording),
                          "--dump", str(dump), "--screenshot", str(shot)], capture_output=True, text=True,
                         timeout=RUN_SECONDS)
    if run.returncode != 0:
        return [f"the native recording does not replay natively: {run.stderr.strip()}"]
    shutil.copy(recording, servers["folder"] / "web-test" / recording.name)
    browser.navigate(f"{servers[True].base}/walker.html?headless=1&dump=1&device=threaded"
                     f"&script=web-test/{recording.name}")
    result = wait_for_end(browser)
    if result["status"] != 0 or result["dump"] is None:
        return [f"the native recording in the browser ended with status {result['status']}: {result['stderr'].strip()}"]
    width, _, native_pixels = read_png(shot)
    web_pixels = base64.b64decode(browser.evaluate(CANVAS_PIXELS))
    problems = [found for found in (compare_dumps(dump.read_text(), result["dump"]),
                                    compare_pixels(native_pixels, web_pixels, width)) if found]

    # The same recording opened from the page's file picker, played in real time.
    browser.navigate(f"{servers[True].base}/walker.html?dialog=0&dump=1&device=threaded")
    browser.wait_for("document.querySelector('input[type=file]') !== null", 30, "the file picker")
    document = browser.command("DOM.getDocument")["root"]["nodeId"]
    picker = browser.command("DOM.querySelector", nodeId=document, selector="input[type=file]")["nodeId"]
    browser.command("DOM.setFileInputFiles", nodeId=picker, files=[str(recording)])
    browser.wait_for("location.search.includes('script=picked')", 30, "the page started again with the picked file")
    result = wait_for_end(browser, 60)
    if result["status"] != 0 or result["dump"] is None:
        problems.append(f"the picked recording ended with status {result['status']}: {result['stderr'].strip()}")
    else:
        found = compare_dumps(dump.read_text(), result["dump"])
        if found:
            problems.append(f"the picked recording played to another dump: {found}")
    return problems


BAD_ADDRESSES = [
    ("seed=abc", "seed=abc is not a whole number"),
    ("device=fast", "device=fast is neither reference nor threaded"),
    ("headless=1&scale=9", "--scale must be auto or a whole number from 1 to 4 (not '9')"),
    ("headless=1&script=web-test/no-such-script.txt", "could not be read (HTTP 404)"),
    ("script=web-test/bad_script.txt", "/input/script.txt"),
    ("headless=1&script=web-test/bad_script.txt", "/input/script.txt"),
]


def bad_input_case(browser, servers, native, work):
    """A bad address option, a script that cannot be fetched and a malformed script each end the
    run before the game with a message on the page that names what is wrong."""
    (servers["folder"] / "web-test" / "bad_script.txt").write_text("1 down 40\n2 jump 38\n")
    problems = []
    for query, expected in BAD_ADDRESSES:
        browser.navigate(f"{servers[True].base}/walker.html?{query}&picker=0")
        result = wait_for_end(browser, 30)
        message = browser.evaluate("document.getElementById('walker-message').textContent")
        if result["status"] == 0 or expected not in message or result["firstFrameMs"] is not None:
            problems.append(f"{query}: status {result['status']}, the page says {message!r}")
    return problems


PAGE_CASES = [("bad-input", bad_input_case), ("dialog", dialog_case), ("live-input", live_input_case), ("native-recording", native_recording_case)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the folder of `make web`")
    parser.add_argument("--native", required=True, help="the native walker binary")
    parser.add_argument("--only", nargs="*", help="the cases to run, by name")
    options = parser.parse_args()
    web = pathlib.Path(options.web).resolve()
    if not (web / "walker.html").is_file() or not (web / "walker-mt.wasm").is_file():
        print(f"web_test: {web} holds no complete browser build: run `make web`", file=sys.stderr)
        return 1
    scripts = web / "web-test"
    scripts.mkdir(exist_ok=True)
    for script in HERE.glob("*_script.txt"):
        shutil.copy(script, scripts / script.name)
    work = pathlib.Path(tempfile.mkdtemp(prefix="walker-web-test-"))
    for script in HERE.glob("*_script.txt"):
        shutil.copy(script, work / script.name)

    global REFERENCE_GUID
    guids = (HERE.parent.parent / "render/raster/device_guids.h").read_text()
    REFERENCE_GUID = re.search(r'kReferenceDeviceGuid\s*=\s*"([^"]+)"', guids).group(1)
    failures = 0
    servers = {True: Server(web, True), False: Server(web, False), "folder": web}
    browser = Chromium()
    native = pathlib.Path(options.native).resolve()
    runs = [(case["name"], lambda case=case: run_case(case, browser, servers, native, work)) for case in CASES]
    runs += [(name, lambda run=run: run(browser, servers, native, work)) for name, run in PAGE_CASES]
    try:
        for name, run in runs:
            if options.only and name not in options.only:
                continue
            started = time.monotonic()
            try:
                problems = run()
            except (RuntimeError, ChromiumError, subprocess.TimeoutExpired) as error:
                problems = [str(error)]
            seconds = time.monotonic() - started
            if problems:
                failures += 1
                print(f"FAIL {name} ({seconds:.1f} s)")
                for problem in problems:
                    print(f"     {problem}")
            else:
                print(f"ok   {name} ({seconds:.1f} s)")
    finally:
        browser.close()
        servers[True].close()
        servers[False].close()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

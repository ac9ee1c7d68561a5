"""Headless Chromium driven through the DevTools protocol (python3-websocket).

Chromium starts with a new empty profile and nothing that reaches the network by itself (this
machine's network is closed); --no-sandbox only when running as root, where Chromium's
sandbox cannot start.
"""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class ChromiumError(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise ChromiumError("no Chromium on PATH: install it with `scripts/deps.sh web`")


class Chromium:
    """One headless browser with one page; close() ends it and removes its profile."""

    def __init__(self, width=800, height=600):
        self.profile = tempfile.mkdtemp(prefix="walker-chromium-")
        arguments = [
            find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-extensions", "--mute-audio",
            f"--user-data-dir={self.profile}", "--remote-debugging-port=0", f"--window-size={width},{height}",
            "about:blank",
        ]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.log = open(pathlib.Path(self.profile) / "chromium.log", "wb")
        self.process = subprocess.Popen(arguments, stdout=self.log, stderr=subprocess.STDOUT)
        self.next_id = 0
        self.events = []
        try:
            port = self._debugging_port()
            self.socket = self._connect_page(port)
        except Exception:
            self.close()
            raise
        self.command("Page.enable")
        self.command("Runtime.enable")

    def _debugging_port(self):
        active = pathlib.Path(self.profile) / "DevToolsActivePort"
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise ChromiumError(f"Chromium ended at start with status {self.process.returncode}: "
                                    f"{self.log_text()[-2000:]}")
            if active.is_file() and active.read_text().strip():
                return int(active.read_text().split()[0])
            time.sleep(0.1)
        raise ChromiumError("Chromium did not open its DevTools port within 30 s")

    def _connect_page(self, port):
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
            targets = json.loads(answer.read())
        pages = [target for target in targets if target.get("type") == "page"]
        if not pages:
            raise ChromiumError("Chromium has no page to drive")
        return websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)

    def log_text(self):
        self.log.flush()
        return (pathlib.Path(self.profile) / "chromium.log").read_text(errors="replace")

    def command(self, method, **params):
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == sent:
                if "error" in message:
                    raise ChromiumError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True,
                              awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise ChromiumError(f"the page threw: {text}")
        return result["result"].get("value")

    def navigate(self, url):
        self.command("Page.navigate", url=url)

    def wait_for(self, expression, timeout, what):
        """Waits until expression is true on the page; ChromiumError naming what otherwise."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except ChromiumError:
                pass  # the page is still loading
            time.sleep(0.05)
        raise ChromiumError(f"{what} did not happen within {timeout} s")

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", format="png")["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))

    def key(self, kind, key, code, key_code, text=None):
        """A key event as a keyboard sends it; kind is keyDown, keyUp or rawKeyDown."""
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code,
                  "nativeVirtualKeyCode": key_code}
        if text is not None:
            params["text"] = text
        self.command("Input.dispatchKeyEvent", **params)

    def mouse(self, kind, x, y, button="none", click_count=0):
        self.command("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, clickCount=click_count)

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

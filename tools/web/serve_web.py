#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 with the headers of cross-origin isolation.

    serve_web.py FOLDER [--port N] [--no-isolation]

Only files inside FOLDER are served (a path that leaves it, also through a link, is refused
with 404); the listening address is printed as "serving http://127.0.0.1:PORT/walker.html".
With --no-isolation the isolation headers are left out, as on a static host without them,
and the page runs without threads. Port 0 (the default 8026 when not given) picks a free one.
"""

import argparse
import functools
import http.server
import os
import pathlib
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".txt": "text/plain; charset=utf-8",
    }

    def __init__(self, *args, root, isolation, **kwargs):
        self.root = root
        self.isolation = isolation
        super().__init__(*args, directory=str(root), **kwargs)

    def translate_path(self, path):
        translated = pathlib.Path(super().translate_path(path))
        try:
            resolved = translated.resolve()
            resolved.relative_to(self.root)
        except (ValueError, OSError, RuntimeError):
            return str(self.root / ".outside" / "refused")  # no such file: 404
        return str(resolved)

    def list_directory(self, path):
        self.send_error(404, "no listing")
        return None

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("WALKER_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8026)
    parser.add_argument("--no-isolation", action="store_true")
    options = parser.parse_args()
    root = pathlib.Path(options.folder).resolve()
    if not (root / "walker.html").is_file():
        print(f"serve_web: {root} holds no walker.html: run `make web` first", file=sys.stderr)
        return 1
    handler = functools.partial(Handler, root=root, isolation=not options.no_isolation)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        print(f"serve_web: cannot listen on 127.0.0.1:{options.port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"serving http://127.0.0.1:{server.server_address[1]}/walker.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

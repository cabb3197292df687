#!/usr/bin/env python3
"""`make web-serve`: serves build-web/ on 127.0.0.1 with the MIME types the
page needs (application/wasm lets the browser compile while downloading).
Usage: serve.py [DIR] [PORT]; PORT 0 (the default) picks a free one. The
address is printed on the first line."""
import functools
import http.server
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "build-web"
port = int(sys.argv[2]) if len(sys.argv) > 2 else 0


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # A new build must never meet an old copy in the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=root))
print("Serving %s at http://127.0.0.1:%d/" % (root, server.server_address[1]), flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass

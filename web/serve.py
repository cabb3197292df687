#!/usr/bin/env python3
"""`make web-serve`: serves build-web/ on 127.0.0.1 with the MIME types the
page needs (application/wasm lets the browser compile while downloading),
compressed: a file's gzip copy (FILE.gz, written by web/build.sh) is sent
when the browser accepts gzip and the copy is not older than the file.
Usage: serve.py [DIR] [PORT]; PORT 0 (the default) picks a free one. The
address is printed on the first line."""
import email.utils
import functools
import http.server
import os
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
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        # A new build must never meet an old copy in the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        # A copy older than its file (the file edited since) is not used.
        if (not accepts or not os.path.isfile(gz) or not os.path.isfile(path)
                or os.path.getmtime(gz) < os.path.getmtime(path)):
            return super().send_head()
        f = open(gz, "rb")
        st = os.fstat(f.fileno())
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=root))
print("Serving %s at http://127.0.0.1:%d/" % (root, server.server_address[1]), flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass

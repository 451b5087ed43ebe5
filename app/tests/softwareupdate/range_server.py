"""A file server on 127.0.0.1 for the updater's end-to-end test.

Serves the files of a folder with byte ranges ("bytes=N-" and "bytes=N-M").
A path under /break/ names the same file, but the first transfer of each such
file stops after half of its body and the connection is dropped, as a broken
relay would. Prints its port on the first line of standard output, then one
line per request: the path and the Range field (or "-").

usage: range_server.py FOLDER
"""

import http.server
import os
import re
import sys
import threading

FOLDER = sys.argv[1]
BROKEN = set()
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        breaking = path.startswith("/break/")
        name = path[len("/break/"):] if breaking else path.lstrip("/")
        asked = self.headers.get("Range")
        with LOCK:
            print(path, asked or "-", flush=True)
            breaking = breaking and path not in BROKEN
            if breaking:
                BROKEN.add(path)
        file = os.path.join(FOLDER, os.path.basename(name))
        if not os.path.isfile(file):
            self.send_error(404)
            return
        with open(file, "rb") as handle:
            body = handle.read()
        start, end = 0, len(body) - 1
        match = re.fullmatch(r"bytes=(\d+)-(\d*)", asked or "")
        if match:
            start = int(match.group(1))
            if match.group(2):
                end = min(end, int(match.group(2)))
            if start >= len(body):
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(body))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, len(body)))
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(end - start + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.end_headers()
        part = body[start:end + 1]
        if breaking:
            self.wfile.write(part[:len(part) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.wfile.write(part)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()

"""A peer that answers with byte-exact scenarios, for what real servers never send.

Each connection carries one request, whose head is read up to the blank line:
  GET /raw/<name>   the bytes of the file <name> in the scenario folder verbatim
                    (status line and header included), then the connection closes;
                    the query may add:
      delay=MS          wait MS milliseconds before the first byte
      piece=N&pause=MS  send N bytes at a time, MS milliseconds apart
      cut=N             send only the first N bytes, then close (over TLS without close_notify)
      reset=N           send only the first N bytes, then reset the connection
      stall=N           send only the first N bytes, then stay silent until the client closes
                        (over TLS its close_notify goes unanswered too)
  GET /echo         200 with the request's head and body as the body
  GET /relay/<N>/<port>/<path>
                    the request, head unchanged but for its target /<path>, sent to
                    127.0.0.1:<port>; its answer relayed until N bytes (status line and
                    header included) have passed, then the connection closes
  anything else     404
The second port serves the same over TLS. Files added to the scenario folder at
run time are served at once.
"""
import argparse
import os
import socket
import socketserver
import ssl
import struct
import threading
import time
import urllib.parse

HEAD_LIMIT = 65536
BODY_LIMIT = 1 << 20
IO_TIMEOUT = 30     # seconds a silent client may hold a connection
STALL_LIMIT = 600   # a stalled connection is given up after this many seconds


def read_head(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(4096)
        if not chunk or len(data) > HEAD_LIMIT:
            raise ConnectionError("no complete request head")
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return head + b"\r\n\r\n", rest


def read_body(connection, head, rest):
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = min(int(value), BODY_LIMIT)
    while len(rest) < length:
        chunk = connection.recv(65536)
        if not chunk:
            break
        rest += chunk
    return rest[:length]


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        connection = self.request
        connection.settimeout(IO_TIMEOUT)
        try:
            if self.server.tls:
                connection = self.server.tls.wrap_socket(connection, server_side=True)
            self.answer(connection)
        except (OSError, ValueError):
            pass  # the client went away, failed the handshake or sent no request: nothing to answer
        finally:
            connection.close()

    def answer(self, connection):
        head, rest = read_head(connection)
        _, target, _ = head.split(b"\r\n", 1)[0].split(b" ", 2)
        url = urllib.parse.urlsplit(target.decode("latin-1"))
        if url.path == "/echo":
            return self.reply(connection, b"200 OK", head + read_body(connection, head, rest))
        if url.path.startswith("/relay/"):
            return self.relay(connection, head, url)
        name = urllib.parse.unquote(url.path[len("/raw/"):]) if url.path.startswith("/raw/") else ""
        path = os.path.join(self.server.scenarios, name)
        # Only plain files of the folder itself: a name never leads out of it.
        if not name or name != os.path.basename(name) or name.startswith(".") or not os.path.isfile(path):
            return self.reply(connection, b"404 Not Found", b"no such scenario\n")
        try:
            options = {key: int(value) for key, value in urllib.parse.parse_qsl(url.query)}
        except ValueError:
            return self.reply(connection, b"400 Bad Request", b"options take whole numbers\n")
        with open(path, "rb") as scenario:
            self.play(connection, scenario.read(), options)

    def relay(self, connection, head, url):
        try:
            _, _, limit, port, path = url.path.split("/", 4)
            limit, port = int(limit), int(port)
        except ValueError:
            return self.reply(connection, b"400 Bad Request", b"/relay/<bytes>/<port>/<path>\n")
        target = ("/" + path + ("?" + url.query if url.query else "")).encode("latin-1")
        request_line, rest = head.split(b"\r\n", 1)
        method, _, version = request_line.split(b" ", 2)
        # Only a loopback upstream: the relay never leads off this machine.
        with socket.create_connection(("127.0.0.1", port), timeout=IO_TIMEOUT) as upstream:
            upstream.sendall(b"%s %s %s\r\n%s" % (method, target, version, rest))
            passed = 0
            while passed < limit:
                chunk = upstream.recv(min(65536, limit - passed))
                if not chunk:
                    break
                connection.sendall(chunk)
                passed += len(chunk)
        self.finish_cleanly(connection)

    def reply(self, connection, status, body):
        connection.sendall(b"HTTP/1.1 %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s"
                           % (status, len(body), body))
        self.finish_cleanly(connection)

    def play(self, connection, data, options):
        time.sleep(options.get("delay", 0) / 1000)
        ending = next((key for key in ("cut", "reset", "stall") if key in options), None)
        if ending:
            data = data[:options[ending]]
        piece = options.get("piece") or len(data) or 1
        for offset in range(0, len(data), piece):
            if offset:
                time.sleep(options.get("pause", 0) / 1000)
            connection.sendall(data[offset:offset + piece])
        if ending == "reset":
            # Linger with a zero time-out: close() sends RST instead of FIN.
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif ending == "stall":
            # Below the TLS layer, which would answer an alert.
            raw = super(ssl.SSLSocket, connection) if isinstance(connection, ssl.SSLSocket) else connection
            deadline = time.monotonic() + STALL_LIMIT
            while (left := deadline - time.monotonic()) > 0:
                connection.settimeout(left)
                if not raw.recv(65536):
                    break
        elif ending is None:
            self.finish_cleanly(connection)

    @staticmethod
    def finish_cleanly(connection):
        """Ends the response with close_notify over TLS and with FIN over TCP."""
        if isinstance(connection, ssl.SSLSocket):
            connection.settimeout(2)
            connection = connection.unwrap()
        connection.shutdown(socket.SHUT_WR)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, scenarios, tls):
        self.scenarios, self.tls = scenarios, tls
        super().__init__(("127.0.0.1", port), Handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenarios", required=True)
    parser.add_argument("--http-port", type=int, required=True)
    parser.add_argument("--https-port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(args.cert, args.key)
    secure = Server(args.https_port, args.scenarios, tls)
    threading.Thread(target=secure.serve_forever, daemon=True).start()
    Server(args.http_port, args.scenarios, None).serve_forever()


if __name__ == "__main__":
    main()

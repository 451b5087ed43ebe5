"""Every peer of the http_peers fixture answers as the HTTP tests expect.

Reads the description that QM_HTTP_PEERS names. No client library is used
beyond Python's own sockets, ssl and http.client: proxy and SOCKS handshakes
are written out byte by byte.
"""
import base64
import gzip
import http.client
import json
import os
import socket
import ssl
import struct
import unittest
import urllib.parse
import warnings

import content

TIMEOUT = 30                # only a hung peer reaches it
OUTSIDE = "192.0.2.1"       # TEST-NET-1: never reached, the proxies must refuse it

with open(os.environ["QM_HTTP_PEERS"]) as description:
    PEERS = json.load(description)


def port(peer, listener):
    return PEERS["peers"][peer]["ports"][listener]


def static_file(name):
    with open(os.path.join(PEERS["static_dir"], name), "rb") as data:
        return data.read()


def connect(peer, listener):
    return socket.create_connection(("127.0.0.1", port(peer, listener)), timeout=TIMEOUT)


def tls_context(**versions):
    context = ssl.create_default_context(cafile=PEERS["ca_file"])
    for name, version in versions.items():
        setattr(context, name, version)
    return context


def secure(sock, name="localhost", context=None):
    return (context or tls_context()).wrap_socket(sock, server_hostname=name)


def request(sock, target, *fields, method="GET", version="HTTP/1.1", host="localhost"):
    """Sends one request and returns the parsed response, chunked bodies decoded."""
    head = [f"{method} {target} {version}", f"Host: {host}", "Connection: close", *fields]
    sock.sendall(("\r\n".join(head) + "\r\n\r\n").encode())
    response = http.client.HTTPResponse(sock, method=method)
    response.begin()
    return response


def read_all(sock):
    data = b""
    while chunk := sock.recv(65536):
        data += chunk
    return data


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def basic(user, password):
    return "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


def assert_hello(test, sock):
    response = request(sock, "/hello.txt")
    test.assertEqual(response.status, 200)
    test.assertEqual(response.read(), content.HELLO)


class Nginx(unittest.TestCase):
    def test_get(self):
        with connect("nginx", "http") as sock:
            assert_hello(self, sock)

    def test_range(self):
        with connect("nginx", "http") as sock:
            response = request(sock, "/pattern/1048576.bin", "Range: bytes=1000-1999")
            self.assertEqual(response.status, 206)
            self.assertEqual(response.getheader("Content-Range"), "bytes 1000-1999/1048576")
            self.assertEqual(response.read(), content.pattern(1000, 1000))

    def test_gzip_only_when_asked(self):
        for fields, coding in (((), None), (("Accept-Encoding: gzip",), "gzip")):
            with self.subTest(coding=coding), connect("nginx", "http") as sock:
                response = request(sock, "/text/lines.txt", *fields)
                self.assertEqual(response.getheader("Content-Encoding"), coding)
                body = response.read()
                self.assertEqual(gzip.decompress(body) if coding else body, static_file("text/lines.txt"))

    def test_chunked(self):
        with connect("nginx", "http") as sock:
            response = request(sock, "/chunked/pattern/32769.bin")
            self.assertEqual(response.getheader("Transfer-Encoding"), "chunked")
            self.assertEqual(response.read(), content.pattern(0, 32769))

    def test_redirect_chain_ends_at_the_file(self):
        target, hops = "/redirect/chain/5", 0
        while target != "/hello.txt" and hops < 10:
            with connect("nginx", "http") as sock:
                response = request(sock, target)
                self.assertEqual(response.status, 302)
                target = urllib.parse.urlsplit(response.getheader("Location")).path
                hops += 1
        self.assertEqual(hops, 5)

    def test_status_codes(self):
        for target, status in (("/status/503", 503), ("/status/204", 204), ("/no/such/file", 404)):
            with self.subTest(target=target), connect("nginx", "http") as sock:
                self.assertEqual(request(sock, target).status, status)

    def test_https_serves_both_names(self):
        for name in (PEERS["names"]["default"], PEERS["names"]["alternate"]):
            with self.subTest(name=name), secure(connect("nginx", "https"), name) as sock:
                self.assertIn(("DNS", name), sock.getpeercert()["subjectAltName"])
                self.assertEqual(request(sock, "/host", host=name).read(), name.encode() + b"\n")

    def test_bad_certificates_are_refused(self):
        for listener, reason in (("https_mismatch", "Hostname mismatch"), ("https_expired", "expired"),
                                 ("https_untrusted", "self-signed")):
            with self.subTest(listener=listener), connect("nginx", listener) as sock:
                with self.assertRaises(ssl.SSLCertVerificationError) as refusal:
                    secure(sock)
                self.assertIn(reason, refusal.exception.verify_message)

    def test_ssl_cert_file_reaches_openssl_defaults(self):
        self.assertEqual(os.environ.get("SSL_CERT_FILE"), PEERS["ca_file"])
        with ssl.create_default_context().wrap_socket(connect("nginx", "https"), server_hostname="localhost") as sock:
            assert_hello(self, sock)


class OtherServers(unittest.TestCase):
    def test_python_http_server_ignores_range(self):
        with connect("http_server", "http") as sock:
            response = request(sock, "/hello.txt", "Range: bytes=0-3")
            self.assertEqual(response.status, 200)
            self.assertEqual(response.read(), content.HELLO)

    def test_s_server_protocols(self):
        tls1_2 = tls_context(minimum_version=ssl.TLSVersion.TLSv1_2, maximum_version=ssl.TLSVersion.TLSv1_2)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)  # TLS 1.1 is the point here
            tls1_1 = tls_context(minimum_version=ssl.TLSVersion.TLSv1_1, maximum_version=ssl.TLSVersion.TLSv1_1)
        tls1_1.set_ciphers("DEFAULT:@SECLEVEL=0")
        for peer, context, protocol in (("s_server_tls1_2", tls1_2, "TLSv1.2"),
                                        ("s_server_tls1_3", tls_context(), "TLSv1.3"),
                                        ("s_server_tls1_1", tls1_1, "TLSv1.1")):
            with self.subTest(peer=peer), secure(connect(peer, "https"), context=context) as sock:
                self.assertEqual(sock.version(), protocol)
                response = request(sock, "/hello.txt", version="HTTP/1.0")
                self.assertEqual((response.status, response.read()), (200, content.HELLO))
        for peer in ("s_server_tls1_3", "s_server_tls1_1"):
            with self.subTest(peer=peer, client="TLS 1.2 only"), connect(peer, "https") as sock:
                with self.assertRaises(ssl.SSLError):
                    secure(sock, context=tls1_2)


class Scripted(unittest.TestCase):
    def raw(self, listener, query=""):
        sock = connect("scripted", listener)
        if listener == "https":
            sock = secure(sock)
        sock.sendall(f"GET /raw/hello.http{query} HTTP/1.1\r\nHost: localhost\r\n\r\n".encode())
        return sock

    def test_verbatim_bytes(self):
        with open(os.path.join(PEERS["scenario_dir"], "hello.http"), "rb") as scenario:
            expected = scenario.read()
        for listener in ("http", "https"):
            with self.subTest(listener=listener), self.raw(listener) as sock:
                self.assertEqual(read_all(sock), expected)

    def test_endings(self):
        with self.raw("http", "?cut=20") as sock:
            self.assertEqual(len(read_all(sock)), 20)
        with self.raw("http", "?reset=20") as sock:
            with self.assertRaises(ConnectionResetError):
                read_all(sock)
        with self.raw("http", "?stall=20") as sock:
            self.assertEqual(len(read_exactly(sock, 20)), 20)
            sock.setblocking(False)
            with self.assertRaises(BlockingIOError):  # open and silent, not closed
                sock.recv(1)

    def test_echo(self):
        sent = b"POST /echo HTTP/1.1\r\nHost: localhost\r\nX-Probe: 1\r\nContent-Length: 4\r\n\r\nbody"
        with connect("scripted", "http") as sock:
            sock.sendall(sent)
            response = http.client.HTTPResponse(sock)
            response.begin()
            self.assertEqual(response.read(), sent)


class HttpProxies(unittest.TestCase):
    def test_tinyproxy_wants_credentials(self):
        user, password = PEERS["peers"]["tinyproxy"]["user"], PEERS["peers"]["tinyproxy"]["password"]
        target = f"http://127.0.0.1:{port('nginx', 'http')}/hello.txt"
        # tinyproxy answers a wrong password with 401, not 407.
        for fields, status in (((), 407), ((f"Proxy-Authorization: {basic(user, 'wrong')}",), 401),
                               ((f"Proxy-Authorization: {basic(user, password)}",), 200)):
            with self.subTest(fields=fields), connect("tinyproxy", "proxy") as sock:
                response = request(sock, target, *fields)
                self.assertEqual(response.status, status)
                if status == 200:
                    self.assertEqual(response.read(), content.HELLO)
        with connect("tinyproxy", "proxy") as sock:
            response = request(sock, f"http://{OUTSIDE}/", f"Proxy-Authorization: {basic(user, password)}")
            self.assertEqual(response.status, 403)

    def test_squid_tunnel(self):
        with connect("squid", "proxy") as sock:
            target = f"127.0.0.1:{port('nginx', 'https')}"
            response = request(sock, target, method="CONNECT")
            self.assertEqual(response.status, 200)
            with secure(sock) as tunnel:
                assert_hello(self, tunnel)
        with connect("squid", "proxy") as sock:
            self.assertEqual(request(sock, f"{OUTSIDE}:443", method="CONNECT").status, 403)

    def test_squid_forwards(self):
        with connect("squid", "proxy") as sock:
            response = request(sock, f"http://127.0.0.1:{port('nginx', 'http')}/hello.txt")
            self.assertEqual((response.status, response.read()), (200, content.HELLO))


def socks5_connect(sock, host, target_port):
    """Sends a SOCKS5 connect request for a domain name or an IPv4 address; returns the reply code."""
    try:
        address = b"\x01" + socket.inet_aton(host)
    except OSError:
        address = b"\x03" + bytes([len(host)]) + host.encode()
    sock.sendall(b"\x05\x01\x00" + address + struct.pack(">H", target_port))
    reply = read_exactly(sock, 4)
    read_exactly(sock, {1: 4, 4: 16}.get(reply[3], 0) + 2)  # bound address and port
    return reply[1]


class SocksProxies(unittest.TestCase):
    def test_dante_socks4(self):
        for host, reply in (("127.0.0.1", 0x5A), (OUTSIDE, 0x5B)):
            with self.subTest(host=host), connect("dante", "socks") as sock:
                sock.sendall(b"\x04\x01" + struct.pack(">H", port("nginx", "http")) + socket.inet_aton(host)
                             + b"qmtest\x00")
                self.assertEqual(read_exactly(sock, 8)[:2], bytes([0, reply]))
                if reply == 0x5A:
                    assert_hello(self, sock)

    def test_dante_socks5(self):
        for host, reply in (("localhost", 0), ("127.0.0.1", 0), (OUTSIDE, 2)):
            with self.subTest(host=host), connect("dante", "socks") as sock:
                sock.sendall(b"\x05\x01\x00")
                self.assertEqual(read_exactly(sock, 2), b"\x05\x00")
                self.assertEqual(socks5_connect(sock, host, port("nginx", "http")), reply)
                if reply == 0:
                    assert_hello(self, sock)

    def test_microsocks_login(self):
        for password, accepted in ((PEERS["peers"]["microsocks"]["password"], True), ("wrong", False)):
            with self.subTest(password=password), connect("microsocks", "socks") as sock:
                self.assertEqual(microsocks_login(sock, password) == 0, accepted)
                if accepted:
                    self.assertEqual(socks5_connect(sock, "127.0.0.1", port("nginx", "http")), 0)
                    assert_hello(self, sock)

    def test_microsocks_reaches_only_loopback(self):
        with connect("microsocks", "socks") as sock:
            self.assertEqual(microsocks_login(sock, PEERS["peers"]["microsocks"]["password"]), 0)
            self.assertNotEqual(socks5_connect(sock, OUTSIDE, 80), 0)


def microsocks_login(sock, password):
    """Offers only the user/password method and logs in; returns the login status (0 = accepted)."""
    sock.sendall(b"\x05\x01\x02")
    assert read_exactly(sock, 2) == b"\x05\x02", "microsocks did not choose user/password"
    user, secret = PEERS["peers"]["microsocks"]["user"].encode(), password.encode()
    sock.sendall(b"\x01" + bytes([len(user)]) + user + bytes([len(secret)]) + secret)
    return read_exactly(sock, 2)[1]


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""A small HTTP server on 127.0.0.1 for the league list download tests.

usage: list_server.py ROOT PORTFILE [CERT KEY]

With CERT and KEY it speaks HTTPS with that certificate.

Serves the files under ROOT. The first path segment may pick a behaviour:
  /slow/...        waits 3 seconds, then serves the file
  /big/...         a 200 answer with a 2 MB body and its Content-Length
  /bigstream/...   a 200 answer streaming 2 MB without Content-Length
  /html/...        a 200 answer with an HTML maintenance page
  /redirect/...    302 to the same path without "/redirect"
  /nojcg/...       404 for jcg-list.txt, the other files as usual
  /short/...       the file's Content-Length, half the file, then the connection closes
  /chunkcut/...    chunked, half the file in one chunk, then the connection is reset
  /stall/...       the file's Content-Length, half the file, 20 seconds of nothing, the rest
  /fewpref/...     jcc-list.txt cut after its 30th line (too few prefectures), the other files as usual
  /hops/N/...      N redirects in a row, then the file
  /redirect-http/... 302 to the same path on http://192.0.2.1 (not this machine)
Writes the port it listens on to PORTFILE and stops when its standard input closes.
"""
import http.server
import os
import socket
import struct
import sys
import threading
import time

ROOT = sys.argv[1]
PORTFILE = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_bytes(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_file(self, path):
        full = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        if not full.startswith(os.path.normpath(ROOT)) or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def serve_file(self, path):
        body = self.read_file(path)
        if body is None:
            self.send_bytes(404, b"not found")
        else:
            self.send_bytes(200, body, [("Content-Type", "text/plain")])

    def serve_cut(self, path, how):
        body = self.read_file(path)
        if body is None:
            self.send_bytes(404, b"not found")
            return
        half = len(body) // 2
        self.send_response(200)
        if how == "chunkcut":
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            if how == "chunkcut":
                self.wfile.write(b"%x\r\n" % half + body[:half] + b"\r\n")
                self.wfile.flush()
                # After a moment the connection is reset, as a failing server or proxy does.
                time.sleep(0.3)
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            else:
                self.wfile.write(body[:half])
            self.wfile.flush()
            if how == "stall":
                time.sleep(20)
                self.wfile.write(body[half:])
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def do_GET(self):
        parts = self.path.split("/", 2)
        mode = parts[1] if len(parts) > 1 else ""
        rest = "/" + parts[2] if len(parts) > 2 else "/"
        if mode == "slow":
            time.sleep(3)
            self.serve_file(rest)
        elif mode == "big":
            self.send_bytes(200, b"x" * (2 << 20))
        elif mode == "bigstream":
            self.protocol_version = "HTTP/1.0"
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                for _ in range(32):
                    self.wfile.write(b"y" * 65536)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif mode == "html":
            self.send_bytes(200, b"<html><body>maintenance</body></html>", [("Content-Type", "text/html")])
        elif mode == "redirect":
            host = self.headers.get("Host")
            self.send_bytes(302, b"", [("Location", "http://%s%s" % (host, rest))])
        elif mode in ("short", "chunkcut", "stall"):
            self.serve_cut(rest, mode)
        elif mode == "fewpref" and rest.endswith("jcc-list.txt"):
            body = self.read_file(rest)
            self.send_bytes(200, b"".join(body.splitlines(True)[:30]))
        elif mode == "fewpref":
            self.serve_file(rest)
        elif mode == "hops":
            n, _, tail = rest.lstrip("/").partition("/")
            if int(n) > 0:
                self.send_bytes(302, b"", [("Location", "/hops/%d/%s" % (int(n) - 1, tail))])
            else:
                self.serve_file("/" + tail)
        elif mode == "redirect-http":
            self.send_bytes(302, b"", [("Location", "http://192.0.2.1%s" % rest)])
        elif mode == "nojcg":
            if rest.endswith("jcg-list.txt"):
                self.send_bytes(404, b"not found")
            else:
                self.serve_file(rest)
        else:
            self.serve_file(self.path)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hung up on purpose (time limit, size cap)


server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) > 4:
    import ssl
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
tmp = PORTFILE + ".tmp"
with open(tmp, "w") as f:
    f.write(str(server.server_address[1]))
os.replace(tmp, PORTFILE)
sys.stdin.read()  # until the test closes the pipe
server.shutdown()

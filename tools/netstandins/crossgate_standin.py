#!/usr/bin/env python3
"""A stand-in for the NAT-traversal service, for local tests only.

It speaks the client's requests and answer keys: GET /getPeerAddress
(myIP, myPort, the sessionID cookie) answers "probe" with one block that
sends the client's probes from its game port to this stand-in's UDP port,
until both clients of a session have been seen through their probes; then
"success" with the other client's address as the probes showed it (a
router's outside address behind address translation). POST
/connectionStatus is recorded. GET /state lists what it learned, as JSON.

    crossgate_standin.py [--host 127.0.0.1] [--port 0] [--udp-port 0]

prints "LISTEN http=PORT udp=PORT" once it serves.
"""
import argparse
import http.server
import json
import socket
import sys
import threading
import time
import urllib.parse

lock = threading.Lock()
sessions = {}  # session -> {tag: {"seen": (ip, port) or None, "asked": (ip, myPort)}}
reports = []
probes = []


def tag_of(session, ip, port):
    return "%s@%s:%d" % (session[:24], ip, port)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, text, code=200):
        body = text.encode()
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        self.wfile.write(body)

    def session(self):
        cookie = self.headers.get("Cookie", "")
        for part in cookie.split(";"):
            k, _, v = part.strip().partition("=")
            if k == "sessionID":
                return v
        return ""

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        if url.path == "/state":
            with lock:
                state = {"sessions": {s: {t: c for t, c in v.items()} for s, v in sessions.items()},
                         "reports": reports, "probes": probes}
            return self.answer(json.dumps(state))
        if url.path != "/getPeerAddress":
            return self.answer("status=failure\r\n", 404)
        q = urllib.parse.parse_qs(url.query)
        session = self.session()
        try:
            port = int(q.get("myPort", ["0"])[0])
        except ValueError:
            port = 0
        if not session or port <= 0:
            return self.answer("status=failure\r\n")
        ip = self.client_address[0]
        tag = tag_of(session, ip, port)
        for _ in range(40):
            with lock:
                clients = sessions.setdefault(session, {})
                me = clients.setdefault(tag, {"seen": None, "asked": [ip, port]})
                others = [c for t, c in clients.items() if t != tag and c["seen"]]
                seen = me["seen"]
            if seen and others:
                peer = others[0]["seen"]
                return self.answer("status=success\r\npeerIP=%s\r\npeerPort=%d\r\n" % (peer[0], peer[1]))
            if not seen:
                break
            time.sleep(0.05)  # the peer's probes are still on their way
        self.answer("status=probe\r\ntargetIP-1=%s\r\ntargetPort-1=%d\r\ntag-1=%s\r\nsendCount-1=3\r\n"
                    "sourcePort-1=%d\r\n" % (self.server.udp_host, self.server.udp_port, tag, port))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode(errors="replace")
        if self.path != "/connectionStatus":
            return self.answer("status=failure\r\n", 404)
        with lock:
            reports.append({"session": self.session(), "body": body, "from": self.client_address[0]})
        self.answer("status=ok\r\n")


def udp_loop(sock):
    while True:
        data, source = sock.recvfrom(2048)
        text = data.split(b"\0")[0].decode(errors="replace")
        fields = dict(line.split("=", 1) for line in text.split("\r\n") if "=" in line)
        tag = fields.get("tag", "")
        with lock:
            probes.append({"from": list(source), "fields": fields})
            for clients in sessions.values():
                if tag in clients:
                    clients[tag]["seen"] = list(source)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--udp-port", type=int, default=0)
    a = p.parse_args()
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((a.host, a.udp_port))
    server = http.server.ThreadingHTTPServer((a.host, a.port), Handler)
    server.daemon_threads = True
    server.udp_host = a.host
    server.udp_port = udp.getsockname()[1]
    threading.Thread(target=udp_loop, args=(udp,), daemon=True).start()
    print("LISTEN http=%d udp=%d" % (server.server_address[1], server.udp_port), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

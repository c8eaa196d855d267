#!/usr/bin/env python3
"""A stand-in for the match relay, for local tests only.

The negotiation server (TCP) reads 16-byte requests (little-endian pair
id, USN, CSN and check value h = h * 33 + byte over the first 12 bytes)
and answers 8 bytes: result 1 and the UDP port of the pair's relay, or
result 0 and port 0 for a wrong check value. Both users of one pair id get
the same UDP port. The UDP relay of a pair takes the first two source
addresses it hears from as the pair and forwards every datagram of one to
the other; datagrams from anyone else are dropped.

    relay_standin.py [--host 127.0.0.1] [--port 0]
                     [--reply W0,W1] [--silent] [--short] [--no-forward]
                     [--impair PROGRAM LOSS,DELAY_MS,JITTER_MS,REORDER,DUPLICATE,SEED]

--reply answers those two words to every request, --silent accepts and
never answers, --short answers 4 bytes and closes, --no-forward pairs but
never forwards. Prints "LISTEN tcp=PORT" once it serves, then one line per
request ("REQUEST pair=... usn=... csn=... check=... valid=0|1 port=...")
and per pair ("PAIRED pair=... a=ip:port b=ip:port").

--impair puts a front of the UDP impairment relay (PROGRAM is
peerwire-impair) in front of every pair's relay and hands out the front's
port instead ("FRONT pair=... front=PORT relay=PORT"): both users' datagrams
reach the relay from the front's outbound sockets, so the pair is the two
of them, and both directions are impaired. On SIGTERM or SIGINT the fronts
stop and their counters are printed.
"""
import argparse
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

lock = threading.Lock()
relays = {}  # pair id -> UDP port handed out
fronts = []  # the impairment fronts' processes


def say(text):
    with lock:
        print(text, flush=True)


def check_value(data):
    h = 0
    for b in data[:12]:
        h = (h * 33 + b) & 0xFFFFFFFF
    return h


def relay_loop(pair, sock, forward):
    ends = []
    while True:
        try:
            data, source = sock.recvfrom(2048)
        except OSError:
            return
        if source not in ends:
            if len(ends) >= 2:
                continue
            ends.append(source)
            if len(ends) == 2:
                say("PAIRED pair=%08x a=%s:%d b=%s:%d" % (pair, ends[0][0], ends[0][1], ends[1][0], ends[1][1]))
        if forward and len(ends) == 2:
            other = ends[1] if source == ends[0] else ends[0]
            sock.sendto(data, other)


def start_front(pair, host, port, impair):
    program, settings = impair
    front = subprocess.Popen([program, host, "%s:%d" % (host, port)] + settings.split(","),
                             stdout=subprocess.PIPE, text=True)
    line = front.stdout.readline().strip()
    if not line.isdigit():
        front.kill()
        raise RuntimeError("the impairment front gave no port")
    fronts.append(front)
    print("FRONT pair=%08x front=%s relay=%d" % (pair, line, port), flush=True)
    return int(line)


def relay_port(pair, host, forward, impair):
    with lock:
        port = relays.get(pair)
        if port is None:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind((host, 0))
            port = sock.getsockname()[1]
            threading.Thread(target=relay_loop, args=(pair, sock, forward), daemon=True).start()
            if impair:
                port = start_front(pair, host, port, impair)
            relays[pair] = port
        return port


def stop(*_):
    # The fronts stop and say what they did; then out at once, without the
    # interpreter's shutdown (threads may still wait in their sockets).
    for front in fronts:
        front.terminate()
    for front in fronts:
        out, _ = front.communicate()
        sys.stdout.write(out)
    sys.stdout.flush()
    os._exit(0)


def serve(conn, args):
    with conn:
        data = b""
        while len(data) < 16:
            ready, _, _ = select.select([conn], [], [], 30)
            if not ready:
                return
            chunk = conn.recv(16 - len(data))
            if not chunk:
                return
            data += chunk
        pair, usn, csn, check = struct.unpack("<IIII", data)
        valid = check == check_value(data)
        if args.silent:
            say("REQUEST pair=%08x usn=%u csn=%u check=%08x valid=%d port=-" % (pair, usn, csn, check, valid))
            # Silent for a minute, the connection open: what else comes is
            # read and dropped (a longer request, an HTTP one, must not
            # read as the end) until the client closes it.
            end = time.monotonic() + 60
            while time.monotonic() < end:
                ready, _, _ = select.select([conn], [], [], max(0.0, end - time.monotonic()))
                if ready and not conn.recv(4096):
                    return
            return
        if args.reply:
            w0, w1 = args.reply
        elif valid:
            w0, w1 = 1, relay_port(pair, args.host, not args.no_forward, args.impair)
        else:
            w0, w1 = 0, 0
        say("REQUEST pair=%08x usn=%u csn=%u check=%08x valid=%d port=%d" % (pair, usn, csn, check, valid, w1))
        answer = struct.pack("<II", w0 & 0xFFFFFFFF, w1 & 0xFFFFFFFF)
        conn.sendall(answer[:4] if args.short else answer)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--reply", type=lambda t: tuple(int(v) for v in t.split(",")), default=None)
    p.add_argument("--silent", action="store_true")
    p.add_argument("--short", action="store_true")
    p.add_argument("--no-forward", action="store_true")
    p.add_argument("--impair", nargs=2, metavar=("PROGRAM", "SETTINGS"), default=None)
    args = p.parse_args()
    if args.impair:
        signal.signal(signal.SIGTERM, stop)
        signal.signal(signal.SIGINT, stop)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.host, args.port))
    server.listen(16)
    say("LISTEN tcp=%d" % server.getsockname()[1])
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, args), daemon=True).start()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)

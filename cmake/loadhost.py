#!/usr/bin/env python3
"""Python's ctypes as a host of the three libraries, and the build's shared
libraries checked for what keeps a library from loading into a process that
started without it.

    loadhost.py BUILD_DIR WORK_DIR

Each of Orba_z.so, jxmovie.so and peerwire.so is loaded from the build
folder, one export looked up and called, and the library unloaded: on the
main thread, then on a thread that was running before the first load. Every
shared library the build made must carry no STATIC_TLS flag and no
initial-exec thread-local relocation (glibc keeps only a few hundred bytes
for those of libraries loaded after start-up, and refuses the load beyond
them), and a thread-local block of at most kMaxTlsBytes. The movie library
and the peer connector define no dynamic symbol beyond their exports.
"""
import ctypes
import os
import re
import subprocess
import sys
import threading

import _ctypes

# Every thread of a host carries each library's block, made on the thread's
# first use; what needs more keeps a pointer there and the rest on the heap.
kMaxTlsBytes = 2048

kDakInterfaceVersion = 7  # engine/interface/dakinterface.h


class RelayConfig(ctypes.Structure):
    _fields_ = [("address", ctypes.c_uint32), ("port", ctypes.c_int)]


def load(build, name):
    return ctypes.CDLL(os.path.join(build, name), mode=os.RTLD_NOW | os.RTLD_LOCAL)


def unload(lib):
    _ctypes.dlclose(lib._handle)


def engine(build, work, tag):
    lib = load(build, "Orba_z.so")
    try:
        get = lib.GetDakFactory
        get.restype = ctypes.c_void_p
        get.argtypes = [ctypes.c_int]
        if not get(kDakInterfaceVersion):
            return "GetDakFactory gave no factory"
    finally:
        unload(lib)
    return None


def movie(build, work, tag):
    lib = load(build, "jxmovie.so")
    path = os.path.join(work, "loadhost-py-%s.avi" % tag)
    try:
        lib.Initialize.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int,
                                   ctypes.c_float, ctypes.c_float, ctypes.c_int]
        lib.AddFrameData.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int]
        w, h = 64, 48
        if lib.Initialize(w, h, path.encode(), 400, 30.0, 0.75, 18) != 0:
            return "Initialize failed"
        for f in range(3):
            pixels = (ctypes.c_uint32 * (w * h))(
                *[0xFF000000 | ((x * 4 + f * 16) & 0xFF) << 16 | (y * 5) << 8 for y in range(h) for x in range(w)])
            if lib.AddFrameData(pixels, w, h, w) != 0:
                return "AddFrameData failed at frame %d" % f
        if lib.Shutdown() != 0:
            return "Shutdown reported a failed recording"
        with open(path, "rb") as f:
            head = f.read(12)
        if head[:4] != b"RIFF" or head[8:12] != b"AVI ":
            return "%s is no AVI file" % path
    finally:
        if os.path.exists(path):
            os.remove(path)
        unload(lib)
    return None


def peer(build, work, tag):
    lib = load(build, "peerwire.so")
    try:
        create = getattr(lib, "_ZN13SSRelayServer6CreateEPPvNS_21SSRELAY_SERVER_CONFIGE")
        create.argtypes = [ctypes.POINTER(ctypes.c_void_p), RelayConfig]
        destroy = getattr(lib, "_ZN13SSRelayServer7DestroyEPv")
        destroy.argtypes = [ctypes.c_void_p]
        relay = ctypes.c_void_p()
        if create(ctypes.byref(relay), RelayConfig(0x7F000001, 0)) != 1 or not relay:
            return "the relay server did not start"
        if destroy(relay) != 1:
            return "the relay server did not stop"
    finally:
        unload(lib)
    return None


def round_(build, work, tag):
    faults = []
    for step in (engine, movie, peer):
        try:
            fault = step(build, work, tag)
        except OSError as e:  # the load itself
            fault = str(e)
        if fault:
            faults.append("%s (%s thread): %s" % (step.__name__, tag, fault))
    return faults


def shared_libraries(build):
    for top, dirs, files in os.walk(build):
        # The walks' program folders (tools/testserver/walks/walklib.sh) hold links
        # to the build's own libraries and come and go while this runs.
        dirs[:] = [d for d in dirs if d != "CMakeFiles" and not re.match(r"ob2(walk|regional)-run\.", d)]
        for name in files:
            path = os.path.join(top, name)
            if re.search(r"\.so(\.\d+)*$", name) and not os.path.islink(path):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        yield path


def readelf(option, path):
    return subprocess.run(["readelf", option, path], check=True, capture_output=True, text=True).stdout


def tls_faults(path):
    faults = []
    if re.search(r"\(FLAGS\).*\bSTATIC_TLS\b", readelf("-dW", path)):
        faults.append("carries the STATIC_TLS flag")
    initial = re.findall(r"\bR_X86_64_(?:TPOFF64|TPOFF32|GOTTPOFF)\b.*", readelf("-rW", path))
    if initial:
        faults.append("has %d initial-exec thread-local relocations, as %s" % (len(initial), initial[0]))
    for line in readelf("-lW", path).splitlines():
        fields = line.split()
        if fields and fields[0] == "TLS" and int(fields[5], 16) > kMaxTlsBytes:
            faults.append("has a thread-local block of %d bytes (at most %d)" % (int(fields[5], 16), kMaxTlsBytes))
    return faults


# What a library's dynamic symbol table may define, by demangled name; the
# linker's own _edata, _end and __bss_start aside.
kExports = {
    "jxmovie.so": r"(Initialize|AddFrameData|AddAudioSamples|Shutdown)",
    "peerwire.so": r"(PeerWire|SSHolepunching|SSRelayServer)::.*",
}


def export_faults(path, allowed):
    out = subprocess.run(["nm", "-D", "--defined-only", "--demangle", path], check=True, capture_output=True,
                         text=True).stdout
    names = [line.split(None, 2)[2] for line in out.splitlines() if len(line.split(None, 2)) == 3]
    extra = [n for n in names if n not in ("_edata", "_end", "__bss_start") and not re.fullmatch(allowed, n)]
    if not extra:
        return []
    return ["defines %d symbols beyond its exports, as %s" % (len(extra), extra[0])]


def main():
    if len(sys.argv) != 3:
        print("usage: loadhost.py BUILD_DIR WORK_DIR", file=sys.stderr)
        return 2
    build, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    faults = []
    libraries = list(shared_libraries(build))
    for name in ("Orba_z.so", "jxmovie.so", "peerwire.so"):
        if os.path.join(build, name) not in libraries:
            faults.append("%s: not in the build folder" % name)
    for path in libraries:
        faults += ["%s %s" % (os.path.relpath(path, build), f) for f in tls_faults(path)]
    for name, allowed in kExports.items():
        path = os.path.join(build, name)
        if os.path.exists(path):
            faults += ["%s %s" % (name, f) for f in export_faults(path, allowed)]

    go = threading.Event()
    early = []
    thread = threading.Thread(target=lambda: (go.wait(), early.extend(round_(build, work, "early"))))
    thread.start()
    faults += round_(build, work, "main")
    go.set()
    thread.join()
    faults += early

    for f in faults:
        print("loadhost.py: " + f, file=sys.stderr)
    if faults:
        return 1
    print("loadhost.py: %d shared libraries checked; the three loaded, answered and unloaded on both threads"
          % len(libraries))
    return 0


if __name__ == "__main__":
    sys.exit(main())

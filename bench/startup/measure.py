#!/usr/bin/env python3
"""Measures the program's start on an X server that nothing else uses.

For each run it starts the program and notes, from X's own map
notifications on the root window and the DAMAGE extension (no polling):
  - launch until the splash window is mapped, and until the X server has
    the splash's first picture: the first damage of the window after its
    mapping (Qt creates its windows without a background, so the server
    paints nothing into them by itself: the first damage is the program's
    own pixels);
  - a key on the splash (sent through XTEST) until the study window, the one
    titled "Tarnwick Wordloft 0.7.1 Alpha", is mapped (its load has put the
    first word of word list 1 into it by then), and until the X server has
    drawn the program's first picture of it, with that word: the first
    damage of the window after its mapping (DAMAGE extension, watched on
    every top-level window from its creation on);
  - the resident memory two seconds later (VmRSS of /proc/PID/status), of
    the program and of its speech helper, with its parts: anonymous memory
    (heap, stacks, decoded pictures), pages of mapped files (libraries,
    fonts; shared with every other process that maps them) and shared
    memory (the windows' pictures handed to the X server), and the
    proportional share (Pss) that counts shared pages once over all the
    processes that map them.
In the same runs it starts a minimal Qt window, for the launch figures to be
compared with: until it is mapped and until its first picture; and, for the
memory, samples it and a reference window (the study window's widget kinds
and a JPEG picture, in the platform's font) two seconds after their first
pictures, as the program is sampled: what the program holds beyond the
reference window is its own, what the reference holds beyond the minimal
window is the cost of those widgets in Qt.

Standard library only: Xlib, XTEST and Xdamage are reached through ctypes.

Usage: measure.py --program PATH --minimal PATH [--reference PATH --picture JPEG]
                  [--runs N]
(DISPLAY must name the X server to use.)
"""

import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

STUDY_TITLE = b"Tarnwick Wordloft 0.7.1 Alpha"
CREATE_NOTIFY = 16
MAP_NOTIFY = 19
DAMAGE_REPORT_NON_EMPTY = 3
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
xdamage = ctypes.cdll.LoadLibrary("libXdamage.so.1")
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Screen:
    def __init__(self):
        self.dpy = x11.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("measure.py: cannot open the display " + os.environ.get("DISPLAY", "(unset)"))
        self.root = x11.XDefaultRootWindow(self.dpy)
        x11.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x11.XSync(self.dpy, 0)
        self.fd = x11.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)  # sizeof(XEvent)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not xdamage.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            sys.exit("measure.py: the X server has no DAMAGE extension")
        self.damage_notify = event_base.value
        self.mapped = {}    # window -> time it was mapped
        self.damaged = {}   # window -> time of its first damage after mapping
        self.names = {}

    def _handle(self):
        """Reads one event; notes mappings and first damages."""
        x11.XNextEvent(self.dpy, self.event)
        now = time.monotonic()
        raw = self.event.raw
        kind = int.from_bytes(raw[0:4], "little")
        if kind == CREATE_NOTIFY:
            window = int.from_bytes(raw[40:48], "little")
            # From its creation on, so that no drawing before the mapping
            # notification reaches us unseen.
            xdamage.XDamageCreate(self.dpy, window, DAMAGE_REPORT_NON_EMPTY)
        elif kind == MAP_NOTIFY:
            window = int.from_bytes(raw[40:48], "little")
            override_redirect = int.from_bytes(raw[48:52], "little")
            if not override_redirect:
                self.mapped[window] = now
                self.names[window] = self.name(window)
        elif kind == self.damage_notify:
            window = int.from_bytes(raw[32:40], "little")
            if window in self.mapped and window not in self.damaged:
                self.damaged[window] = now

    def drain(self):
        while x11.XPending(self.dpy):
            self._handle()
        self.mapped.clear()
        self.damaged.clear()
        self.names.clear()

    def name(self, window):
        out = ctypes.c_void_p()
        if not x11.XFetchName(self.dpy, window, ctypes.byref(out)) or not out.value:
            return b""
        text = ctypes.string_at(out.value)
        x11.XFree(out)
        return text

    def _wait(self, found, timeout):
        deadline = time.monotonic() + timeout
        while True:
            while x11.XPending(self.dpy):
                self._handle()
                result = found()
                if result is not None:
                    return result
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self.fd], [], [], remaining)

    def wait_for_map(self, wanted, timeout):
        """Time (monotonic) at which a top-level window for which wanted(name)
        holds was mapped, or None after `timeout` seconds."""
        def found():
            for window, at in self.mapped.items():
                if wanted(self.names[window]):
                    return at
            return None
        return self._wait(found, timeout)

    def wait_for_paint(self, wanted, timeout):
        """Time at which a mapped top-level window for which wanted(name)
        holds was first drawn into, or None after `timeout` seconds."""
        def found():
            for window, at in self.damaged.items():
                if wanted(self.names.get(window, b"")):
                    return at
            return None
        return self._wait(found, timeout)

    def press(self, keysym):
        code = x11.XKeysymToKeycode(self.dpy, x11.XStringToKeysym(keysym))
        xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        x11.XFlush(self.dpy)


def memory_mib(pid):
    """VmRSS and its parts (RssAnon, RssFile, RssShmem), and Pss, in MiB."""
    found = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                found[key] = int(value.split()[0]) / 1024.0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                key, _, value = line.partition(":")
                if key == "Pss":
                    found[key] = int(value.split()[0]) / 1024.0
    except OSError:
        pass
    for key in ("VmRSS", "RssAnon", "RssFile", "RssShmem", "Pss"):
        found.setdefault(key, float("nan"))
    return found


def helper_of(pid):
    """The speech helper the program started, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        if ppid == pid and name.startswith("wordloft-speech"):
            return int(entry)
    return None


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def launch_to_paint(screen, command):
    """Starts `command`; the ms until its first window is mapped and until
    that window's first picture reached the X server (None where not
    seen within 20 s)."""
    screen.drain()
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = screen.wait_for_map(lambda name: True, 20)
    painted = None if mapped is None else screen.wait_for_paint(lambda name: True, 20)
    ms = lambda at: None if at is None else (at - start) * 1000.0
    return process, ms(mapped), ms(painted)


def run_program(screen, program, settle):
    process, to_splash, to_splash_paint = launch_to_paint(screen, [program])
    try:
        if to_splash is None:
            raise RuntimeError("the splash window was never mapped")
        if to_splash_paint is None:
            raise RuntimeError("the splash window was never painted")
        time.sleep(settle)  # the splash takes the focus once it is up
        screen.drain()
        sent = time.monotonic()
        screen.press(b"a")
        mapped = screen.wait_for_map(lambda name: name == STUDY_TITLE, 20)
        if mapped is None:
            raise RuntimeError("the study window was never mapped")
        painted = screen.wait_for_paint(lambda name: name == STUDY_TITLE, 20)
        if painted is None:
            raise RuntimeError("the study window was never painted")
        to_study = (mapped - sent) * 1000.0
        to_painted = (painted - sent) * 1000.0
        time.sleep(2.0)
        if process.poll() is not None:
            raise RuntimeError("the program ended by itself (exit code %d)" % process.returncode)
        memory = memory_mib(process.pid)
        helper = helper_of(process.pid)
        helper_memory = memory_mib(helper) if helper else None
        return to_splash, to_splash_paint, to_study, to_painted, memory, helper_memory
    finally:
        stop(process)


def run_minimal(screen, minimal):
    process, to_map, to_paint = launch_to_paint(screen, [minimal])
    stop(process)
    if to_map is None or to_paint is None:
        raise RuntimeError("the minimal window was never mapped and painted")
    return to_map, to_paint


def memory_of(screen, command):
    """The resident memory of `command` two seconds after its first
    window's first picture, as the program's is taken."""
    process, to_map, to_paint = launch_to_paint(screen, command)
    try:
        if to_map is None or to_paint is None:
            raise RuntimeError("%s was never mapped and painted" % command[0])
        time.sleep(2.0)
        if process.poll() is not None:
            raise RuntimeError("%s ended by itself" % command[0])
        return memory_mib(process.pid)
    finally:
        stop(process)


def summary(values, unit):
    return "%7.1f %s  (min %.1f, max %.1f)" % (statistics.median(values), unit, min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--reference", help="the reference window for the memory figures")
    parser.add_argument("--picture", default="", help="the JPEG picture the reference window shows")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds between the splash's mapping and the key")
    args = parser.parse_args()

    screen = Screen()
    # One of each first, to fill the file cache; not counted.
    run_minimal(screen, args.minimal)
    run_program(screen, args.program, args.settle)

    minimal, minimal_paint, splash, splash_paint, study, painted = [], [], [], [], [], []
    memory, helper_memory, minimal_memory, reference_memory = [], [], [], []
    for _ in range(args.runs):
        to_map, to_paint = run_minimal(screen, args.minimal)
        minimal.append(to_map)
        minimal_paint.append(to_paint)
        minimal_memory.append(memory_of(screen, [args.minimal]))
        if args.reference:
            reference_memory.append(memory_of(screen, [args.reference, args.picture]))
        to_splash, to_splash_paint, to_study, to_painted, rss, helper_rss = run_program(screen, args.program,
                                                                                      args.settle)
        splash.append(to_splash)
        splash_paint.append(to_splash_paint)
        study.append(to_study)
        painted.append(to_painted)
        memory.append(rss)
        if helper_rss is not None:
            helper_memory.append(helper_rss)

    median = statistics.median
    verdict = lambda ok: "met" if ok else "MISSED"
    print("Start-up of %s, medians of %d runs" % (args.program, args.runs))
    print("  launch -> splash first painted    %s" % summary(splash_paint, "ms"))
    print("  launch -> minimal Qt window first painted %s" % summary(minimal_paint, "ms"))
    # Per run, then the median: both started one after the other, under
    # the same load.
    ratios = [s / m for s, m in zip(splash_paint, minimal_paint)]
    ratio = median(ratios)
    print("    ratio %.2f (per run: %s), target at most 1.20: %s"
          % (ratio, " ".join("%.2f" % r for r in ratios), verdict(ratio <= 1.2)))
    print("  launch -> splash mapped           %s" % summary(splash, "ms"))
    print("  launch -> minimal Qt window mapped%s" % summary(minimal, "ms"))
    print("    ratio %.2f" % (median(splash) / median(minimal)))
    print("  key on splash -> study window mapped  %s" % summary(study, "ms"))
    print("  key on splash -> word painted     %s" % summary(painted, "ms"))
    print("    target under 40 ms: %s" % verdict(median(painted) < 40.0))

    def report(label, samples):
        print("  %-32s %s" % (label, summary([m["VmRSS"] for m in samples], "MiB")))
        print("    of it anonymous %.1f, mapped files %.1f, shared with the X server %.1f; Pss %.1f MiB"
              % tuple(median([m[k] for m in samples]) for k in ("RssAnon", "RssFile", "RssShmem", "Pss")))
    report("resident memory 2 s later", memory)
    print("    target at most 32 MB: %s" % verdict(median([m["VmRSS"] for m in memory]) * 1.048576 <= 32.0))
    report("minimal Qt window's, same runs", minimal_memory)
    rss = lambda samples: median([m["VmRSS"] for m in samples])
    if reference_memory:
        report("reference window's, same runs", reference_memory)
        # Per run, then the median: each pair sampled under the same load.
        own = [p["VmRSS"] - r["VmRSS"] for p, r in zip(memory, reference_memory)]
        print("    the program above the reference window %+.1f MiB (ratio %.2f); the reference above the"
              " minimal window %+.1f MiB" % (median(own), rss(memory) / rss(reference_memory),
                                             rss(reference_memory) - rss(minimal_memory)))
    print("    the program above the minimal window %+.1f MiB (ratio %.2f)"
          % (median([p["VmRSS"] - m["VmRSS"] for p, m in zip(memory, minimal_memory)]),
             rss(memory) / rss(minimal_memory)))
    if helper_memory:
        report("speech helper's resident memory", helper_memory)
    else:
        print("  no speech helper process")

if __name__ == "__main__":
    main()

"""The game in a real window, every figure beside its floor measured in the same
round: both renderers (OpenGL and SDL's software renderer) at 1280x720 and
1920x1080, playing, paused and unmapped. bench/window.sh starts it under a
display; see there for what each figure is."""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build, seconds, rounds = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
renderers = os.environ.get("RENDERERS", "gl software").split()
sizes = os.environ.get("SIZES", "1280x720 1920x1080").split()
game = f"{build}/skellow-brumb"
pacing = f"{build}/bench/frame_pacing"
floor = os.environ.get("FLOOR", f"{build}/bench/sdl_first_frame")
# A build from before --renderer existed (a "before" measurement): OpenGL only, as it always chose.
old_build = os.environ.get("OLD_BUILD") == "1"
idle_seconds = min(15.0, seconds / 3)
# FIGURES=memory: only the playing and pacing runs.
memory_only = os.environ.get("FIGURES") == "memory"
out = tempfile.mkdtemp(prefix="sb-window-")
TICK = os.sysconf("SC_CLK_TCK")

# A run: tap through the title at frame 650 (700 in case the first lands early), Escape at 1000.
PAUSE_SCRIPT = "650 press 0 -0.3\n652 release 0 -0.3\n700 press 0 -0.3\n702 release 0 -0.3\n" \
               "1000 keydown escape\n1002 keyup escape\n"
open(f"{out}/pause.input", "w").write(PAUSE_SCRIPT)


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_mb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


def game_args(size, renderer):
    args = [game, "--window", size, "--data-dir", tempfile.mkdtemp(dir=out)]
    return args if old_build else args + ["--renderer", renderer]


def timed(args):
    """Peak memory and cores used over the whole run of a command."""
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    began = time.monotonic()
    r = os.wait4(p.pid, 0)[2]
    wall = time.monotonic() - began
    return r.ru_maxrss / 1024, (r.ru_utime + r.ru_stime) / wall


# The X11 calls for unmapping the game's window, the way a desktop hides a
# window on another workspace.
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def unmap(title="Skellow Brumb"):
    d = x11.XOpenDisplay(None)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(d, x11.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                   ctypes.byref(n))
    found = 0
    for i in range(n.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(d, children[i], ctypes.byref(name)) and name.value == title.encode():
            x11.XUnmapWindow(d, children[i])
            found += 1
    x11.XFlush(d)
    x11.XCloseDisplay(d)
    return found


def idle_cores(args, settle, hide=False):
    """Cores used from `settle` seconds after launch for idle_seconds (the window unmapped first when hide)."""
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if hide and unmap() == 0:
            print("window.py: the game's window was not found to unmap", file=sys.stderr)
        time.sleep(2.0)
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(idle_seconds)
        return (cpu_seconds(p.pid) - c0) / (time.monotonic() - t0)
    finally:
        p.terminate()
        p.wait()


def first_frame(args, launches=5):
    """Median seconds from launch to the first frame on the screen, of five launches."""
    times = []
    for _ in range(launches):
        began = time.time_ns()
        text = subprocess.run(args, capture_output=True, text=True).stdout
        for line in text.splitlines():
            if line.startswith("first_present_unix_ns"):
                times.append((int(line.split()[1]) - began) / 1e9)
    return statistics.median(times) if times else float("nan")


def pacing_figures(size, renderer):
    args = [pacing, str(seconds), f"{out}/intervals.csv", size] + ([] if old_build else [renderer])
    text = subprocess.run(args, capture_output=True, text=True).stdout
    d = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2:
            d[parts[0]] = parts[1]
    ms = [float(x) for x in open(f"{out}/intervals.csv").read().split()[1:]]
    later = ms[1:]
    p99 = sorted(ms)[min(len(ms) - 1, int(0.99 * len(ms)))]
    return {"p99": p99, "over25": sum(1 for v in later if v > 25.0), "intervals": len(ms),
            "longest": max(later) if later else 0.0, "textures": float(d.get("peak_texture_mb", "nan"))}


results = {}  # (case, figure) -> list over rounds
def put(case, figure, value):
    results.setdefault((case, figure), []).append(value)


frames = int(seconds * 60)
for rnd in range(rounds):
    for size in sizes:
        print(f"== round {rnd + 1}/{rounds}: {size} ==", file=sys.stderr)
        fm, fc = timed([floor, str(seconds), size])
        put(("floor", size), "memory", fm)
        put(("floor", size), "cpu", fc)
        if not memory_only:
            put(("floor", size), "first", first_frame([floor, "0", size]))
        for r in renderers:
            case = (r, size)
            m, c = timed(game_args(size, r) + ["--autoplay", "--seed", "1", "--frames", str(frames)])
            put(case, "memory", m)
            put(case, "cpu", c)
            for k, v in pacing_figures(size, r).items():
                put(case, k, v)
            if memory_only:
                continue
            put(case, "first", first_frame([pacing, "0.1", "-", size] + ([] if old_build else [r])))
            put(case, "paused", idle_cores(game_args(size, r) + ["--input", f"{out}/pause.input"], 19.0))
            put(case, "hidden", idle_cores(game_args(size, r), 11.0, hide=True))
shutil.rmtree(out, ignore_errors=True)


def cell(case, figure, fmt, floor_figure=None):
    vals = results.get((case, figure))
    if not vals:
        return "-"
    med = statistics.median(vals)
    text = fmt.format(med)
    if len(vals) > 1:
        text += " (" + fmt.format(min(vals)) + "-" + fmt.format(max(vals)) + ")"
    if floor_figure:
        base = statistics.median(results[(("floor", case[1]), floor_figure)])
        text += f" {med / base:.2f}x"
    return text


cases = [(r, s) for s in sizes for r in ["floor"] + renderers]
head = ["what"] + [f"{'bare window' if r == 'floor' else r} {s}" for r, s in cases]
rows = [
    ("frame interval p99 (goal <= 17.5 ms)", lambda c: cell(c, "p99", "{:.2f} ms") if c[0] != "floor" else "16.67 ms"),
    ("intervals over 25 ms after the first frame (goal 0)",
     lambda c: (cell(c, "over25", "{:.0f}") + ", longest " + cell(c, "longest", "{:.0f} ms")) if c[0] != "floor" else "0"),
    ("peak memory (goal < 2x at 1920x1080)", lambda c: cell(c, "memory", "{:.0f} MB", None if c[0] == "floor" else "memory")),
    ("textures at most", lambda c: cell(c, "textures", "{:.0f} MB") if c[0] != "floor" else "-"),
    ("CPU playing", lambda c: cell(c, "cpu", "{:.2f}", None if c[0] == "floor" else "cpu")),
    ("CPU paused (goal <= 1.5x)", lambda c: cell(c, "paused", "{:.3f}", "cpu") if c[0] != "floor" else cell(c, "cpu", "{:.2f}")),
    ("CPU unmapped (goal <= 1.5x)", lambda c: cell(c, "hidden", "{:.3f}", "cpu") if c[0] != "floor" else cell(c, "cpu", "{:.2f}")),
    ("first frame", lambda c: cell(c, "first", "{:.3f} s", None if c[0] == "floor" else "first")),
]
table = [head] + [[name] + [f(c) for c in cases] for name, f in rows]
widths = [max(len(r[i]) for r in table) for i in range(len(head))]
for i, r in enumerate(table):
    print("| " + " | ".join(x.ljust(w) for x, w in zip(r, widths)) + " |")
    if i == 0:
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
print(f"\nCPU in cores (CPU seconds a wall second); {rounds} round(s), median (min-max); ratios against the bare "
      f"window (an SDL window clearing and presenting at 60 fps, SDL's default renderer) of the same size; "
      f"playing: {seconds:.0f} s from launch with --autoplay; paused and unmapped: {idle_seconds:.0f} s.")

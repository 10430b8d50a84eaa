#!/usr/bin/env python3
"""Quillmark and the other editors installed, side by side, each as a whole process tree under
one Xvfb with openbox, on the same pages; and the lower bounds of an open.

    side_by_side.py [--build DIR] [--out DIR] [--programs a,b,...] [--works a,b,...]
                    [--pages a,b,...] [--runs N] [--without-colouring] [--before PROGRAM]

  --build    the release build (build/release): its bin/quillmark_bench_program is Quillmark,
             its bench/ holds bench_open_process (which makes the pages), bench_count_lines
             and bench_plain_qt_open
  --out      where the pages, the screenshots and side_by_side.txt go (BUILD/bench/side_by_side)
  --programs of PROGRAMS below (default all installed); e.g. --programs quillmark,kwrite
  --works    of WORKS below (default all); e.g. --works open,save
  --pages    of PAGES below (default all)
  --runs N   each Quillmark runs N times on each page, in turns with the others; its figure is
             the median (the peers run once)
  --without-colouring  Quillmark a second time with QUILLMARK_BENCH_NO_COLOURING set, which
             switches its HTML colouring off (the benchmark build only)
  --before   an older build of Quillmark runs too, for before and after

Each program runs alone, given the page on its command line, under dbus-run-session with a home
of its own (a copy, for every run, of a home the program has started in once, so that its
caches are built but nothing of an earlier run is left). Its window is set to 1000 x 750 as
soon as it is mapped.

CPU is that of the whole process tree under dbus-run-session, helpers started through D-Bus
included, dbus-daemon itself not: each thread's time on the CPU from /proc/PID/task/TID/schedstat
(the kernel's utime + stime, in nanoseconds rather than the 10 ms ticks of /proc/PID/stat), a
thread that ended keeping what it had last used. Peak memory is VmHWM summed over the tree.

  open       ready when the first second after the window was mapped used under 10 ms of CPU:
             the CPU from the start until that second began, and the time; "never" when that
             did not come within a minute
  ctrl_end   Ctrl+End from the top: the CPU until the tree was quiet for 0.5 s (under 5 ms more
             than idling), less what idling takes; and the time until quiet began
  page_down  Page Down from the top, five times, the median
  key        a letter typed at the top, five times, the median; then the tree is let quiet for
             2.5 s (longer than the pause after typing before Quillmark writes its recovery
             record), so that the record is not charged to the next work
  find       the program's Find (its keys in FIND_KEYS), from the top: the CPU of opening its
             bar or dialog, then of typing the word at the page's end and Enter, until quiet;
             the time from the last key until quiet
  save       on the 50 MB page, after the edits above (or one letter typed at the top): the save
             key, the CPU until quiet and the time from the key until the file's new bytes are
             in it (its size and first bytes as typed; a writer that writes over the file ends
             with its last part, one that renames a new file with the rename)
  idle       CPU a second over 3 s before the keys, the caret blinking, and 3 s after them
  memory     VmHWM summed over the tree at the end
The lower bounds (programs cat, count_lines, plain_qt; open only): cat of the file to /dev/null,
bench_count_lines (read, count lines with memchr) and bench_plain_qt_open (read, decode to
UTF-16, index the lines), each the median of five runs, CPU from wait4.

The run prints one table per work and figure, each program against the best peer (the lowest
figure of the six peers), and writes them to OUT/side_by_side.txt.
"""
import argparse
import json
import os
import shutil
import signal
import stat
import statistics
import subprocess
import sys
import tempfile
import time

# The page names, what bench_open_process calls them (None: made here), and the word at the
# end that Find looks for.
PAGES = {
    "1mb": ("1 MB", "Last Updated"),
    "10mb": ("10 MB", "Last Updated"),
    "50mb": ("50 MB", "Last Updated"),
    "words": (None, "end"),
    "attribute": (None, "e</a>"),
    "tags": ("1 MB line", "Last Updated"),
}
PAGE_TITLES = {"1mb": "1 MB", "10mb": "10 MB", "50mb": "50 MB", "words": "1 MB line of words",
               "attribute": "1 MB attribute", "tags": "1 MB minified"}
SAVE_PAGE = "50mb"
WORKS = ["open", "ctrl_end", "page_down", "key", "find", "save", "idle", "memory"]

# How each editor is started, and its keys for Find and Save. Quillmark's Find is in its Search
# menu (no shortcut); the others open a search bar or dialog with Ctrl+F.
PEERS = ["kwrite", "featherpad", "geany", "mousepad", "gedit", "bluefish"]
FIND_KEYS = {"quillmark": ["alt+s", "f"]}
# Where Find searches as the word is typed, Enter would only look for the next one.
FIND_AS_TYPED = {"kwrite", "gedit"}
SAVE_KEYS = {"quillmark": ["alt+f", "s"]}
LOWER_BOUNDS = ["cat", "count_lines", "plain_qt"]

WINDOW_SIZE = (1000, 750)
READY_WINDOW = 1.0  # ready: the first second after the window is mapped ...
READY_CPU = 0.010  # ... that used less CPU than this
READY_TIMEOUT = 60.0
KEY_QUIET_WINDOW = 0.5
KEY_QUIET_CPU = 0.005
# Longer than the pause after typing before the recovery record is written (1.5 s).
RECORD_WINDOW = 2.5
STEP_TIMEOUT = 45.0
# A program that was never ready but used less than this in a second is taken as idling.
BUSY_CPU = 0.1
POLL = 0.01
# The processes of the harness in a tree, by their names as /proc gives them (15 characters).
HARNESS = ("dbus-run-sessio", "dbus-daemon")
# Set in the environment of each run, so that what it leaves behind is found and ended.
MARKER = "SIDE_BY_SIDE_RUN"


class StepTimeout(RuntimeError):
    pass


class Tree:
    """The processes under a root, with the CPU each of their threads has used."""

    def __init__(self, root, marker):
        self.root = root
        self.marker = f"{MARKER}={marker}".encode() + b"\0"
        self.used = {}  # (pid, tid) -> ns; a thread that ended keeps its last figure
        self.comm = {}
        self.strays = set()
        self.strays_at = 0.0

    def _find_strays(self):
        """Processes of the run that left the tree (a service that went into the background):
        they carry the run's mark in their environment."""
        found = set()
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/environ", "rb") as f:
                        if self.marker in f.read():
                            found.add(int(entry))
                except OSError:
                    pass
        self.strays = found
        self.strays_at = time.monotonic()

    def _name(self, pid):
        if pid not in self.comm:
            try:
                with open(f"/proc/{pid}/comm") as f:
                    self.comm[pid] = f.read().strip()
            except OSError:
                return ""
        return self.comm[pid]

    def _per_task(self, pid, name):
        """The file `name` of each thread of pid, as (thread, text)."""
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            return
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/{name}") as f:
                    yield task, f.read()
            except OSError:
                pass

    def pids(self):
        """Every process of the tree but dbus-run-session and dbus-daemon, whose children
        (the services they start for the program) are in it."""
        found, todo = [], [self.root]
        while todo:
            pid = todo.pop()
            for _, children in self._per_task(pid, "children"):
                todo.extend(int(c) for c in children.split())
            if self._name(pid) not in HARNESS:
                found.append(pid)
        if time.monotonic() - self.strays_at > 1.0:
            self._find_strays()
        found += [pid for pid in self.strays if pid not in found and self._name(pid) not in HARNESS]
        return found

    def cpu(self):
        for pid in self.pids():
            for task, schedstat in self._per_task(pid, "schedstat"):
                if schedstat:
                    self.used[(pid, task)] = int(schedstat.split()[0])
        return sum(self.used.values()) / 1e9

    def peak_mb(self):
        total = 0
        for pid in self.pids():
            try:
                with open(f"/proc/{pid}/status") as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            total += int(line.split()[1])
            except OSError:
                pass
        return total / 1024

    def kill(self):
        for _ in range(3):
            self._find_strays()
            pids = set([self.root] + self.pids()) | self.strays
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            time.sleep(0.2)


def x(env, *args, timeout=20):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=env,
                          timeout=timeout).stdout


def windows(tree, env):
    """The visible windows of the tree, largest first."""
    found = []
    for pid in tree.pids():
        for win in x(env, "search", "--onlyvisible", "--pid", str(pid)).split():
            geometry = x(env, "getwindowgeometry", win)
            for line in geometry.splitlines():
                if "Geometry:" in line:
                    w, h = line.split()[-1].split("x")
                    found.append((int(w) * int(h), win, (int(w), int(h))))
    found.sort(reverse=True)
    return found


def wait_quiet(tree, window, cpu_limit, since, timeout=STEP_TIMEOUT):
    """Polls the tree's CPU; returns the time at which a quiet window of `window` seconds
    began (CPU under cpu_limit in it), and the CPU reading then."""
    samples = []
    while time.monotonic() - since < timeout:
        now = time.monotonic()
        cpu = tree.cpu()
        samples.append((now, cpu))
        for t, c in reversed(samples):
            if now - t >= window:
                if cpu - c < cpu_limit:
                    return t, c
                break
        time.sleep(POLL)
    raise StepTimeout(f"not quiet within {timeout:.0f} s")


def session_env(base, home):
    env = dict(base)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_RUNTIME_DIR=home,
               # The desktop's accessibility bus is not the editor's; no peer gets one.
               NO_AT_BRIDGE="1")
    env[MARKER] = home
    return env


def start(command, page_file, env):
    """The program under a D-Bus session of its own, and the tree of its processes."""
    proc = subprocess.Popen(["dbus-run-session", "--", *command, page_file], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    return proc, Tree(proc.pid, env[MARKER])


def prepare_home(name, command, work_dir, base_env):
    """A home the program has started in once, on a small page, to be copied for every run."""
    home = os.path.join(work_dir, "home-" + name)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home, mode=0o700)
    page = os.path.join(work_dir, "warm-up.htm")
    with open(page, "w") as f:
        f.write("<HTML>\n<BODY>\n<P>warm-up</P>\n</BODY>\n</HTML>\n")
    env = session_env(base_env, home)
    proc, tree = start(command, page, env)
    try:
        t0 = time.monotonic()
        while not windows(tree, env) and time.monotonic() - t0 < READY_TIMEOUT:
            time.sleep(0.05)
        try:
            wait_quiet(tree, READY_WINDOW, READY_CPU * 2, time.monotonic(), 30)
        except StepTimeout:
            pass
    finally:
        tree.kill()
        proc.wait()
    os.remove(page)
    return home


def sockets(folder, names):
    """What a home copy leaves out: the sockets and pipes a program left in it."""
    return [n for n in names
            if not stat.S_ISREG(os.lstat(os.path.join(folder, n)).st_mode)
            and not stat.S_ISDIR(os.lstat(os.path.join(folder, n)).st_mode)
            and not stat.S_ISLNK(os.lstat(os.path.join(folder, n)).st_mode)]


def run_one(name, command, page, page_file, work_dir, home_template, base_env, works, shots,
            save_page, extra_env=None):
    home = tempfile.mkdtemp(prefix="home-", dir=work_dir)
    os.rmdir(home)
    shutil.copytree(home_template, home, symlinks=True, ignore=sockets)
    env = session_env(base_env, home)
    env.update(extra_env or {})
    _, needle = PAGES[page]
    # A copy of the page, since the program may save over it.
    path = os.path.join(work_dir, os.path.basename(page_file))
    shutil.copyfile(page_file, path)
    figures = {}
    notes = []
    start_at = time.monotonic()
    proc, tree = start(command, path, env)
    try:
        found = []
        while not found and time.monotonic() - start_at < READY_TIMEOUT:
            found = windows(tree, env)
            if not found:
                time.sleep(POLL)
        if not found:
            raise StepTimeout("no window within a minute")
        mapped_at = time.monotonic()
        x(env, "windowsize", found[0][1], *map(str, WINDOW_SIZE))
        try:
            ready_at, ready_cpu = wait_quiet(tree, READY_WINDOW, READY_CPU, mapped_at,
                                             READY_TIMEOUT)
            figures["open_cpu"] = ready_cpu * 1000
            figures["open_wall"] = (ready_at - start_at) * 1000
        except StepTimeout:
            # Still at work, or only an idle rate over the bound (then the keys are measured
            # against it).
            c0 = tree.cpu()
            time.sleep(1.0)
            if tree.cpu() - c0 > BUSY_CPU:
                raise StepTimeout("still busy a minute after its window was mapped")
            notes.append("never ready (a second under 10 ms) within a minute")
        # A splash screen may have been the first window; the main one is the largest now.
        found = windows(tree, env)
        if not found:
            raise StepTimeout("its window went away")
        window = found[0][1]
        if found[0][2] != WINDOW_SIZE:
            x(env, "windowsize", window, *map(str, WINDOW_SIZE))
            try:
                wait_quiet(tree, READY_WINDOW, READY_CPU * 2, time.monotonic(), 20)
            except StepTimeout:
                pass
        x(env, "windowactivate", "--sync", window)
        time.sleep(0.3)
        if shots:
            subprocess.run(["import", "-window", "root",
                            os.path.join(shots, f"{name}-{page}-open.png")], env=env)

        def idle_rate(seconds):
            c0, t0 = tree.cpu(), time.monotonic()
            time.sleep(seconds)
            return (tree.cpu() - c0) / (time.monotonic() - t0)

        idle = idle_rate(3.0)
        figures["idle"] = idle * 1000
        key_quiet = KEY_QUIET_CPU + idle * KEY_QUIET_WINDOW
        last_wall = [0.0]
        last_sent = [0.0]  # from the last key sent, rather than from the first

        def keys_cost(*keys, text=None):
            wait_quiet(tree, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            c_before, t_before = tree.cpu(), time.monotonic()
            if text is not None:
                x(env, "type", "--delay", "20", text)
            for key in keys:
                x(env, "key", key)
            sent = time.monotonic()
            quiet, c_after = wait_quiet(tree, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            last_wall[0] = max(0.0, quiet - t_before)
            last_sent[0] = max(0.0, quiet - sent)
            return max(0.0, c_after - c_before - idle * last_wall[0]) * 1000

        def records_written():
            wait_quiet(tree, RECORD_WINDOW, key_quiet * RECORD_WINDOW / KEY_QUIET_WINDOW,
                       time.monotonic())

        def step(work, what):
            if work not in works or "stopped" in figures:
                return
            try:
                what()
            except StepTimeout as error:
                notes.append(f"{work}: {error}")
                figures["stopped"] = True

        # The first key of a process sets up its keyboard; Shift alone does nothing else.
        keys_cost("shift")
        typed = [0]

        def ctrl_end():
            figures["ctrl_end"] = keys_cost("ctrl+End")
            figures["ctrl_end_wall"] = last_wall[0] * 1000
            keys_cost("ctrl+Home")

        def page_down():
            keys_cost("ctrl+Home")
            figures["page_down"] = statistics.median(keys_cost("Next") for _ in range(5))
            keys_cost("ctrl+Home")

        def key():
            keys_cost("ctrl+Home")
            figures["key"] = statistics.median(keys_cost("x") for _ in range(5))
            typed[0] += 5
            records_written()

        def find():
            keys_cost("ctrl+Home")
            # A menu's letter waits until the menu is open, or it is typed into the page.
            opening = sum(keys_cost(key) for key in FIND_KEYS.get(name, ["ctrl+f"]))
            searching = keys_cost(*([] if name in FIND_AS_TYPED else ["Return"]), text=needle)
            figures["find"] = opening + searching
            figures["find_wall"] = last_sent[0] * 1000
            if shots:
                subprocess.run(["import", "-window", "root",
                                os.path.join(shots, f"{name}-{page}-find.png")], env=env)
            keys_cost("Escape")
            x(env, "windowactivate", "--sync", window)

        def save():
            if page != save_page:
                return
            if typed[0] == 0:
                keys_cost("ctrl+Home")
                keys_cost("x")
                typed[0] = 1
                records_written()
            size = os.path.getsize(path)
            before = os.stat(path)
            # The page's line ends are CR LF; a program that writes LF (FeatherPad) saves fewer.
            with open(path, "rb") as f:
                line_ends = f.read().count(b"\r\n")
            expected = (size + typed[0], size + typed[0] - line_ends)
            head = b"x" * typed[0] + b"<"
            *menu, save_key = SAVE_KEYS.get(name, ["ctrl+s"])
            for key_name in menu:
                keys_cost(key_name)
            wait_quiet(tree, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            c_before, t_before = tree.cpu(), time.monotonic()
            x(env, "key", save_key)
            on_disk = None
            while time.monotonic() - t_before < STEP_TIMEOUT:
                try:
                    now = os.stat(path)
                    if ((now.st_ino, now.st_mtime_ns) != (before.st_ino, before.st_mtime_ns)
                            and now.st_size in expected):
                        with open(path, "rb") as f:
                            if f.read(len(head)) == head:
                                on_disk = time.monotonic()
                                break
                except OSError:
                    pass  # between the unlink and the rename of a writer
                time.sleep(0.002)
            quiet, c_after = wait_quiet(tree, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            figures["save"] = max(0.0, c_after - c_before - idle * (quiet - t_before)) * 1000
            if on_disk is None:
                notes.append("save: the file never held the typed letters "
                             f"(size {os.path.getsize(path)}, expected one of {expected})")
            else:
                figures["save_wall"] = (on_disk - t_before) * 1000

        step("ctrl_end", ctrl_end)
        step("page_down", page_down)
        step("key", key)
        step("find", find)
        step("save", save)
        if "idle" in works and "stopped" not in figures:
            figures["idle_after"] = idle_rate(3.0) * 1000
        figures["memory"] = tree.peak_mb()
        figures.pop("stopped", None)
        return figures, notes
    except StepTimeout as error:
        notes.append(str(error))
        figures["busy"] = 1.0 if "still busy" in str(error) else None
        figures["memory"] = tree.peak_mb()
        return figures, notes
    finally:
        tree.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
        try:
            os.remove(path)
        except OSError:
            pass


def lower_bound(command, runs=5):
    """The median CPU (from wait4) and wall time of a command, in ms."""
    cpus, walls = [], []
    for _ in range(runs):
        t0 = time.monotonic()
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        walls.append((time.monotonic() - t0) * 1000)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            raise RuntimeError(f"{command[0]} failed")
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
    return {"open_cpu": statistics.median(cpus), "open_wall": statistics.median(walls)}


def make_page(page, path, maker):
    maker_name, _ = PAGES[page]
    if maker_name:
        subprocess.run([maker, "--make-page", maker_name, path], check=True)
        return
    # One line of 1 MB: words, or a single attribute value.
    with open(path, "w") as f:
        if page == "words":
            f.write("word " * 209715 + "end")
        else:
            f.write('<a href="' + "x" * (1 << 20) + '">e</a>')


# The tables: (work, figure, title).
TABLES = [
    ("open", "open_cpu", "Open until ready: CPU (ms)"),
    ("open", "open_wall", "Open until ready: time (ms)"),
    ("ctrl_end", "ctrl_end", "Ctrl+End from the top: CPU (ms)"),
    ("ctrl_end", "ctrl_end_wall", "Ctrl+End from the top: time until quiet (ms)"),
    ("page_down", "page_down", "Page Down from the top: CPU (ms, median of 5)"),
    ("key", "key", "Typed key at the top: CPU (ms, median of 5)"),
    ("find", "find", "Find of the word at the end, from the top: CPU (ms)"),
    ("find", "find_wall", "Find: time from the last key until quiet (ms)"),
    ("save", "save", "Save after the edits: CPU (ms)"),
    ("save", "save_wall", "Save: time until the new bytes are in the file (ms)"),
    ("idle", "idle", "Idle before the keys: CPU (ms a second)"),
    ("idle", "idle_after", "Idle after the keys: CPU (ms a second)"),
    ("memory", "memory", "Peak memory, VmHWM of the tree (MB)"),
]


def fmt(v):
    if v is None:
        return "-"
    return f"{v:.0f}" if v >= 100 else f"{v:.1f}" if v >= 10 else f"{v:.2f}"


def tables(results, programs, pages, works, save_page):
    out = []
    for work, key, title in TABLES:
        if work not in works:
            continue
        cols = [p for p in pages if work != "save" or p == save_page]
        rows = [n for n in programs if any(results.get((n, p), {}).get(key) is not None
                                           or results.get((n, p), {}).get("busy")
                                           for p in cols)]
        if not rows:
            continue
        out.append(f"{title}; in brackets, the ratio to the best peer")
        out.append("")
        out.append("| program | " + " | ".join(PAGE_TITLES[p] for p in cols) + " |")
        out.append("|---|" + "---|" * len(cols))
        best = {}
        for p in cols:
            values = [results.get((n, p), {}).get(key) for n in programs if n in PEERS]
            values = [v for v in values if v is not None]
            best[p] = min(values) if values else None
        for n in rows:
            cells = []
            for p in cols:
                v = results.get((n, p), {}).get(key)
                # A best figure within the poll's resolution gives no ratio worth reading.
                ratio = f" ({v / best[p]:.2f})" if v is not None and (best[p] or 0) >= 0.05 else ""
                busy = key.startswith("open") and results.get((n, p), {}).get("busy")
                cells.append("over 1 min" if v is None and busy else fmt(v) + ratio)
            out.append(f"| {n} | " + " | ".join(cells) + " |")
        out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--out")
    parser.add_argument("--programs")
    parser.add_argument("--works")
    parser.add_argument("--pages")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--without-colouring", action="store_true")
    parser.add_argument("--before")
    parser.add_argument("--save-on", default=SAVE_PAGE, help="the page Save is measured on")
    parser.add_argument("--shots", action="store_true", help="screenshots after open and find")
    args = parser.parse_args()
    # Ended from outside (a timeout): still end every program and server it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))

    build = os.path.abspath(args.build)
    out_dir = os.path.abspath(args.out or os.path.join(build, "bench", "side_by_side"))
    quillmark = os.path.join(build, "bin", "quillmark_bench_program")
    maker = os.path.join(build, "bench", "bench_open_process")
    for needed in (quillmark, maker):
        if not os.path.exists(needed):
            sys.exit(f"{needed} is missing: build the release preset first")

    editors = {"quillmark": ([quillmark], None)}
    if args.without_colouring:
        editors["quillmark_plain"] = ([quillmark], {"QUILLMARK_BENCH_NO_COLOURING": "1"})
    if args.before:
        editors["quillmark_before"] = ([os.path.abspath(args.before)], None)
    for peer in PEERS:
        if shutil.which(peer):
            editors[peer] = ([shutil.which(peer)], None)
    available = list(editors) + LOWER_BOUNDS
    wanted = args.programs.split(",") if args.programs else available
    for w in wanted:
        if w not in available:
            sys.exit(f"{w}: not one of {', '.join(available)} (a peer not installed is left out)")
    programs = [p for p in available if p in wanted]
    if args.without_colouring and "quillmark" in wanted and "quillmark_plain" not in programs:
        programs.insert(1, "quillmark_plain")
    works = args.works.split(",") if args.works else WORKS
    pages = args.pages.split(",") if args.pages else list(PAGES)
    for w in works:
        if w not in WORKS:
            sys.exit(f"{w}: not one of {', '.join(WORKS)}")
    for p in pages:
        if p not in PAGES:
            sys.exit(f"{p}: not one of {', '.join(PAGES)}")

    page_dir = os.path.join(out_dir, "pages")
    work_dir = os.path.join(out_dir, "work")
    shots = os.path.join(out_dir, "shots") if args.shots else None
    for d in (page_dir, work_dir) + ((shots,) if shots else ()):
        os.makedirs(d, exist_ok=True)
    page_files = {}
    for page in pages:
        page_files[page] = os.path.join(page_dir, page + ".htm")
        if not os.path.exists(page_files[page]):
            make_page(page, page_files[page], maker)

    load_before = subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()
    print(f"start: {load_before}", file=sys.stderr, flush=True)
    results = {}
    all_notes = []

    def write_tables(done_with=None):
        """The tables so far, also in OUT/side_by_side.txt: a run cut short keeps its pages."""
        load_now = subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()
        text = tables(results, programs, pages, works, args.save_on)
        text += "\nLoad at the start: " + load_before
        text += ("\nLoad after " + PAGE_TITLES[done_with] if done_with else "\nLoad at the end")
        text += ": " + load_now + "\n"
        if all_notes:
            text += "\nNotes:\n" + "".join(f"- {n}\n" for n in all_notes)
        with open(os.path.join(out_dir, "side_by_side.txt"), "w") as f:
            f.write(text)
        with open(os.path.join(out_dir, "side_by_side.json"), "w") as f:
            json.dump({f"{n} {p}": v for (n, p), v in results.items()}, f, indent=1)
        return text

    for page in pages:
        for bound in LOWER_BOUNDS:
            if bound not in programs:
                continue
            command = {"cat": ["cat", page_files[page]],
                       "count_lines": [os.path.join(build, "bench", "bench_count_lines"),
                                       page_files[page]],
                       "plain_qt": [os.path.join(build, "bench", "bench_plain_qt_open"),
                                    page_files[page]]}[bound]
            results[(bound, page)] = lower_bound(command)
            print(f"{page:10} {bound:16} {results[(bound, page)]}", file=sys.stderr, flush=True)

    gui = [p for p in programs if p in editors]
    if gui:
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ)
        env["DISPLAY"] = display
        for name in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
            env.pop(name, None)
        env["LANG"] = "en_US.UTF-8"
        time.sleep(1.0)
        wm_home = tempfile.mkdtemp(prefix="wm-", dir=work_dir)
        openbox = subprocess.Popen(["openbox"], env=session_env(env, wm_home),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        try:
            homes = {}
            for name in gui:
                homes[name] = prepare_home(name, editors[name][0], work_dir, env)
            for page in pages:
                runs_of = {name: [] for name in gui}
                for turn in range(args.runs):
                    for name in gui:
                        if turn > 0 and not name.startswith("quillmark"):
                            continue
                        command, extra = editors[name]
                        figures, notes = run_one(name, command, page, page_files[page], work_dir,
                                                 homes[name], env, works, shots,
                                                 args.save_on, extra)
                        runs_of[name].append(figures)
                        for note in notes:
                            all_notes.append(f"{name} on {PAGE_TITLES[page]}: {note}")
                        print(f"{page:10} {name:16} "
                              + " ".join(f"{k}={fmt(v)}" for k, v in figures.items())
                              + ("  [" + "; ".join(notes) + "]" if notes else ""),
                              file=sys.stderr, flush=True)
                for name, done in runs_of.items():
                    merged = {}
                    for key in {k for run in done for k in run}:
                        values = [run[key] for run in done if run.get(key) is not None]
                        merged[key] = statistics.median(values) if values else None
                    results[(name, page)] = merged
                write_tables(page)
        finally:
            openbox.kill()
            openbox.wait()
            xvfb.kill()
            xvfb.wait()
            shutil.rmtree(wm_home, ignore_errors=True)

    print(write_tables(), end="")


if __name__ == "__main__":
    main()

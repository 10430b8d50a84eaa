#!/usr/bin/env python3
"""Quillmark and KWrite side by side, each as a whole process under one Xvfb, on the same pages.

    side_by_side.py QUILLMARK BENCH_OPEN_PROCESS OUT_DIR [--before OLD_QUILLMARK]
                    [--without-colouring] [--runs N] [PAGE ...]

For each page (made by bench_open_process --make-page) and each program, started with the page
on its command line and a fresh home directory:
  shown and idle  from the start of the process until the CPU it uses has been quiet for 1 s
                  (the time at which that quiet second began), the window being shown; "never
                  idle" when that did not happen within a minute;
  Ctrl+End        CPU the process used for the key, until it was quiet again for 0.5 s, and
                  how long after the key that quiet began;
  typed key       the same for one letter typed there, then Page Up and (Quillmark) the F12
                  template (after each edit the process is let quiet for 2.5 s, so that the
                  recovery record it leads to is not charged to the next key), then Ctrl+Home, a letter typed at the top and Page Down; a press
                  of Shift goes first, as the first key of a process sets up its keyboard;
  idle            CPU a second over 5 s of idle with the caret blinking, before the keys and
                  over 3 s after them;
  peak memory     VmHWM of the process at the end.
CPU is read from /proc/PID/task/*/schedstat (nanoseconds on the CPU, every thread); the idle rate
is taken off the key figures. Each figure is printed with Quillmark's ratio to KWrite's; with --before, an older build of
Quillmark runs too, for before and after. With --without-colouring, QUILLMARK (the benchmarks'
build of the program, quillmark_bench_program) runs a second time with
QUILLMARK_BENCH_NO_COLOURING set, which switches its HTML colouring off, and the table gives the
ratio of the two. With --runs N, each Quillmark runs N times on each page, in turns with the
others, and each of its figures is the median of the runs; KWrite runs once.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAGES = ["1 MB", "10 MB", "50 MB", "100 KB line", "1 MB line"]
QUIET_WINDOW = 1.0  # seconds that count as quiet after loading ...
QUIET_CPU = 0.02  # ... when the process used less than this many seconds of CPU in them
KEY_QUIET_WINDOW = 0.5
KEY_QUIET_CPU = 0.005
# Longer than the pause after typing before the recovery record is written (1.5 s).
RECORD_WINDOW = 2.5
POLL = 0.01
TIMEOUT = 180.0
# A program still busy this long after its start is taken as never idle.
SHOWN_TIMEOUT = 60.0


def cpu_seconds(pid):
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
    except FileNotFoundError:
        return None
    return total / 1e9


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def visible_window(pid, env):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, env=env).stdout.split()
    return out[-1] if out else None


def wait_quiet(pid, window, cpu_limit, since, timeout=TIMEOUT):
    """Polls the process's CPU; returns the time at which a quiet window of `window` seconds
    began (CPU under cpu_limit in it), and the CPU reading then."""
    samples = []
    while time.monotonic() - since < timeout:
        now = time.monotonic()
        cpu = cpu_seconds(pid)
        if cpu is None:
            raise RuntimeError("the process ended")
        samples.append((now, cpu))
        # The newest sample at least `window` old.
        for t, c in reversed(samples):
            if now - t >= window:
                if cpu - c < cpu_limit:
                    return t, c
                break
        time.sleep(POLL)
    raise RuntimeError("the process never went quiet")


def run_one(command, page_file, display_env, template_key=None, extra_env=None):
    home = tempfile.mkdtemp(prefix="side-by-side-home-")
    run_env = dict(display_env)
    run_env.update(extra_env or {})
    run_env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=home)
    start = time.monotonic()
    proc = subprocess.Popen(command + [page_file], env=run_env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None and time.monotonic() - start < TIMEOUT:
            window = visible_window(proc.pid, run_env)
            if window is None:
                time.sleep(POLL)
        if window is None:
            raise RuntimeError("no window")
        try:
            quiet_at, _ = wait_quiet(proc.pid, QUIET_WINDOW, QUIET_CPU, start, SHOWN_TIMEOUT)
            shown = quiet_at - start
        except RuntimeError:
            shown = None  # never idle: its keys are measured against its own idle rate

        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=run_env)
        time.sleep(0.3)

        # Idle with the caret blinking.
        c0 = cpu_seconds(proc.pid)
        t0 = time.monotonic()
        time.sleep(5.0)
        idle_rate = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)

        # Quiet after a key: no more CPU in half a second than idling takes, and 5 ms.
        key_quiet = KEY_QUIET_CPU + idle_rate * KEY_QUIET_WINDOW

        last_quiet = [0.0]

        def key_cost(key):
            wait_quiet(proc.pid, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            c_before = cpu_seconds(proc.pid)
            t_before = time.monotonic()
            subprocess.run(["xdotool", "key", key], env=run_env)
            quiet, c_after = wait_quiet(proc.pid, KEY_QUIET_WINDOW, key_quiet, time.monotonic())
            elapsed = max(0.0, quiet - t_before)
            last_quiet[0] = elapsed
            return max(0.0, c_after - c_before - idle_rate * elapsed)

        # The first key of a process sets up the keyboard; Shift alone does nothing else.
        def records_written():
            # An edit is followed by its recovery record once typing pauses: its write is
            # measured by bench_recovery, not charged to the key after it.
            wait_quiet(proc.pid, RECORD_WINDOW, key_quiet * RECORD_WINDOW / KEY_QUIET_WINDOW,
                       time.monotonic())

        key_cost("shift")
        ctrl_end = key_cost("ctrl+End")
        ctrl_end_quiet = last_quiet[0]
        typed = key_cost("x")
        records_written()
        page_up = key_cost("Prior")
        figures = {"shown": None if shown is None else shown * 1000, "ctrl_end": ctrl_end * 1000,
                   "ctrl_end_quiet": ctrl_end_quiet * 1000, "key": typed * 1000,
                   "page_up": page_up * 1000, "idle": idle_rate * 1000}
        if template_key:
            figures["template"] = key_cost(template_key) * 1000
            records_written()
        # Five letters typed at the top and five pages down from it, each figure the median.
        key_cost("ctrl+Home")
        figures["key_top"] = statistics.median(key_cost("x") for _ in range(5)) * 1000
        key_cost("ctrl+Home")
        figures["page_down"] = statistics.median(key_cost("Next") for _ in range(5)) * 1000

        # Idle again, after the keys: nothing left running.
        c0 = cpu_seconds(proc.pid)
        t0 = time.monotonic()
        time.sleep(3.0)
        figures["idle_after"] = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0) * 1000
        figures["peak"] = peak_kb(proc.pid) / 1024
        return figures
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    quillmark, maker, out_dir = sys.argv[1:4]
    rest = sys.argv[4:]
    before = None
    plain = False
    runs = 1
    while rest[:1] in (["--before"], ["--without-colouring"], ["--runs"]):
        if rest[0] == "--before":
            before, rest = rest[1], rest[2:]
        elif rest[0] == "--runs":
            runs, rest = int(rest[1]), rest[2:]
        else:
            plain, rest = True, rest[1:]
    pages = rest or PAGES
    os.makedirs(out_dir, exist_ok=True)
    kwrite = shutil.which("kwrite")
    if not kwrite:
        sys.exit("kwrite is not installed")
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ)
    env["DISPLAY"] = display
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    time.sleep(1.0)
    rows = []
    try:
        for page in pages:
            path = os.path.join(out_dir, page.replace(" ", "_") + ".htm")
            if not os.path.exists(path):
                subprocess.run([maker, "--make-page", page, path], check=True)
            figures = {}
            file_mb = os.path.getsize(path) / (1 << 20)
            # F12 is Quillmark's table template; KWrite has no such key.
            programs = [("Quillmark", [quillmark], "F12", None)]
            if plain:
                programs.append(("plain", [quillmark], "F12",
                                 {"QUILLMARK_BENCH_NO_COLOURING": "1"}))
            if before:
                programs.insert(0, ("before", [before], "F12", None))
            runs_of = {name: [] for name, _, _, _ in programs}
            for _ in range(runs):
                for name, command, template, extra in programs:
                    try:
                        runs_of[name].append(run_one(command, path, env, template, extra))
                    except RuntimeError as error:
                        print(f"{name} on {page}: {error}", file=sys.stderr)
                    print(f"{page:12} {name:10} {runs_of[name][-1:] or None}", file=sys.stderr,
                          flush=True)
            try:
                runs_of["KWrite"] = [run_one([kwrite], path, env)]
            except RuntimeError as error:
                runs_of["KWrite"] = []
                print(f"KWrite on {page}: {error}", file=sys.stderr)
            for name, done in runs_of.items():
                if not done:
                    figures[name] = None
                    continue
                figures[name] = {}
                for key in done[0]:
                    values = [run[key] for run in done if run.get(key) is not None]
                    figures[name][key] = statistics.median(values) if values else None
                figures[name]["peak_x"] = figures[name]["peak"] / file_mb
            rows.append((page, figures))
    finally:
        xvfb.kill()
        xvfb.wait()

    columns = [("shown", "until shown and idle (ms)"), ("ctrl_end", "Ctrl+End (ms CPU)"),
               ("ctrl_end_quiet", "Ctrl+End, until quiet (ms)"),
               ("key", "typed key (ms CPU)"), ("page_up", "Page Up (ms CPU)"),
               ("template", "template F12 (ms CPU)"), ("key_top", "typed key at the top (ms CPU)"),
               ("page_down", "Page Down from the top (ms CPU)"),
               ("idle", "idle (ms CPU a second)"), ("idle_after", "idle after the keys (ms CPU a second)"),
               ("peak", "peak memory (MB)"), ("peak_x", "peak memory (x file)")]
    head = "| page | figure |" + (" Quillmark before |" if before else "")
    head += " Quillmark |" + (" without colouring | ratio |" if plain else "")
    lines = [head + " KWrite | ratio |",
             "|---|---|" + ("---|" if before else "") + "---|" + ("---|---|" if plain else "") +
             "---|---|"]
    for page, figures in rows:
        b, q, k = figures.get("before"), figures.get("Quillmark"), figures.get("KWrite")
        p = figures.get("plain")
        for key, label in columns:
            bv = b.get(key) if b else None
            qv = q.get(key) if q else None
            kv = k.get(key) if k else None
            pv = p.get(key) if p else None
            ratio = f"{qv / kv:.2f}" if qv is not None and kv else "-"
            def fmt(v, run):
                if v is None:
                    return "never idle" if key == "shown" and run is not None else "-"
                return f"{v:.1f}" if v >= 10 else f"{v:.2f}"

            old = f" {fmt(bv, b)} |" if before else ""
            if plain:
                to_plain = f"{qv / pv:.2f}" if qv is not None and pv else "-"
                old += f" {fmt(qv, q)} | {fmt(pv, p)} | {to_plain} |"
            else:
                old += f" {fmt(qv, q)} |"
            lines.append(f"| {page} | {label} |{old} {fmt(kv, k)} | {ratio} |")
    table = "\n".join(lines)
    print(table)
    with open(os.path.join(out_dir, "side_by_side.txt"), "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    main()

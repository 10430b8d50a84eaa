#!/usr/bin/env python3
"""What the program does after a jump and a key on pages of one long line, under Xvfb.

    long_lines_idle.py QUILLMARK OUT_DIR [--runs N] [PAGE ...]

Each page is one line (a few with a short line above) holding one construct that runs for
most of it. The program is started on it with a fresh home directory and let go quiet; then
Ctrl+End and one letter are pressed, and after a second the CPU of the process is read over 5 s
(from /proc/PID/task/*/schedstat, all threads): what settling the colours leaves running. The
keys' own CPU (until quiet for 0.5 s) is given too. With --runs N each figure is the median of N
runs.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from side_by_side import TIMEOUT, cpu_seconds, wait_quiet

MB = 1 << 20


def repeated(pattern, length):
    return (pattern * (length // len(pattern) + 1))[:length]


# The text of each page, made on first use.
PAGES = {
    "1 MB line of words": lambda: "word " * 209715 + "end",
    "1 MB attribute value": lambda: '<a href="' + "x" * MB + '">e</a>',
    "1 MB line of markup": lambda: repeated('<p class="a">Some <b>bold</b> &amp; '
                                            '<a href="x.htm">a link</a></p>', MB),
    "picture of 300 KB data": lambda: ("<p>A picture:</p>\n<IMG SRC=\"data:image/png;base64,"
                                       + repeated("iVBORw0KGgoAAAANSUhEUgAA+/", 307200) + '">'),
    "1 MB inline script": lambda: "<script>" + repeated("if (a < b) { c--; } ", MB) + "</script>",
    "1 MB comment": lambda: "<!--" + repeated("a - b -- c ", MB) + "-->",
    "10 MB line of words": lambda: "word " * (10 * 209715) + "end",
    "10 MB attribute value": lambda: '<a href="' + "x" * (10 * MB) + '">e</a>',
}


def cpu_rate(pid, seconds):
    """The CPU the process uses over the next `seconds`, in ms a second."""
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - c0) / (time.monotonic() - t0) * 1000


def measure(proc, env, start):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                            str(proc.pid)], capture_output=True, text=True, env=env,
                           timeout=TIMEOUT).stdout.split()
    if not found:
        raise RuntimeError("no window")
    wait_quiet(proc.pid, 1.0, 0.02, start, 60.0)
    subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], env=env)
    subprocess.run(["xdotool", "key", "shift"], env=env)
    time.sleep(1.0)
    figures = {}
    for name, key in (("ctrl_end", "ctrl+End"), ("key", "k")):
        before = cpu_seconds(proc.pid)
        subprocess.run(["xdotool", "key", key], env=env)
        try:
            _, after = wait_quiet(proc.pid, 0.5, 0.005, time.monotonic(), 20.0)
            figures[name] = (after - before) * 1000
        except RuntimeError:
            figures[name] = None  # still busy after 20 s
    time.sleep(1.0)
    figures["idle"] = cpu_rate(proc.pid, 5.0)
    return figures


def run_one(command, path, display_env):
    with tempfile.TemporaryDirectory(prefix="long-lines-home-") as home:
        env = dict(display_env, HOME=home, XDG_RUNTIME_DIR=home)
        for name, folder in (("CONFIG", ".config"), ("DATA", ".local/share"),
                             ("STATE", ".local/state"), ("CACHE", ".cache")):
            env[f"XDG_{name}_HOME"] = os.path.join(home, folder)
        start = time.monotonic()
        with subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL) as proc:
            try:
                return measure(proc, env, start)
            finally:
                proc.kill()


def main():
    quillmark, out_dir = sys.argv[1:3]
    rest = sys.argv[3:]
    runs = 1
    if rest[:1] == ["--runs"]:
        runs, rest = int(rest[1]), rest[2:]
    pages = rest or list(PAGES)
    os.makedirs(out_dir, exist_ok=True)
    display = ":%d" % (190 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    time.sleep(1.0)
    lines = ["| page | Ctrl+End (ms CPU, until quiet) | key (ms CPU, until quiet) | "
             "idle after them (ms CPU a second) |", "|---|---|---|---|"]
    try:
        for page in pages:
            path = os.path.join(out_dir, page.replace(" ", "_") + ".htm")
            if not os.path.exists(path):
                with open(path, "w", newline="") as f:
                    f.write(PAGES[page]() + "\r\n")
            done = [run_one([quillmark], path, env) for _ in range(runs)]
            cells = []
            for key in ("ctrl_end", "key", "idle"):
                values = [run[key] for run in done]
                cells.append("busy after 20 s" if None in values else
                             f"{statistics.median(values):.2f}")
            lines.append(f"| {page} | " + " | ".join(cells) + " |")
            print(lines[-1], file=sys.stderr, flush=True)
            # The table so far, so that a run cut short keeps what it measured.
            with open(os.path.join(out_dir, "long_lines_idle.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
    finally:
        xvfb.kill()
        xvfb.wait()
    print("\n".join(lines))


if __name__ == "__main__":
    main()

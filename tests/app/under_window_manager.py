#!/usr/bin/env python3
"""Runs a screen test on a display of its own, of the size given, with a real window manager
(openbox: title bars and borders, as on a desktop).

usage: under_window_manager.py WIDTHxHEIGHT COMMAND...
Exit codes: the command's; 77 when Xvfb or openbox is not installed (skipped).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
READY_SECONDS = 30


def wait_for(what, probe):
    """Polls probe() until it holds; fails naming what it waited for."""
    deadline = time.monotonic() + READY_SECONDS
    while not probe():
        if time.monotonic() > deadline:
            raise RuntimeError(f"waited {READY_SECONDS} s for {what}")
        time.sleep(0.05)


def start_display(size):
    """Xvfb on a free display number, which it writes to the pipe once it accepts clients."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


def window_manager_running(environment):
    done = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=environment,
                          capture_output=True, timeout=10)
    return b"window id" in done.stdout


def running_or_raise(process):
    if process.poll() is not None:
        raise RuntimeError(f"exited with {process.returncode}")
    return True


def start_window_manager(environment, home):
    """openbox, once it has taken the display. One that exits or has not taken it within the wait
    is replaced once; a second failure names what openbox said."""
    for attempt in (1, 2):
        log_path = os.path.join(home, f"openbox-{attempt}.log")
        with open(log_path, "wb") as log:
            manager = subprocess.Popen(["openbox"], env=environment, stdout=log, stderr=log)
        try:
            wait_for("openbox", lambda: running_or_raise(manager) and
                     window_manager_running(environment))
            return manager
        except RuntimeError:
            manager.kill()
            manager.wait(timeout=30)
            with open(log_path, "rb") as log:
                said = log.read().decode(errors="replace")
            print(f"openbox did not take the display (exit {manager.returncode}): {said}",
                  file=sys.stderr)
    raise RuntimeError("openbox did not take the display twice")


def main():
    size, command = sys.argv[1], sys.argv[2:]
    for program in ("Xvfb", "openbox", "xprop", "xwininfo"):
        if shutil.which(program) is None:
            print(f"{program} is not installed: skipped")
            return SKIPPED
    server, display = start_display(size)
    manager = None
    try:
        with tempfile.TemporaryDirectory(prefix="lentix-wm-") as home:
            environment = dict(os.environ, DISPLAY=display, HOME=home,
                               XDG_CONFIG_HOME=os.path.join(home, "config"),
                               LENTIX_TEST_ON_X11="1", LENTIX_TEST_UNDER_WINDOW_MANAGER="1")
            environment.pop("QT_QPA_PLATFORM", None)
            manager = start_window_manager(environment, home)
            return subprocess.run(command, env=environment).returncode
    finally:
        for process in (manager, server):
            if process is not None:
                process.terminate()
                process.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(main())

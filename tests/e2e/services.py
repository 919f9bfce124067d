"""The real programs under test: lentix-server on loopback and a portable copy of the reader."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import time

PR_SET_PDEATHSIG = 1
STOP_SECONDS = 5


def _die_with_parent():
    # Should the test itself be killed, what it started goes with it.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def child_environment(runtime_dir):
    """The test's environment without proxies (all traffic stays on 127.0.0.1) and with a private
    runtime folder, so the reader's single-instance socket meets no other copy on the machine."""
    environment = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    environment["XDG_RUNTIME_DIR"] = runtime_dir
    return environment


class Process:
    def __init__(self, command, log_path, environment, cwd=None):
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        preexec_fn=_die_with_parent)

    def running(self):
        return self.process.poll() is None

    def wait(self, seconds):
        """The exit code, or None while it still runs after `seconds`."""
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.running():
            self.process.terminate()
            if self.wait(STOP_SECONDS) is None:
                self.process.kill()
                self.process.wait()
        self.log.close()


def start_server(binary, feeds_dir, log_path, environment, seconds=15):
    """Starts lentix-server on a free loopback port; returns (process, port)."""
    server = Process([binary, "--listen", "127.0.0.1:0", "--allow-private", "--serve-dir",
                      feeds_dir], log_path, environment)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and server.running():
        with open(log_path, "rb") as log:
            found = re.search(rb"listening on http://127\.0\.0\.1:(\d+)/", log.read())
        if found:
            return server, int(found.group(1))
        time.sleep(0.05)
    server.stop()
    raise RuntimeError(f"lentix-server did not start; see {log_path}")


def prepare_reader(binary, folder, port, feeds):
    """A portable reader: the binary and its Lentix.ini (CR LF lines) listing `feeds`, a list of
    (name, file under /feeds/)."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy2(binary, os.path.join(folder, "lentix"))
    lines = ["[sito]", f"url=http://127.0.0.1:{port}/", "", "[urls]"]
    lines += [f"{name}=http://127.0.0.1:{port}/feeds/{file}" for name, file in feeds]
    with open(os.path.join(folder, "Lentix.ini"), "wb") as ini:
        ini.write("".join(line + "\r\n" for line in lines).encode())
    return os.path.join(folder, "lentix")

"""Helpers the deploy tests share: the real programs as child processes, loopback HTTP."""

import http.client
import os
import re
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from services import Process, child_environment  # noqa: E402,F401


def free_port():
    """A loopback port nobody listens on right now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.05)


def port_open(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def get(port, target, timeout=30):
    """(status, headers, body) of one GET on 127.0.0.1."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request("GET", target)
        reply = connection.getresponse()
        return reply.status, dict(reply.getheaders()), reply.read()
    finally:
        connection.close()



def start_listening(command, log_path, environment, seconds=15):
    """Starts a lentix-server command line that listens on port 0; returns (process, port)."""
    server = Process(command, log_path, environment)

    def port():
        with open(log_path, "rb") as log:
            found = re.search(rb"listening on http://127\.0\.0\.1:(\d+)/", log.read())
        return int(found.group(1)) if found else None

    try:
        wait_until(lambda: port() or not server.running(), seconds, f"{command[0]} to listen")
        assert server.running(), f"{command[0]} stopped at start; see {log_path}"
    except AssertionError:
        server.stop()
        raise
    return server, port()


def check_home_page(command, log_path, environment):
    """Starts the server command line, which listens on port 0, and fetches its home page."""
    process, port = start_listening(command, log_path, environment)
    try:
        status, headers, body = get(port, "/index.php")
        assert status == 200 and headers["Content-Type"].startswith("text/html"), status
        assert b"Lentix" in body
    finally:
        process.stop()

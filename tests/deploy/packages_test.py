#!/usr/bin/env python3
"""The Debian packages: built with CPack from the build tree, their Depends taken from the
libraries actually linked, each unpacked into a scratch root of its own and started from there."""

import argparse
import glob
import os
import re
import signal
import subprocess
import tempfile

from running import Process, check_home_page, child_environment, wait_until

# Libraries each program links, and one it must not pull in.
WANTED = {
    "lentix": {"libqt6widgets6", "libqt6network6", "libexpat1", "zlib1g", "libc6"},
    "lentix-server": {"libmicrohttpd12", "libcurl4", "libdeflate0", "libxml2", "libgumbo1",
                      "libuchardet0", "libseccomp2", "libc6"},
}
UNWANTED = {"lentix": "lentix-server", "lentix-server": "libqt6"}


def build_packages(build, out):
    subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                    "-B", out], check=True, stdout=subprocess.DEVNULL)
    packages = {}
    for path in glob.glob(os.path.join(out, "*.deb")):
        name = subprocess.run(["dpkg-deb", "-f", path, "Package"], capture_output=True,
                              text=True, check=True).stdout.strip()
        packages[name] = path
    assert set(packages) == set(WANTED), packages
    return packages


def check_depends(name, package):
    depends = subprocess.run(["dpkg-deb", "-f", package, "Depends"], capture_output=True,
                             text=True, check=True).stdout
    names = set(re.findall(r"(?:^|[,|]\s*)([a-z0-9][a-z0-9+.-]+)", depends))
    assert WANTED[name] <= names, f"{name}: Depends: {depends}"
    assert not any(UNWANTED[name] in n for n in names), f"{name}: Depends: {depends}"
    # Every dependency names a package this machine has, so the lines are real package names.
    subprocess.run(["dpkg-query", "-W", *sorted(names)], check=True, stdout=subprocess.DEVNULL)


def unpack(package, root):
    subprocess.run(["dpkg", "-x", package, root], check=True)
    return os.path.join(root, "usr")


def check_reader(usr, work, case, data_home):
    """lentix-launch makes the per-user folder, copies the reader there and runs it from there."""
    home = os.path.join(work, case, "home")
    runtime = os.path.join(work, case, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    environment = child_environment(runtime)
    environment.update(HOME=home, QT_QPA_PLATFORM="offscreen")
    environment.pop("XDG_DATA_HOME", None)
    folder = os.path.join(home, ".local/share/lentix")
    if data_home:
        environment["XDG_DATA_HOME"] = os.path.join(work, case, data_home)
        folder = os.path.join(environment["XDG_DATA_HOME"], "lentix")
    reader = Process([os.path.join(usr, "bin/lentix-launch")], os.path.join(work, case + ".log"),
                     environment)
    try:
        # The single-instance socket shows the reader got through its start-up.
        wait_until(lambda: not reader.running() or any(
            name.startswith("Lentix") for name in os.listdir(runtime)), 20, "the reader to start")
        assert reader.running(), f"the reader stopped; see {work}/{case}.log"
        running_from = os.readlink(f"/proc/{reader.process.pid}/exe")
        assert running_from == os.path.join(folder, "lentix"), running_from
        reader.process.send_signal(signal.SIGTERM)
        assert reader.wait(10) is not None, "the reader did not end on SIGTERM"
    finally:
        reader.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lentix-packages-") as work:
        packages = build_packages(args.build, os.path.join(work, "out"))
        for name, package in packages.items():
            check_depends(name, package)
        server_usr = unpack(packages["lentix-server"], os.path.join(work, "server-root"))
        check_home_page([os.path.join(server_usr, "bin/lentix-server"), "--listen", "127.0.0.1:0"],
                        os.path.join(work, "server.log"), child_environment(work))
        reader_usr = unpack(packages["lentix"], os.path.join(work, "reader-root"))
        for case, data_home in (("home", None), ("xdg", "data")):
            check_reader(reader_usr, work, case, data_home)
    print("packages: lentix and lentix-server built, Depends checked, both started from dpkg -x")


if __name__ == "__main__":
    main()

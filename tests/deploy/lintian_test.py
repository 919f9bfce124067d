#!/usr/bin/env python3
"""Both Debian packages, built with CPack from the build tree, pass lintian with no error and no
warning: copyright file, changelog, manual pages, maintainer scripts."""

import argparse
import configparser
import os
import re
import subprocess
import tempfile

from packages_test import build_packages

# The control files each package must carry besides control and md5sums.
MAINTAINER_SCRIPTS = {"lentix": set(), "lentix-server": {"postinst", "prerm", "postrm"}}


def control_files(package, work):
    """The package's control files by name, with their text."""
    control = os.path.join(work, os.path.basename(package) + ".control")
    subprocess.run(["dpkg-deb", "--control", package, control], check=True)
    files = {}
    for name in set(os.listdir(control)) - {"control", "md5sums", "shlibs", "triggers"}:
        with open(os.path.join(control, name), encoding="utf-8") as text:
            files[name] = text.read()
    return files


def check_service_user(package, postinst, work):
    """The user the unit runs as is the one the postinst creates."""
    root = os.path.join(work, "server-root")
    subprocess.run(["dpkg", "-x", package, root], check=True)
    unit = configparser.ConfigParser(interpolation=None, strict=False)
    unit.optionxform = str
    unit.read(os.path.join(root, "usr/lib/systemd/system/lentix-server.service"), encoding="utf-8")
    user = unit["Service"]["User"]
    assert re.search(rf"adduser --system[^\n]*(\\\n[^\n]*)* {re.escape(user)}\n", postinst), \
        f"the postinst does not create {user}:\n{postinst}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lentix-lintian-") as work:
        packages = build_packages(args.build, os.path.join(work, "out"))
        scripts = {name: control_files(package, work) for name, package in packages.items()}
        for name, wanted in MAINTAINER_SCRIPTS.items():
            assert set(scripts[name]) == wanted, f"{name}: {sorted(scripts[name])}"
        check_service_user(packages["lentix-server"], scripts["lentix-server"]["postinst"], work)
        lintian = subprocess.run(
            ["lintian", "--fail-on", "error,warning", "--no-tag-display-limit",
             *sorted(packages.values())], capture_output=True, text=True, check=False)
        print(lintian.stdout, end="")
        assert lintian.returncode == 0, \
            f"lintian found errors or warnings (exit {lintian.returncode}):\n" \
            f"{lintian.stdout}{lintian.stderr}"
    print("lintian: lentix and lentix-server have no error and no warning")


if __name__ == "__main__":
    main()

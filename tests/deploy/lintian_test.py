#!/usr/bin/env python3
"""Both Debian packages, built with CPack from the build tree, pass lintian with no error and no
warning: copyright file, changelog, manual pages, maintainer scripts."""

import argparse
import os
import subprocess
import tempfile

from packages_test import build_packages

# The control files each package must carry besides control and md5sums.
MAINTAINER_SCRIPTS = {"lentix": set(), "lentix-server": {"postinst", "prerm", "postrm"}}


def control_files(package):
    with tempfile.TemporaryDirectory(prefix="lentix-control-") as control:
        subprocess.run(["dpkg-deb", "--control", package, control], check=True)
        return set(os.listdir(control)) - {"control", "md5sums", "shlibs", "triggers"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lentix-lintian-") as work:
        packages = build_packages(args.build, os.path.join(work, "out"))
        for name, package in packages.items():
            assert control_files(package) == MAINTAINER_SCRIPTS[name], \
                f"{name}: maintainer scripts {sorted(control_files(package))}"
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

#!/usr/bin/env python3
"""scripts/demo run twice over one demo folder: the first run lists the demo feeds, the second
keeps what the user changed in between (a cost, an imported feed, a language) and only points the
server address at the new server. Both runs prepare the folder and stop (--prepare-only)."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

DEMO_FEEDS = ["Notizie Lentix", "Pocket Tech Notes", "Diario di viaggio", "Ricette della nonna",
              "Gazzetta archivio"]


def run_demo(source, build, folder):
    environment = dict(os.environ, LENTIX_DEMO_DIR=folder, LENTIX_DEMO_PORT="0",
                       LENTIX_BUILD_DIR=build)
    done = subprocess.run([os.path.join(source, "scripts", "demo"), "--no-build", "--prepare-only"],
                          env=environment, capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    # A user waiting on the script sees what it is doing.
    assert b"demo: starting lentix-server" in done.stderr, done.stderr
    address = re.search(rb"lentix-server on (http://127\.0\.0\.1:\d+/)", done.stdout)
    assert address, done.stdout
    with open(os.path.join(folder, "Lentix.ini"), "rb") as settings:
        return address.group(1).decode(), settings.read().decode()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lentix-demo-") as folder:
        first_address, first = run_demo(args.source, args.build, folder)
        assert first.startswith(f"[sito]\r\nurl={first_address}\r\n\r\n[urls]\r\n"), first
        for name in DEMO_FEEDS:
            assert f"\r\n{name}={first_address}feeds/" in first, name

        # What the reader writes when the user enters a cost, picks a language and imports a feed.
        changed = first.replace("\r\n\r\n[urls]\r\n",
                                "\r\ncosto=0,5\r\nlanguage=/tmp/english.lng\r\n\r\n[urls]\r\n")
        changed += "Imported feed=https://example.org/feed.xml\r\n"
        with open(os.path.join(folder, "Lentix.ini"), "wb") as settings:
            settings.write(changed.encode())

        second_address, second = run_demo(args.source, args.build, folder)
        assert second == changed.replace(f"url={first_address}", f"url={second_address}"), second
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

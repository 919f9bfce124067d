#!/usr/bin/env python3
"""`cmake --install` into a temporary prefix: the files a desktop and a service manager look for,
checked against the installed programs themselves."""

import argparse
import configparser
import gzip
import os
import re
import shlex
import struct
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

from running import check_home_page, child_environment, start_listening

EXPECTED = [
    "bin/lentix-launch",
    "lib/lentix/lentix",
    "share/applications/lentix.desktop",
    "share/icons/hicolor/scalable/apps/lentix.svg",
    "share/icons/hicolor/48x48/apps/lentix.png",
    "share/icons/hicolor/128x128/apps/lentix.png",
    "bin/lentix-server",
    "lib/lentix-server/lentix-convert",
    "share/man/man1/lentix-launch.1.gz",
    "share/doc/lentix/copyright",
    "share/doc/lentix/changelog.gz",
    "share/man/man1/lentix-server.1.gz",
    "share/doc/lentix-server/copyright",
    "share/doc/lentix-server/changelog.gz",
    "lib/systemd/system/lentix-server.service",
    "share/doc/lentix-server/examples/lentix-server.default",
    "share/doc/lentix-server/examples/nginx-lentix.conf.in",
]


def check_desktop_entry(prefix):
    path = os.path.join(prefix, "share/applications/lentix.desktop")
    subprocess.run(["desktop-file-validate", path], check=True)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    keys = entry["Desktop Entry"]
    assert keys["Name"] == "Lentix"
    assert keys["Comment"] and keys["Comment[it]"] and keys["Comment"] != keys["Comment[it]"]
    assert keys["Categories"] == "Network;Feed;News;"
    assert os.access(os.path.join(prefix, "bin", keys["Exec"]), os.X_OK), keys["Exec"]
    assert keys["Icon"] == "lentix"


def check_icons(prefix):
    for side in (48, 128):
        with open(os.path.join(prefix, f"share/icons/hicolor/{side}x{side}/apps/lentix.png"),
                  "rb") as png:
            head = png.read(24)
        assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR"
        assert struct.unpack(">II", head[16:24]) == (side, side)
    svg = ElementTree.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/lentix.svg"))
    assert svg.getroot().tag == "{http://www.w3.org/2000/svg}svg"


def exit_code(command):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=10).returncode


def man_page_text(prefix, program):
    """The installed man page rendered as plain text; groff's warnings fail the test."""
    with gzip.open(os.path.join(prefix, f"share/man/man1/{program}.1.gz"), "rb") as page:
        source = page.read()
    rendered = subprocess.run(["groff", "-man", "-Tascii", "-ww"], input=source,
                              capture_output=True, check=True)
    assert not rendered.stderr, rendered.stderr.decode()
    return re.sub(r".\x08", "", rendered.stdout.decode("ascii"))  # overstrike bold/underline


def check_man_page(prefix, server, help_text, busy_port):
    text = man_page_text(prefix, "lentix-server")
    for option in re.findall(r"^\s+(--[a-z-]+)", help_text, re.MULTILINE):
        assert option in text, f"the man page misses {option}"
    for endpoint in ("/core.php?", "/index.php", "/index.php?page=manager", "/feeds/"):
        assert endpoint in text, f"the man page misses {endpoint}"
    status = text[text.index("EXIT STATUS"):text.index("FILES")]
    documented = set(re.findall(r"^ {7}(\d+) ", status, re.MULTILINE))
    seen = {exit_code([server, "--help"]), exit_code([server, "--no-such-option"]),
            exit_code([server, "--listen", f"127.0.0.1:{busy_port}"])}
    assert seen <= {int(code) for code in documented}, (seen, documented)


# Server addresses given to lentix-setup: what the settings get (None: refused), and a word the
# message must hold.
ADDRESSES = [
    ("127.0.0.1:8602", "http://127.0.0.1:8602", "using http://127.0.0.1:8602"),
    ("localhost:8080/", "http://localhost:8080/", "has no http://"),
    ("http://127.0.0.1:8602/", "http://127.0.0.1:8602/", ""),
    ("HTTPS://feeds.example:8443/lentix/", "https://feeds.example:8443/lentix/", ""),
    ("ftp://127.0.0.1/", None, "must start with http:// or https://"),
    ("http://", None, "names no host"),
    ("http://:8080/", None, "names no host"),
    ("http://127.0.0.1:99999/", None, "bad port"),
    ("http://127.0.0.1:port/", None, "bad port"),
    ("http://my server/", None, "blank"),
]


def check_server_addresses(prefix, work):
    """lentix-setup, and lentix-launch through it, completes a missing http:// and says so, and
    refuses an address the reader could not use before anything is written."""
    setup = os.path.join(prefix, "lib/lentix/lentix-setup")
    settings = os.path.join(work, "addresses", "Lentix.ini")
    os.makedirs(os.path.dirname(settings))
    for given, wanted, message in ADDRESSES:
        with open(settings, "w", encoding="ascii") as old:
            old.write("[sito]\r\nurl=http://old.example/\r\n")
        done = subprocess.run([setup, settings, "--server", given], capture_output=True, text=True,
                              timeout=10)
        url = configparser.ConfigParser(interpolation=None)
        url.read(settings, encoding="ascii")
        assert done.returncode == (0 if wanted else 1), (given, done.returncode, done.stderr)
        assert url["sito"]["url"] == (wanted or "http://old.example/"), (given, url["sito"]["url"])
        assert message in done.stderr and (message or not done.stderr), (given, done.stderr)
    environment = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "launch-data"))
    launched = subprocess.run([os.path.join(prefix, "bin/lentix-launch"), "--server", "ftp://x/"],
                              capture_output=True, text=True, env=environment, timeout=10)
    assert launched.returncode == 1 and "must start with http://" in launched.stderr, launched
    text = man_page_text(prefix, "lentix-launch")
    assert "--server" in text and "http://" in text, text


def environment_file(path):
    """The assignments of a systemd EnvironmentFile (no quotes used in ours)."""
    values = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.lstrip().startswith("#"):
                name, _, value = line.rstrip("\n").partition("=")
                values[name] = value
    return values


def verify_unit(path, server, work):
    """systemd's own check of the unit (unknown keys, bad values); it looks for the program in
    system folders only, so a copy names the installed one."""
    with open(path, encoding="utf-8") as source:
        text = source.read().replace("ExecStart=lentix-server ", f"ExecStart={server} ")
    copy = os.path.join(work, "lentix-server.service")
    with open(copy, "w", encoding="utf-8") as unit:
        unit.write(text)
    verified = subprocess.run(["systemd-analyze", "verify", "--man=no", copy],
                              capture_output=True, text=True)
    assert verified.returncode == 0 and not (verified.stdout + verified.stderr).strip(), \
        verified.stdout + verified.stderr


def check_service(prefix, work):
    path = os.path.join(prefix, "lib/systemd/system/lentix-server.service")
    verify_unit(path, os.path.join(prefix, "bin/lentix-server"), work)
    unit = configparser.ConfigParser(interpolation=None, strict=False)
    unit.optionxform = str
    unit.read(path, encoding="utf-8")
    service = unit["Service"]
    assert service.get("DynamicUser") == "yes" or service.get("User") not in (None, "root")
    assert service["ProtectSystem"] == "strict"
    assert service["NoNewPrivileges"] == "yes"
    assert service["Restart"] == "on-failure"
    # The command line with the sample configuration's values, as systemd expands it: ${X} is one
    # word, $X splits on blanks. Only the address changes, to a free loopback port.
    values = environment_file(
        os.path.join(prefix, "share/doc/lentix-server/examples/lentix-server.default"))
    values["LENTIX_LISTEN"] = "127.0.0.1:0"
    words = []
    for word in shlex.split(service["ExecStart"]):
        if word.startswith("${"):
            words.append(values[word[2:-1]])
        elif word.startswith("$"):
            words += values[word[1:]].split()
        else:
            words.append(word)
    assert words[0] == "lentix-server", words
    command = [os.path.join(prefix, "bin/lentix-server")] + words[1:]
    check_home_page(command, os.path.join(work, "unit.log"), child_environment(work))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="lentix-install-") as work:
        prefix = os.path.join(work, "prefix")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        missing = [path for path in EXPECTED if not os.path.isfile(os.path.join(prefix, path))]
        assert not missing, f"not installed: {missing}"
        check_desktop_entry(prefix)
        check_icons(prefix)
        server = os.path.join(prefix, "bin/lentix-server")
        help_text = subprocess.run([server, "--help"], capture_output=True, text=True,
                                   check=True).stdout
        process, busy_port = start_listening([server, "--listen", "127.0.0.1:0"],
                                             os.path.join(work, "busy.log"),
                                             child_environment(work))
        try:
            check_man_page(prefix, server, help_text, busy_port)
        finally:
            process.stop()
        check_service(prefix, work)
        check_server_addresses(prefix, work)
    print("install: layout, desktop entry, icons, man pages, service unit and server addresses "
          "checked")


if __name__ == "__main__":
    main()

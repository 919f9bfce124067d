#!/usr/bin/env python3
"""Repeat downloads through nginx (the shipped configuration) in front of two lentix-server
instances, with a publisher whose feed gains items between downloads, all on 127.0.0.1.

A reader holding an older copy gets a delta from whichever instance answers; readers holding
different copies each get the reply for their own copy; after the instance that answered is
stopped, the other one answers with a full reply, then with deltas. Every copy a reader builds
equals the copy of a full download at that moment, byte for byte."""

import argparse
import gzip
import http.client
import os
import socket
import subprocess

from nginx_tier import nginx_tier
from scale_out_test import CACHE_STATUS_WANTED, Publisher, copy_tag

FEED = "/feed-3.xml"
ZSTD_MAGIC = b"\x28\xb5\x2f\xfd"
# What a reader reads of a head, and what nginx writes whatever it is told.
READ_BY_READERS = {"content-length", "l"}
ALWAYS_WRITTEN = {"connection"}
# What this test's own copy of the configuration adds (with_upstream_header), not the shipped one.
ADDED_BY_THE_TEST = {"x-upstream"}
HEAD_LIMIT = 60


def grown(document, number):
    """The publisher's document with one more item in front of the others."""
    item = (f"<item><title>Nuova {number}</title><link>http://example.org/new/{number}</link>"
            f"<description>Arrivata dopo: {'novità ' * number}</description></item>")
    return document.replace(b"</description><item>", b"</description>" + item.encode() + b"<item>",
                            1)


class Tier:
    """nginx and the instances, as a reader reaches them."""

    def __init__(self, nginx_port, publisher_port, dictionary, work):
        self.connection = http.client.HTTPConnection("127.0.0.1", nginx_port, timeout=60)
        self.target = f"/core.php?http://127.0.0.1:{publisher_port}{FEED}"
        self.dictionary = dictionary
        self.work = work

    def get(self, headers, statuses=(200,)):
        """(body, the instance's address, headers) of one request through nginx."""
        self.connection.request("GET", self.target, headers={**headers, **CACHE_STATUS_WANTED})
        reply = self.connection.getresponse()
        body = reply.read()
        assert reply.status in statuses, (reply.status, body[:200])
        return body, reply.getheader("X-Upstream"), reply

    def zstd(self, body, *options):
        frame = os.path.join(self.work, "frame.zst")
        with open(frame, "wb") as out:
            out.write(body)
        return subprocess.run(["zstd", "-d", "-q", "-c", *options, frame], capture_output=True,
                              check=True, timeout=60).stdout

    def full_copy(self):
        """The copy a reader without one gets now: the zstd reply with the dictionary."""
        body, _, _ = self.get({"L": "-"}, (226,))
        assert body[:4] == ZSTD_MAGIC and self.frame_kind(body) == "full", body[:20]
        return self.zstd(body, "-D", self.dictionary)

    @staticmethod
    def frame_kind(body):
        # The frame header descriptor's low two bits give the size of its dictionary ID.
        return "full" if body[4] & 3 else "delta"

    def repeat(self, held):
        """A reader holding `held` asks again: (its new copy, the reply's kind, the instance)."""
        body, upstream, reply = self.get({"L": copy_tag(held)}, (226, 304))
        assert reply.getheader("X-Cache-Status") == "BYPASS", reply.getheaders()
        if reply.status == 304:
            assert not body, body[:20]
            return held, "unchanged", upstream
        assert body[:4] == ZSTD_MAGIC, body[:20]
        kind = self.frame_kind(body)
        if kind == "full":
            return self.zstd(body, "-D", self.dictionary), kind, upstream
        prefix = os.path.join(self.work, "held")
        with open(prefix, "wb") as out:
            out.write(held)
        return self.zstd(body, f"--patch-from={prefix}"), kind, upstream

    def plain_copy(self):
        """Today's download, through the cache: the gzip document, as a copy holds it."""
        body, _, reply = self.get({})
        assert reply.getheader("L") == "1", reply.getheaders()
        return gzip.decompress(body) + b"\n"


def with_upstream_header(conf_path):
    """The shipped configuration, its replies also naming the instance that built them."""
    with open(conf_path, encoding="utf-8") as conf:
        text = conf.read()
    marker = "add_header X-Cache-Status $lentix_cache_status always;"
    assert marker in text, "the template no longer reports cache statuses"
    text = text.replace(marker, marker + "\n        add_header X-Upstream $upstream_addr always;")
    with open(conf_path, "w", encoding="utf-8") as conf:
        conf.write(text)


def head_of(port, target, line):
    """The reply head, byte for byte, a reader gets for its request (with `line` after Host when
    given), as the reader sends it."""
    request = f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n{line}\r\n".encode()
    with socket.create_connection(("127.0.0.1", port), timeout=60) as connection:
        connection.sendall(request)
        received = b""
        while b"\r\n\r\n" not in received:
            more = connection.recv(4096)
            assert more, f"the connection closed inside the head: {received!r}"
            received += more
    return received[:received.index(b"\r\n\r\n") + 4]


def check_heads(tier, nginx_port, instance_port, held):
    """Each kind of reply through nginx and straight from an instance: the head holds nothing a
    reader does not read (but nginx's Connection), and the unchanged reply's fits in 60 bytes."""
    requests = {"plain": "", "full": "L:-\r\n", "unchanged": f"L:{copy_tag(held)}\r\n"}
    for name, line in requests.items():
        for where, port in (("nginx", nginx_port), ("direct", instance_port)):
            head = head_of(port, tier.target, line)
            names = {field.split(b":")[0].decode().lower()
                     for field in head.split(b"\r\n")[1:] if field}
            added = ADDED_BY_THE_TEST if where == "nginx" else set()
            allowed = READ_BY_READERS | added | (ALWAYS_WRITTEN if where == "nginx" else set())
            assert names <= allowed, f"{name} reply {where}: {head!r}"
            shipped = b"".join(field + b"\r\n" for field in head.split(b"\r\n")[:-2]
                               if field.split(b":")[0].decode().lower() not in added) + b"\r\n"
            print(f"{name} reply head {where}: {len(shipped)} bytes {shipped!r}")
            if name == "unchanged":
                assert len(shipped) <= HEAD_LIMIT, f"{name} reply {where}: {len(shipped)} bytes"


def check(tier, readers, expected):
    """Each reader asks again; returns the instances that answered."""
    current = tier.full_copy()
    instances = set()
    for name, want in expected.items():
        copy, kind, upstream = tier.repeat(readers[name])
        assert kind == want, f"reader {name}: {kind} reply, expected {want}"
        assert copy == current, f"reader {name}: the copy differs from a full download's"
        readers[name] = copy
        instances.add(upstream)
    assert tier.plain_copy() == current, "the plain request got another document"
    return instances


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--nginx-template", required=True)
    parser.add_argument("--dictionary", required=True)
    args = parser.parse_args()
    publisher = Publisher()
    # --refresh 0: every request fetches, so each sees the publisher's latest.
    with nginx_tier(args.server, args.nginx_template, publisher, ["--refresh", "0"],
                    "lentix-repeat-", with_upstream_header) as nginx:
        servers = {f"127.0.0.1:{port}": process
                   for port, process in zip(nginx.ports, nginx.instances)}
        tier = Tier(nginx.nginx_port, publisher.server_address[1], args.dictionary, nginx.work)
        first = publisher.documents[FEED]

        # Reader a holds the first version; the feed gains an item; reader b downloads it.
        readers = {"a": tier.full_copy()}
        publisher.documents[FEED] = grown(first, 1)
        readers["b"] = tier.full_copy()
        assert readers["a"] != readers["b"]
        # a gets a delta, b (already current) an empty reply.
        answered = check(tier, readers, {"a": "delta", "b": "unchanged"})
        check_heads(tier, nginx.nginx_port, nginx.ports[0], readers["b"])
        # Both now hold the same copy; a falls behind by two versions, b by one.
        publisher.documents[FEED] = grown(first, 2)
        readers["b"] = tier.repeat(readers["b"])[0]
        publisher.documents[FEED] = grown(grown(first, 2), 3)
        answered |= check(tier, readers, {"a": "delta", "b": "delta"})
        assert len(answered) == 1, f"one feed, several instances: {answered}"

        # The instance that built them stops: the other one knows no copy of this feed yet.
        stopped = answered.pop()
        servers[stopped].process.terminate()
        assert servers[stopped].wait(10) == 0, "the stopped instance did not exit cleanly"
        publisher.documents[FEED] = grown(grown(grown(first, 2), 3), 4)
        held = dict(readers)
        taken_over = check(tier, readers, {"a": "full", "b": "full"})
        assert stopped not in taken_over, taken_over
        # From then on it builds deltas itself, for either copy it has served.
        publisher.documents[FEED] = grown(grown(grown(grown(first, 2), 3), 4), 5)
        readers["c"] = held["a"]  # a copy the remaining instance never saw
        later = check(tier, readers, {"a": "delta", "b": "delta", "c": "full"})
        assert later == taken_over, (later, taken_over)
        print(f"deltas through nginx from {stopped}, then from {taken_over.pop()} once "
              f"{stopped} stopped; every copy equals a full download's")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""nginx (the shipped configuration) in front of two lentix-server instances and a local
publisher, all on 127.0.0.1: every reply is the right document, stopping one instance mid-run
loses no request, and the publisher is asked for each feed once per refresh interval.

With --wrk SECONDS it then measures, for docs/scaling.md, one cached reply through nginx and
straight from one instance."""

import argparse
import concurrent.futures
import gzip
import hashlib
import http.client
import http.server
import os
import re
import signal
import subprocess
import threading
import time

from nginx_tier import nginx_tier

FEEDS = 20
REQUESTS = 200
CLIENTS = 8
STOP_AFTER = REQUESTS // 2
REFRESH_SECONDS = 600  # longer than the run: one fetch per feed is the most the cache may cost


def feed_document(number):
    items = "".join(
        f"<item><title>Notizia {number}.{i}</title><link>http://example.org/{number}/{i}</link>"
        f"<description>Testo della notizia {i} del feed {number}. {'parole ' * (10 * i)}"
        "</description></item>" for i in range(3 + number))
    return (f'<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel>'
            f"<title>Feed numero {number}</title><link>http://example.org/{number}</link>"
            f"<description>prova</description>{items}</channel></rss>").encode()


class Publisher(http.server.ThreadingHTTPServer):
    """Serves the feeds and counts the fetches of each."""

    def __init__(self):
        self.documents = {f"/feed-{n}.xml": feed_document(n) for n in range(FEEDS)}
        self.fetches = {path: 0 for path in self.documents}
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), PublisherHandler)


class PublisherHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = self.server.documents.get(self.path)
        if body is None:
            self.send_error(404)
            return
        with self.server.lock:
            self.server.fetches[self.path] += 1
        self.send_response(200)
        self.send_header("Content-Type", "application/rss+xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def check_reply(publisher, path, status, headers, body):
    assert status == 200, f"{path}: status {status}: {body[:200]!r}"
    # The validators stay in the cache tier: the reader's head holds none of them.
    for name in ("Content-Type", "Cache-Control", "ETag", "Last-Modified"):
        assert name not in headers, headers
    document = gzip.decompress(body)
    found = re.match(rb"<Lentix><originalSize>(\d+)</originalSize>", document)
    assert found, document[:100]
    assert int(found.group(1)) == len(publisher.documents[path]), (path, found.group(1))
    number = path[len("/feed-"):-len(".xml")].encode()
    assert b"<title>Notizia " + number + b".0</title>" in document, f"{path}: another feed"


def run_requests(nginx_port, publisher_port, publisher, on_half):
    """REQUESTS requests, feed after feed, from CLIENTS keep-alive clients; returns the cache
    statuses nginx reported, the latencies and the wall time."""
    paths = [f"/feed-{n}.xml" for n in range(FEEDS) for _ in range(REQUESTS // FEEDS)]
    local = threading.local()
    done = []
    done_lock = threading.Lock()

    def one(path):
        if not hasattr(local, "connection"):
            local.connection = http.client.HTTPConnection("127.0.0.1", nginx_port, timeout=60)
        started = time.monotonic()
        local.connection.request("GET", f"/core.php?http://127.0.0.1:{publisher_port}{path}",
                                 headers=CACHE_STATUS_WANTED)
        reply = local.connection.getresponse()
        body = reply.read()
        latency = time.monotonic() - started
        check_reply(publisher, path, reply.status, dict(reply.getheaders()), body)
        with done_lock:
            done.append(path)
            if len(done) == STOP_AFTER:
                on_half()
        return reply.getheader("X-Cache-Status", "-"), latency

    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
        results = list(pool.map(one, paths))
    return results, time.monotonic() - started


# Readers get no cache status; the operator's checks ask for it.
CACHE_STATUS_WANTED = {"Lentix-Cache-Status": "1"}
Z85 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#"


def copy_tag(copy):
    """The tag a reader sends for its copy (docs/protocol.md): the first 16 bytes of the copy's
    SHA-256 in Z85."""
    digest = hashlib.sha256(copy).digest()[:16]
    tag = ""
    for at in range(0, 16, 4):
        value = int.from_bytes(digest[at:at + 4], "big")
        group = ""
        for _ in range(5):
            value, digit = divmod(value, 85)
            group = Z85[digit] + group
        tag += group
    return tag


def check_repeat_downloads(nginx_port, publisher_port):
    """Every feed, through nginx: a reader that names its current copy gets a 304, one with no
    copy the zstd reply (226); neither reaches the cache, so a plain request still gets gzip."""
    connection = http.client.HTTPConnection("127.0.0.1", nginx_port, timeout=60)

    def get(path, headers):
        connection.request("GET", f"/core.php?http://127.0.0.1:{publisher_port}{path}",
                           headers=headers)
        reply = connection.getresponse()
        return reply, reply.read()

    for path in [f"/feed-{n}.xml" for n in range(FEEDS)]:
        reply, body = get(path, {})
        assert reply.status == 200 and reply.getheader("L") == "1", (path, reply.getheaders())
        tag = copy_tag(gzip.decompress(body) + b"\n")
        for held, status, expected in ((tag, 304, b""), ("-", 226, b"\x28\xb5\x2f\xfd")):
            reply, repeat = get(path, {"L": held, **CACHE_STATUS_WANTED})
            assert reply.status == status and repeat[:4] == expected, (path, held, repeat[:20])
            assert reply.getheader("X-Cache-Status") == "BYPASS", reply.getheaders()
        reply, again = get(path, {})
        assert again == body, f"{path}: the cache holds a repeat reply"


def wrk(url, seconds, work, name):
    output = subprocess.run(["wrk", "-t2", "-c32", f"-d{seconds}s", "--latency", url],
                            capture_output=True, text=True, check=True, timeout=seconds + 30).stdout
    with open(os.path.join(work, name + ".txt"), "w", encoding="utf-8") as out:
        out.write(output)
    rps = re.search(r"Requests/sec:\s*([\d.]+)", output).group(1)
    p99 = re.search(r"^\s*99%\s*(\S+)", output, re.MULTILINE).group(1)
    errors = "; ".join(re.findall(r"^\s*((?:Non-2xx|Socket errors).*)$", output, re.MULTILINE))
    print(f"wrk {name}: {rps} req/s, p99 {p99}, errors: {errors or 'none'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--nginx-template", required=True)
    parser.add_argument("--wrk", type=int, default=0, help="seconds per wrk run (0: none)")
    args = parser.parse_args()
    publisher = Publisher()
    publisher_port = publisher.server_address[1]
    with nginx_tier(args.server, args.nginx_template, publisher,
                    ["--refresh", str(REFRESH_SECONDS)], "lentix-scale-") as tier:
        stopped = tier.instances[0]
        results, seconds = run_requests(tier.nginx_port, publisher_port, publisher,
                                        lambda: stopped.process.send_signal(signal.SIGTERM))
        assert stopped.wait(10) == 0, "the stopped instance did not exit cleanly"
        with open(os.path.join(tier.work, "nginx-error.log"), encoding="utf-8") as log:
            met_stopped = [line for line in log
                           if f'upstream: "http://127.0.0.1:{tier.ports[0]}/' in line]
        # Requests did meet the stopped instance, and were answered all the same.
        assert met_stopped, "no request met the stopped instance"
        # A feed whose fetch was under way in the stopped instance is fetched again by the
        # other one: one more fetch and one more miss for each such feed.
        # Such feeds show in nginx's log, or in the stopped instance's log as a 503.
        with open(os.path.join(tier.work, "server-0.log"), encoding="utf-8") as log:
            refused = [line for line in log if " 503 " in line]
        interrupted = set(re.findall(r'GET /core\.php\?http://127\.0\.0\.1:\d+(/[^ "]+)',
                                     "".join(met_stopped)))
        interrupted |= set(re.findall(r"GET http://127\.0\.0\.1:\d+(/\S+) 503 ",
                                      "".join(refused)))
        statuses = [status for status, _ in results]
        latencies = sorted(latency for _, latency in results)
        hits = statuses.count("HIT")
        print(f"{REQUESTS} requests over {FEEDS} feeds through nginx, one of two instances "
              f"stopped after {STOP_AFTER}: all correct; {REQUESTS / seconds:.0f} req/s, "
              f"p99 {latencies[int(len(latencies) * 0.99) - 1] * 1000:.1f} ms, "
              f"cache hits {hits}/{REQUESTS}")
        fetches = publisher.fetches
        print(f"publisher fetches per feed: {sorted(set(fetches.values()))}")
        # Each instance keeps its own cache: never more than one fetch per feed per instance.
        assert all(1 <= count <= 2 for count in fetches.values()), fetches
        # The replies tell nginx how long they stay fresh: it answers from its cache and one
        # fetch per feed reaches the publisher.
        assert all(count == 1 for path, count in fetches.items()
                   if path not in interrupted), (fetches, interrupted)
        assert hits >= REQUESTS - FEEDS - len(interrupted), (statuses, interrupted)
        # With one instance stopped, the other builds the replies of all the feeds.
        check_repeat_downloads(tier.nginx_port, publisher_port)
        print("repeat downloads through nginx: unchanged copies get empty replies, "
              "none reaches the cache")
        if args.wrk:
            target = f"/core.php?http://127.0.0.1:{publisher_port}/feed-0.xml"
            wrk(f"http://127.0.0.1:{tier.nginx_port}{target}", args.wrk, tier.work, "nginx")
            wrk(f"http://127.0.0.1:{tier.ports[1]}{target}", args.wrk, tier.work, "lentix-server")


if __name__ == "__main__":
    main()

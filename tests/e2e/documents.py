"""What the reader should have stored: the server's reply fetched independently, as the reader
stores it."""

import gzip
import http.client
import xml.etree.ElementTree as ET

QUOTE_REFERENCES = (b"&#x91;", b"&#x92;", b"&#x93;", b"&#x94;")


def server_reply(port, feed_url):
    """GET core.php?<feed URL> from the server on 127.0.0.1, the request target sent as is."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", "/core.php?" + feed_url)
        response = connection.getresponse()
        body = response.read()
        if response.status != 200:
            raise AssertionError(f"server answered {response.status}: {body[:200]!r}")
        return body
    finally:
        connection.close()


def stored_copy(reply):
    """The offline copy a reply becomes: gunzipped, the four quote references turned into
    apostrophes, every line ended by one LF."""
    lines = gzip.decompress(reply).split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    fixed = []
    for line in lines:
        line = line[:-1] if line.endswith(b"\r") else line
        for reference in QUOTE_REFERENCES:
            line = line.replace(reference, b"'")
        fixed.append(line + b"\n")
    return b"".join(fixed)


def items(document):
    """(title, description) of each item, in document order."""
    return [(item.findtext("title"), item.findtext("description"))
            for item in ET.fromstring(document).iter("item")]

"""What the repeat-download benches share: the corpus feed a reader held before its newest item,
and the tag a reader sends for its copy (docs/protocol.md)."""
import hashlib
import re


def without_first_item(document):
    """The publisher's bytes less their first item or entry; None when there is none."""
    for tag in (b"item", b"entry"):
        found = re.search(rb"<%s[\s>].*?</%s>" % (tag, tag), document, re.S)
        if found:
            return document[:found.start()] + document[found.end():]
    return None


def copy_tag(copy):
    """The first 16 bytes of the copy's SHA-256, in Z85 (big-endian groups of four bytes)."""
    alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#"
    digest = hashlib.sha256(copy).digest()[:16]
    tag = ""
    for at in range(0, 16, 4):
        value = int.from_bytes(digest[at:at + 4], "big")
        tag += "".join(alphabet[value // 85 ** power % 85] for power in range(4, -1, -1))
    return tag

"""What the repeat-download benches share: the corpus feed a reader held before its newest item,
and the tag a reader sends for its copy (docs/protocol.md)."""
import re


def without_first_item(document):
    """The publisher's bytes less their first item or entry; None when there is none."""
    for tag in (b"item", b"entry"):
        found = re.search(rb"<%s[\s>].*?</%s>" % (tag, tag), document, re.S)
        if found:
            return document[:found.start()] + document[found.end():]
    return None


def copy_tag(copy):
    """64-bit FNV-1a of the copy's bytes, in hex."""
    value = 0xcbf29ce484222325
    for byte in copy:
        value = ((value ^ byte) * 0x100000001b3) % (1 << 64)
    return f"{value:016x}"

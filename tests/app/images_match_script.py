#!/usr/bin/env python3
"""The embedded pictures are exactly what resources/draw_images.py draws: redraws them into a
temporary folder and compares every file byte for byte with resources/images/."""
import os
import subprocess
import sys
import tempfile

source = os.path.join(os.environ["LENTIX_SOURCE_DIR"], "resources")
committed = os.path.join(source, "images")
with tempfile.TemporaryDirectory() as drawn:
    subprocess.run([sys.executable, os.path.join(source, "draw_images.py"), drawn], check=True)
    names = sorted(os.listdir(drawn))
    differ = [n for n in names
              if not os.path.exists(os.path.join(committed, n))
              or open(os.path.join(drawn, n), "rb").read()
              != open(os.path.join(committed, n), "rb").read()]
    extra = sorted(set(os.listdir(committed)) - set(names))
if differ or extra:
    print("redraw with resources/draw_images.py; differing:", differ, "not drawn:", extra)
    sys.exit(1)
print(len(names), "pictures match")

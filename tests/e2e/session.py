"""One end-to-end run under X: its options, a folder of its own, screenshots kept as artefacts,
and a screenshot of the moment it failed. Exit codes: 0 passed, 1 failed, 77 no X display."""

import argparse
import os
import shutil
import tempfile
import traceback

import display

SKIPPED = 77


def run(description, options, make_road):
    """Parses `options` (each required), builds the road with make_road(args, workdir) and runs
    it; the road has run() and stop(), and its args carry --artefacts."""
    parser = argparse.ArgumentParser(description=description)
    for option in options:
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY") or not display.available():
        print("no X display: skipped")
        return SKIPPED
    shutil.rmtree(args.artefacts, ignore_errors=True)
    os.makedirs(args.artefacts)
    with tempfile.TemporaryDirectory(prefix="lentix-e2e-") as workdir:
        road = make_road(args, workdir)
        try:
            road.run()
        except Exception:
            traceback.print_exc()
            try:
                display.Screenshot().save(os.path.join(args.artefacts, "failure.png"))
            except display.DisplayError as error:
                print(f"no failure screenshot: {error}")
            print(f"artefacts: {args.artefacts}")
            return 1
        finally:
            road.stop()
    print(f"passed; screenshots in {args.artefacts}")
    return 0

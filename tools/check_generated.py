#!/usr/bin/env python3
"""Checks that the committed content is what the generators write: copies tools/ and content/ to
a scratch folder, runs every generator there and lists each file that comes out different (or
new). Exit 0 when everything matches, 1 otherwise. Run it after changing a generator's table and
before committing, or let the test suite run it."""
import filecmp
import pathlib
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def main():
    with tempfile.TemporaryDirectory(prefix="parapet-generated-") as scratch:
        root = pathlib.Path(scratch)
        shutil.copytree(SOURCE / "tools", root / "tools")
        shutil.copytree(SOURCE / "content", root / "content")
        for generator in sorted((root / "tools").glob("gen_*.py")):
            done = subprocess.run([sys.executable, str(generator)], cwd=root, capture_output=True, text=True)
            if done.returncode != 0:
                print(f"{generator.name} failed:\n{done.stderr}", file=sys.stderr)
                return 1
        differing = []
        for made in sorted((root / "content").rglob("*")):
            if not made.is_file():
                continue
            committed = SOURCE / made.relative_to(root)
            if not committed.exists() or not filecmp.cmp(made, committed, shallow=False):
                differing.append(str(made.relative_to(root)))
        if differing:
            print("the generators write content that differs from the committed files (run tools/gen_*.py "
                  "and commit the result):", file=sys.stderr)
            for name in differing:
                print("  " + name, file=sys.stderr)
            return 1
    print("the committed content is what the generators write")
    return 0


if __name__ == "__main__":
    sys.exit(main())

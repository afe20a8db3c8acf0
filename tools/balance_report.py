#!/usr/bin/env python3
"""Lets the bot (parapet --autoplay) play each of the thirty level slots headless from a fresh
store and writes what it took to docs/balance.md: one line a level with the time to win, the health
left, the shots, the kills and the grenades used. Run it after changing the level table:

    tools/balance_report.py [--exe build/debug/app/parapet] [--jobs 4] [--seed 1]
"""
import argparse
import concurrent.futures
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def play(exe, slot, seed):
    with tempfile.TemporaryDirectory(prefix=f"parapet-balance-{slot}-") as scratch:
        trace = pathlib.Path(scratch) / "trace.jsonl"
        subprocess.run([exe, "--headless", "--autoplay=1", "--frames", str(60 * 400), "--level", str(slot),
                        "--seed", str(seed), "--data-dir", str(pathlib.Path(scratch) / "data"), "--trace", str(trace)],
                       check=True, capture_output=True)
        for line in trace.read_text().splitlines():
            record = json.loads(line)
            if record["kind"] == "autoplay":
                return record
    return {"level": slot, "result": "no end", "seconds": 0, "health": 0, "shots": 0, "kills": 0, "grenades": 0}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=str(ROOT / "build" / "debug" / "app" / "parapet"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default=str(ROOT / "docs" / "balance.md"))
    args = parser.parse_args()
    table = {row["slot"]: row for row in json.loads((ROOT / "content" / "tables" / "levels.json").read_text())["levels"]}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = list(pool.map(lambda s: play(args.exe, s, args.seed), range(1, 31)))
    lines = ["# Balance", "",
             "What the bot (`parapet --autoplay`, seed %d) took to win each level slot, headless from a fresh" % args.seed,
             "store with the starting rifle. Time is game seconds from the start of the battle to the win",
             "(the kill camera's slow motion included); health is out of 4500. Written by",
             "`tools/balance_report.py`; run it again after changing `content/tables/levels.json`.", "",
             "| slot | theme | waves | enemies | timer s | result | time to win s | health left | shots | kills | grenades |",
             "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for r in runs:
        row = table[r["level"]]
        enemies = sum(len(w["soldiers"]) + len(w.get("throwers", [])) + len(w.get("flyers", [])) for w in row["waves"])
        lines.append(f"| {r['level']} | {row['theme']} | {len(row['waves'])} | {enemies} | {row['timer']} | {r['result']} | "
                     f"{r['seconds']:.1f} | {r['health']} | {r['shots']} | {r['kills']} | {r['grenades']} |")
    won = [r for r in runs if r["result"] == "win"]
    lines += ["", f"Won {len(won)} of 30; fastest win {min(r['seconds'] for r in won):.1f} s, "
              f"slowest {max(r['seconds'] for r in won):.1f} s." if won else "", ""]
    pathlib.Path(args.out).parent.mkdir(parents=True, exist_ok=True)
    pathlib.Path(args.out).write_text("\n".join(lines))
    print("\n".join(lines))
    return 0 if len(won) == 30 else 1


if __name__ == "__main__":
    sys.exit(main())

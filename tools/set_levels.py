#!/usr/bin/env python3
"""Set the DifficultyLevel column of data/wordlist.tsv.

    python3 tools/set_levels.py

Each word's level is cut from how common it is (data/frequency.tsv:
SUBTLEX-US lemma counts; the most common third of the list is Easy, the
rarest third Difficult), unless data/levels.tsv records a hand decision for
it.  Refuses to write when a word list would lose one of the three levels.

A replaced word shifts every count's rank, so a decision can come to repeat
the level the frequency cut now gives; such lines say nothing, and this
removes them from data/levels.tsv (naming each), since the check refuses them.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_wordlist as cw  # noqa: E402

DATA = os.path.join(cw.REPO, "data")


def main():
    path = os.path.join(DATA, "wordlist.tsv")
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header, body = lines[0], [l for l in lines[1:] if l]
    rows = [l.split("\t") for l in body]
    counts = {r["word"]: int(r["count"])
              for _, r, _ in cw.read_table(os.path.join(DATA, "frequency.tsv"), ("word", "count"))}
    missing = [r[1] for r in rows if r[1] not in counts]
    if missing:
        sys.exit("no frequency for %s: run tools/wordfreq.py first" % ", ".join(missing))
    levels = cw.frequency_levels([r[1] for r in rows], counts)
    levels_path = os.path.join(DATA, "levels.tsv")
    redundant = set()
    for _, d, _ in cw.read_table(levels_path, ("word", "level", "reason")) or []:
        if levels.get(d["word"]) == d["level"]:
            redundant.add(d["word"])
        levels[d["word"]] = d["level"]
    for r in rows:
        r[4] = levels[r[1]]
    for k in range(cw.LIST_COUNT):
        lo, hi = cw.list_bounds(k)
        have = {r[4] for r in rows[lo - 1:hi]}
        if have != set(cw.LEVELS):
            sys.exit("word list %d (IDs %d-%d) would hold only %s" % (k + 1, lo, hi, ", ".join(sorted(have))))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header + "\n" + "".join("\t".join(r) + "\n" for r in rows))
    if redundant:
        with open(levels_path, encoding="utf-8") as f:
            kept = [l for l in f.read().split("\n")[:-1] if l.split("\t")[0] not in redundant]
        with open(levels_path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(kept) + "\n")
        for w in sorted(redundant):
            print("dropped the decision for %s: the frequency cut now gives %s" % (w, levels[w]))
    for lv in cw.LEVELS:
        print("%-12s %d" % (lv, sum(1 for r in rows if r[4] == lv)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

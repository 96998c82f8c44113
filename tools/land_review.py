#!/usr/bin/env python3
"""Land a reviewer's rows in data/wordlist.tsv and record them as read.

    python3 tools/land_review.py --pass LABEL FILE.tsv...

FILE.tsv holds the reviewed rows, tab-separated, with the header
    ID word meaning sentence level action old_word note
(the reviewer's worksheet; level is the reviewer's own judgment, which
informs the hand decisions in data/levels.tsv but is not written here).
Each row replaces the word, meaning and sentence of its ID, and
data/review.tsv records the ID, the word, the hash of what was read and
LABEL.  A replacement must name the word it replaces; an ID whose word
differs from the worksheet's old word is refused, so a worksheet made from
an older list cannot overwrite newer rows.  Run tools/wordfreq.py and
tools/set_levels.py afterwards for the levels of new words.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_wordlist as cw  # noqa: E402

DATA = os.path.join(cw.REPO, "data")
COLUMNS = ("ID", "word", "meaning", "sentence", "level", "action", "old_word", "note")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--pass", dest="label", required=True)
    ap.add_argument("--data", default=DATA)
    ap.add_argument("--range", metavar="FIRST-LAST",
                    help="the reviewer read every row of these IDs: rows of the range that the "
                         "worksheet leaves out passed as they are")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args(argv)
    data = args.data

    path = os.path.join(data, "wordlist.tsv")
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header, rows = lines[0], [l.split("\t") for l in lines[1:] if l]
    review_path = os.path.join(data, "review.tsv")
    recorded = {}
    if os.path.exists(review_path):
        for _, r, _ in cw.read_table(review_path, ("ID", "word", "hash", "pass")):
            recorded[int(r["ID"])] = r
    problems = []
    landed = 0
    for name in args.files:
        for n, r, nf in cw.read_table(name, COLUMNS):
            where = "%s:%d" % (name, n)
            if nf != len(COLUMNS) or not r["ID"].isdigit() or not 1 <= int(r["ID"]) <= len(rows):
                problems.append("%s: expected %d fields with an ID" % (where, len(COLUMNS)))
                continue
            row = rows[int(r["ID"]) - 1]
            was = r["old_word"] if r["action"] == "replace" else r["word"]
            if r["action"] not in ("keep", "edit", "replace") or row[1] != was:
                problems.append("%s: ID %s holds %r, the worksheet expects %r (%s)"
                                % (where, r["ID"], row[1], was, r["action"]))
                continue
            row[1], row[2], row[3] = r["word"], r["meaning"].strip(), r["sentence"].strip()
            recorded[int(r["ID"])] = {"ID": r["ID"], "word": row[1], "pass": args.label,
                                      "hash": cw.row_hash(row[1], row[2], row[3])}
            landed += 1
    if args.range:
        first, _, last = args.range.partition("-")
        changed = {int(r["ID"]) for name in args.files for _, r, _ in cw.read_table(name, COLUMNS)}
        for rid in range(int(first), int(last) + 1):
            if rid not in changed:
                row = rows[rid - 1]
                recorded[rid] = {"ID": str(rid), "word": row[1], "pass": args.label,
                                 "hash": cw.row_hash(row[1], row[2], row[3])}
    if problems:
        sys.exit("\n".join(problems) + "\nnothing landed")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header + "\n" + "".join("\t".join(r) + "\n" for r in rows))
    with open(review_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Rows read against data/REVIEW.md: ID, word, a hash of word, meaning and\n"
                "# sentence as read (tools/check_wordlist.py row_hash), and the review pass.\n"
                "# Written by tools/land_review.py; a row edited later must be read again.\n"
                "ID\tword\thash\tpass\n")
        for rid in sorted(recorded):
            r = recorded[rid]
            f.write("%s\t%s\t%s\t%s\n" % (rid, r["word"], r["hash"], r["pass"]))
    print("landed %d rows; %d of %d rows recorded as reviewed" % (landed, len(recorded), len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

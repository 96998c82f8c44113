#!/usr/bin/env python3
"""Check data/wordlist.tsv against the rules the word database relies on.

    python3 tools/check_wordlist.py [FILE] [--wordnet DIR]

Exits 0 when the file is sound; otherwise prints one line per fault (file,
line, what is wrong) and exits 1.  Irregular forms (forsook, misled) count
as uses of a word when WordNet's *.exc files are found (default
/usr/share/wordnet); without them only regular inflections are known.
"""

import argparse
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = "ID\tword\tmeaning\tsentence\tDifficultyLevel"
ROWS = 2854
LEVELS = ("Easy", "Intermediate", "Difficult")
LIST_SIZE = 40
LIST_COUNT = 71
VOWELS = frozenset("aeiou")

# Words that must never appear, whatever any source says.
FORBIDDEN = frozenset({
    "bitch", "bastard", "crap", "cunt", "dago", "dyke", "fag", "faggot", "fuck",
    "gook", "honky", "jap", "kike", "nigger", "paki", "piss", "queer", "retard",
    "shit", "slut", "spic", "twat", "wetback", "whore", "wog",
})


def list_of(row_id):
    """0-based index of the word list holding an ID (the last one holds 54)."""
    return min((row_id - 1) // LIST_SIZE, LIST_COUNT - 1)


def list_bounds(k):
    first = LIST_SIZE * k + 1
    last = ROWS if k == LIST_COUNT - 1 else first + LIST_SIZE - 1
    return first, last


def regular_forms(w):
    """The word and its regular inflections, over every part of speech."""
    forms = {w, w + "s", w + "es", w + "ed", w + "d", w + "ing", w + "er", w + "est",
             w + "r", w + "st"}
    if w.endswith("y") and len(w) > 1 and w[-2] not in VOWELS:
        stem = w[:-1]
        forms |= {stem + "ies", stem + "ied", stem + "ier", stem + "iest"}
    if w.endswith("e"):
        forms.add(w[:-1] + "ing")
    if w.endswith("ie"):
        forms.add(w[:-2] + "ying")
    if w.endswith("c"):
        forms |= {w + "ked", w + "king", w + "ks"}
    if len(w) >= 3 and w[-1] not in VOWELS and w[-1] not in "hwxy" and w[-2] in VOWELS:
        c = w[-1]
        forms |= {w + c + "ed", w + c + "ing", w + c + "er", w + c + "est"}
    return forms


def read_irregular(wndir):
    """base -> irregular forms from WordNet's *.exc files, or None if absent."""
    names = ("noun.exc", "verb.exc", "adj.exc", "adv.exc")
    if not wndir or not all(os.path.exists(os.path.join(wndir, n)) for n in names):
        return None
    irregular = {}
    for n in names:
        with open(os.path.join(wndir, n), encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                for base in fields[1:]:
                    irregular.setdefault(base, set()).add(fields[0])
    return irregular


def stray_quote(text):
    """A single quote that is no apostrophe (don't, John's, the players' union)."""
    for i, ch in enumerate(text):
        if ch != "'":
            continue
        before = text[i - 1] if i > 0 else ""
        after = text[i + 1] if i + 1 < len(text) else ""
        if before.isalpha() and after.isalpha():
            continue
        if before in "sS" and not after.isalnum():
            continue
        return True
    return False


def check(path, irregular):
    faults = []

    def fault(line, msg):
        faults.append("%s:%d: %s" % (path, line, msg))

    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        return ["%s: cannot read: %s" % (path, e)]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return ["%s: not UTF-8: %s" % (path, e)]
    if text.startswith("\ufeff"):
        fault(1, "byte order mark before the header")
        text = text[1:]
    if "\r" in text:
        fault(1, "carriage return in the file (line ends must be LF)")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != HEADER:
        fault(1, "header must be exactly %r" % HEADER)
    body = lines[1:]
    if len(body) != ROWS:
        fault(1, "expected %d rows, found %d" % (ROWS, len(body)))

    seen = {}
    rows = []
    for n, line in enumerate(body, start=2):
        fields = line.split("\t")
        if len(fields) != 5:
            fault(n, "expected 5 tab-separated fields, found %d" % len(fields))
            continue
        rid, word, meaning, sentence, level = fields
        if not re.fullmatch(r"[1-9][0-9]*", rid):
            fault(n, "ID %r is not a plain positive number" % rid)
            continue
        rid = int(rid)
        if rid != n - 1:
            fault(n, "ID %d out of sequence (expected %d)" % (rid, n - 1))
        for name, value in (("word", word), ("meaning", meaning), ("sentence", sentence)):
            if not value.strip():
                fault(n, "%s is empty" % name)
            elif value != value.strip() or "  " in value:
                fault(n, "%s has stray spaces" % name)
        if not re.fullmatch(r"[a-z]+(-[a-z]+)*", word):
            fault(n, "word %r is not a lowercase word (proper noun or abbreviation?)" % word)
        if word in FORBIDDEN:
            fault(n, "word %r is offensive" % word)
        if word in seen:
            fault(n, "word %r also on line %d" % (word, seen[word]))
        seen.setdefault(word, n)
        if "`" in meaning or '"' in meaning:
            fault(n, "meaning holds a backquote or double quote")
        if level not in LEVELS:
            fault(n, "DifficultyLevel %r is not one of %s" % (level, ", ".join(LEVELS)))
        check_sentence(n, word, sentence, irregular, fault)
        rows.append((rid, word, level, n))

    if len(rows) == ROWS and all(r[0] == i + 1 for i, r in enumerate(rows)):
        check_lists(rows, fault)
    counts = {lv: sum(1 for r in rows if r[2] == lv) for lv in LEVELS}
    for lv in LEVELS:
        if rows and abs(counts[lv] - len(rows) / 3) > 0.02 * len(rows):
            fault(1, "%s holds %d words, not about a third of %d" % (lv, counts[lv], len(rows)))
    return faults


def check_sentence(n, word, sentence, irregular, fault):
    if not sentence:
        return
    if not sentence[0].isupper():
        fault(n, "sentence does not start with a capital letter")
    if not sentence.endswith(".") or sentence.endswith("..") or sentence[-2:-1] in (" ", "?", "!"):
        fault(n, "sentence does not end with a single full stop")
    if '"' in sentence or "`" in sentence:
        fault(n, "sentence holds a double quote or backquote")
    if "--" in sentence:
        fault(n, "sentence holds a doubled dash")
    if stray_quote(sentence):
        fault(n, "sentence holds a stray single quote")
    forms = regular_forms(word)
    if irregular is not None:
        forms |= irregular.get(word, set())
    toks = re.findall(r"[a-z]+(?:-[a-z]+)*", sentence.lower())
    parts = set(toks) | {p for t in toks for p in t.split("-")}
    if not forms & parts:
        fault(n, "sentence does not use %r or an inflection of it%s" % (
            word, "" if irregular is not None else " (irregular forms unknown: no WordNet *.exc files)"))


def check_lists(rows, fault):
    by_list = {}
    for rid, word, level, n in rows:
        by_list.setdefault(list_of(rid), []).append((word, level, n))
    for k in range(LIST_COUNT):
        first, last = list_bounds(k)
        members = by_list.get(k, [])
        line = members[0][2] if members else 1
        words = [m[0] for m in members]
        if words != sorted(words):
            fault(line, "word list %d (IDs %d-%d) is not in alphabetical order" % (k + 1, first, last))
        size = len(members)
        lo, hi = size // 3, -(-size // 3)
        for lv in LEVELS:
            c = sum(1 for m in members if m[1] == lv)
            if c == 0:
                fault(line, "word list %d (IDs %d-%d) has no %s word" % (k + 1, first, last, lv))
            elif not lo <= c <= hi:
                fault(line, "word list %d (IDs %d-%d) has %d %s words (expected %d to %d)"
                      % (k + 1, first, last, c, lv, lo, hi))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("file", nargs="?", default=os.path.join(REPO, "data", "wordlist.tsv"))
    ap.add_argument("--wordnet", default="/usr/share/wordnet",
                    help="WordNet dict folder with the *.exc files of irregular forms")
    args = ap.parse_args(argv)
    faults = check(args.file, read_irregular(args.wordnet))
    for f in faults[:200]:
        print(f, file=sys.stderr)
    if len(faults) > 200:
        print("... and %d more faults" % (len(faults) - 200), file=sys.stderr)
    if faults:
        print("%s: FAILED with %d fault(s)" % (args.file, len(faults)), file=sys.stderr)
        return 1
    print("%s: OK" % args.file)
    return 0


if __name__ == "__main__":
    sys.exit(main())

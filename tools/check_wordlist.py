#!/usr/bin/env python3
"""Check data/wordlist.tsv: the rules the program relies on and the faults a
teacher marks that a rule can catch.

    python3 tools/check_wordlist.py [--data DIR] [--all] [--stats]

Exits 0 when the word list is sound; otherwise prints one line per fault
(file, line, what is wrong) and exits 1.

Two kinds of rules:

* Structure, for every row: the header, IDs 1 to 2854 in order, five fields,
  lowercase headwords without repeats, the three level texts, each of the 71
  word lists holding all three levels, no sentence or meaning used twice, no
  word from the block list, sentences that use their word, levels that follow
  the frequency cut (data/frequency.tsv) unless a hand decision in
  data/levels.tsv says otherwise, and every row in data/review.tsv unchanged
  since it was read.
* Teaching quality, for the rows recorded in data/review.tsv (all of them,
  with --all): sentences with a subject and a finite verb, 6 to 20 words;
  meanings that say what the word means rather than negating or nominalising
  it; no doubled words, "a"/"an" by the sound that follows, American
  spelling, no bracketed notes, and he/she balanced.

The rules themselves are functions of one row or one text, so that
tests/data/test_check_wordlist.py can show each one catching its fault.
"""

import argparse
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wordforms  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = "ID\tword\tmeaning\tsentence\tDifficultyLevel"
ROWS = 2854
LEVELS = ("Easy", "Intermediate", "Difficult")
LIST_SIZE = 40
LIST_COUNT = 71
DICT_DIR = "/usr/share/dict"

# Words that must never appear in a headword, a meaning or a sentence:
# slurs and vulgar words, and names that date a sentence or take a side.
BLOCKED = frozenset("""
    bitch bastard crap cunt dago dyke fag faggot fuck gook honky jap kike
    nigger paki piss queer retard shit slut spic twat wetback whore wog
    savages primitives
    mitterand mitterrand thatcher reagan nixon clinton obama
    stalin hitler mussolini churchill kennedy
    democrats republicans tories labourites communists nazis
""".split())
# Phrases blocked in the same way (dated framings and names of two words).
BLOCKED_PHRASES = ("viet nam", "primitive people", "primitive peoples", "the orient",
                   "red indian", "eskimo")
# Headwords whose everyday sense is sexual, vulgar or bodily.
BLOCKED_HEADWORDS = frozenset("""
    screw hump horny erection orgasm pimp prostitute sodomy
    buttock bosom breast nipple penis scrotum testicle genital
    lewd lecherous lustful randy seduce seductive raunchy smutty
""".split())

# British spellings that American word lists also accept as variants; the
# lists below are the forms this word list does not use.
BRITISH_VARIANTS = frozenset("""
    travelled travelling traveller travellers catalogue catalogues catalogued
    theatre theatres grey greys judgement judgements programme programmes
    cheque cheques practise practised practising licence licences ageing
    fulfil fulfils enrol enrols jewellery plough ploughs ploughed tyre tyres
    kerb mould moulds mouldy sceptic sceptical scepticism moustache pyjamas
    storey storeys labelled labelling modelled modelling levelled fuelled
    signalled counselled counselling marvellous woollen analogue aluminium
    manoeuvre manoeuvres oestrogen paediatric encyclopaedia mediaeval
    whilst amongst
""".split())

AUXILIARIES = frozenset("""
    am is are was were be been being has have had do does did
    can could will would shall should may might must ought
""".split())
DETERMINERS = frozenset("""
    a an the this that these those my your his her its our their
    some any no every each either neither another such what which whose
    to of in on at by for with from into onto over under about after before
    between through during without within against among toward towards upon
    very too so more most less least much many few several all both
""".split())
ARTICLES = frozenset("""
    a an the this that these those my your his her its our their
    some any no every each either neither another such what which whose
""".split())
SUBJECT_PRONOUNS = frozenset("i you he she it we they there this that these those".split())

A_EXCEPTIONS = ("uni", "use", "usu", "usa", "uti", "utop", "eu", "one", "once", "ewe", "uran",
                "ure", "u-")
AN_EXCEPTIONS = ("hour", "honest", "honor", "heir", "herb")

NEGATION_FRAMES = re.compile(
    r"^(not|un|non|lack of|lacking|absence of|without|the opposite of|opposite of|"
    r"(the |a |an )?(quality|state|condition|act|process|fact|result|action|"
    r"practice|property|characteristic|degree)( or (the )?(quality|state|condition|act|process))? (of |in )?(being |having |making |"
    r"the |a |an )?|characterized by|relating to|of or relating to|having|"
    r"capable of being|able to be|in an? )",
    re.I)


def list_of(row_id):
    """0-based index of the word list holding an ID (the last one holds 54)."""
    return min((row_id - 1) // LIST_SIZE, LIST_COUNT - 1)


def list_bounds(k):
    first = LIST_SIZE * k + 1
    last = ROWS if k == LIST_COUNT - 1 else first + LIST_SIZE - 1
    return first, last


def row_hash(word, meaning, sentence):
    """What a review vouches for: the word with its meaning and sentence."""
    text = "\t".join((word, meaning, sentence)).encode("utf-8")
    return hashlib.sha256(text).hexdigest()[:12]


def _expand(text):
    """Contractions spelled out, so that "didn't" shows its verb."""
    t = text.lower().replace("\u2019", "'")
    t = re.sub(r"n't\b", " not", t)
    for short, full in (("'re", " are"), ("'ve", " have"), ("'ll", " will"),
                        ("'m", " am"), ("'d", " would")):
        t = t.replace(short, full)
    t = re.sub(r"'s\b", "", t)
    return re.findall(r"[a-z]+(?:-[a-z]+)*", t)


class Lexicon:
    """What the rules need to know about English words: parts of speech and
    verb forms from WordNet, inflections from the shared word forms, and the
    American and British spelling lists."""

    def __init__(self, wndir=wordforms.DEFAULT_WORDNET, dictdir=DICT_DIR):
        self.forms = wordforms.Forms(wordforms.read_exceptions(wndir))
        self.pos = {}
        for p, name in wordforms.POS_FILES:
            path = os.path.join(wndir, "index." + name)
            if os.path.exists(path):
                with open(path, encoding="latin-1") as f:
                    for line in f:
                        if not line.startswith(" "):
                            self.pos.setdefault(line.split(" ", 1)[0], set()).add(p)
        self.verb_forms = {}
        for w, kinds in self.pos.items():
            if "v" in kinds and "_" not in w:
                for f in self.forms.of_pos(w, "v"):
                    self.verb_forms.setdefault(f, set()).add(w)
        self.american = self._words(os.path.join(dictdir, "american-english-huge"))
        self.british = self._words(os.path.join(dictdir, "british-english"))

    @staticmethod
    def _words(path):
        if not os.path.exists(path):
            return set()
        with open(path, encoding="utf-8", errors="replace") as f:
            return {w.strip().lower() for w in f}

    def is_verb_form(self, tok):
        return tok in self.verb_forms

    def pos_of(self, tok):
        """Parts of speech of a token, through its base forms."""
        kinds = set(self.pos.get(tok, ()))
        if tok in self.verb_forms:
            kinds.add("v")
        for suffix, repl in (("s", ""), ("es", ""), ("ies", "y")):
            if tok.endswith(suffix) and tok[: -len(suffix)] + repl in self.pos:
                if "n" in self.pos[tok[: -len(suffix)] + repl]:
                    kinds.add("n")
        return kinds


# ---------------------------------------------------------------- text rules

def sentence_faults(word, sentence, lex):
    """Faults of an example sentence a teacher would mark."""
    out = []
    toks = _expand(sentence)
    if not 6 <= len(toks) <= 20:
        out.append("sentence has %d words (6 to 20)" % len(toks))
    if not toks:
        return out
    first = toks[0]
    first_pos = lex.pos_of(first)
    # A gerund can be a subject (Losing ten games in a row demoralized the team).
    if (first not in SUBJECT_PRONOUNS and first not in DETERMINERS and first not in AUXILIARIES
            and not first.endswith("ing") and first_pos == {"v"}):
        out.append("sentence starts with the verb %r: it has no subject" % first)
    if first == "please":
        out.append("sentence is an instruction, not a statement")
    finite = False
    for i, t in enumerate(toks):
        prev = toks[i - 1] if i else ""
        if t in AUXILIARIES:
            finite = True
            break
        # after an article, a preposition or an adjective it is a noun (a look, his laconic
        # reply), unless it is a past form (starting over resonated with many)
        if t.endswith("ing") or (prev and lex.pos_of(prev) == {"a"}):
            continue
        if prev in DETERMINERS and not (t.endswith("ed") and prev not in ARTICLES):
            continue
        if lex.is_verb_form(t) and not (i == 0 and "n" in lex.pos_of(t)):
            finite = True
            break
    if not finite:
        out.append("sentence has no finite verb: a fragment")
    return out


def is_relative(tok, word):
    """tok is the word, an inflection or a close relative of it (advisable,
    advisability)."""
    n = 0
    for a, b in zip(tok, word):
        if a != b:
            break
        n += 1
    if n >= max(6, min(len(tok), len(word)) - 4) or (n == len(word) and n >= 3) or (n == len(tok) and n >= 5):
        return True
    # a prefix in front of the word (adroit, maladroit; ability, inability)
    return (len(tok) >= 5 and word.endswith(tok)) or (len(word) >= 5 and tok.endswith(word))


def meaning_faults(word, meaning):
    """Faults of a meaning a learner cannot use."""
    out = []
    toks = re.findall(r"[a-z]+", meaning.lower())
    if any(is_relative(t, word) for t in toks):
        framed = NEGATION_FRAMES.match(meaning.strip())
        rest = NEGATION_FRAMES.sub("", meaning.strip(), count=1) if framed else meaning
        rest_toks = re.findall(r"[a-z]+", rest.lower())
        if framed and rest_toks and is_relative(rest_toks[0], word) and len(rest_toks) <= 3:
            out.append("meaning only negates or nominalises the word (%r)" % meaning)
        elif len(toks) <= 4:
            out.append("meaning only restates the word through a relative of it (%r)" % meaning)
    if re.search(r"[()\[\]]|\be\.g\.|\betc\b|\bi\.e\.", meaning):
        out.append("meaning holds a bracketed note, e.g., i.e. or etc.")
    if ";" in meaning:
        out.append("meaning lists several senses (semicolon)")
    return out


def grammar_faults(text):
    """Doubled words and a/an before the wrong sound."""
    out = []
    toks = re.findall(r"[A-Za-z]+(?:-[A-Za-z]+)*", text)
    low = [t.lower() for t in toks]
    for a, b in zip(low, low[1:]):
        if a == b and a not in ("had", "that"):
            out.append("doubled word %r" % a)
        if a == "a" and b[0] in "aeiou" and not b.startswith(A_EXCEPTIONS):
            out.append("'a %s' should be 'an %s'" % (b, b))
        if a == "an" and b[0] not in "aeiou" and not b.startswith(AN_EXCEPTIONS):
            out.append("'an %s' should be 'a %s'" % (b, b))
    return out


def spelling_faults(text, lex):
    """British spellings in an American word list."""
    out = []
    for t in re.findall(r"[a-z]+", text.lower()):
        if t in BRITISH_VARIANTS or (t in lex.british and lex.american and t not in lex.american):
            out.append("British spelling %r" % t)
    return out


def blocked_faults(word, meaning, sentence):
    out = []
    if word in BLOCKED or word in BLOCKED_HEADWORDS:
        out.append("headword %r is on the block list" % word)
    for name, text in (("meaning", meaning), ("sentence", sentence)):
        low = text.lower()
        hit = [t for t in re.findall(r"[a-z]+", low) if t in BLOCKED]
        hit += [p for p in BLOCKED_PHRASES if re.search(r"\b%s\b" % re.escape(p), low)]
        if hit:
            out.append("%s holds %r, which is on the block list" % (name, hit[0]))
    return out


def frequency_levels(words, counts):
    """Level by frequency: the most common third Easy, the rarest Difficult."""
    ranked = sorted(words, key=lambda w: (-counts.get(w, 0), w))
    n = len(ranked)
    return {w: LEVELS[min(3 * i // n, 2)] for i, w in enumerate(ranked)}


# ---------------------------------------------------------------- data files

def read_table(path, columns):
    """Rows of a tab-separated file with a header line; # lines are comments."""
    rows = []
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        header = None
        for n, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                header = fields
                continue
            rows.append((n, dict(zip(columns, fields)), len(fields)))
    return rows


def check(data_dir, lex, everything=False, stats=None):
    path = os.path.join(data_dir, "wordlist.tsv")
    faults = []

    def fault(line, msg, where=path):
        faults.append("%s:%d: %s" % (where, line, msg))

    try:
        with open(path, "rb") as f:
            raw = f.read()
        text = raw.decode("utf-8")
    except (OSError, UnicodeDecodeError) as e:
        return ["%s: cannot read as UTF-8: %s" % (path, e)]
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

    rows = []
    seen = {}
    for n, line in enumerate(body, start=2):
        fields = line.split("\t")
        if len(fields) != 5:
            fault(n, "expected 5 tab-separated fields, found %d" % len(fields))
            continue
        rid, word, meaning, sentence, level = fields
        if not re.fullmatch(r"[1-9][0-9]*", rid) or int(rid) != n - 1:
            fault(n, "ID %r out of sequence (expected %d)" % (rid, n - 1))
            continue
        for name, value in (("word", word), ("meaning", meaning), ("sentence", sentence)):
            if not value.strip():
                fault(n, "%s is empty" % name)
            elif value != value.strip() or "  " in value:
                fault(n, "%s has stray spaces" % name)
            elif not value.isascii() or any(c in value for c in '"`'):
                fault(n, "%s holds a character outside plain ASCII text or a double quote" % name)
        if not re.fullmatch(r"[a-z]+(-[a-z]+)*", word):
            fault(n, "word %r is not a lowercase word (proper noun or abbreviation?)" % word)
        if word in seen:
            fault(n, "word %r also on line %d" % (word, seen[word]))
        seen.setdefault(word, n)
        if level not in LEVELS:
            fault(n, "DifficultyLevel %r is not one of %s" % (level, ", ".join(LEVELS)))
        if sentence and not sentence[0].isupper():
            fault(n, "sentence does not start with a capital letter")
        if not re.search(r"[^.?!]\.$", sentence):
            fault(n, "sentence does not end with a single full stop")
        if not lex.forms.uses_word(word, sentence):
            fault(n, "sentence does not use %r or an inflection of it" % word)
        for msg in blocked_faults(word, meaning, sentence):
            fault(n, msg)
        rows.append({"n": n, "id": int(rid), "word": word, "meaning": meaning,
                     "sentence": sentence, "level": level})

    # Repeated texts, over the whole list.
    for key in ("sentence", "meaning"):
        first = {}
        for r in rows:
            t = r[key].lower().rstrip(".")
            if t in first:
                fault(r["n"], "%s also on line %d" % (key, first[t]))
            first.setdefault(t, r["n"])

    # Word lists and levels.
    if len(rows) == ROWS:
        for k in range(LIST_COUNT):
            lo, hi = list_bounds(k)
            have = {r["level"] for r in rows[lo - 1:hi]}
            for lv in LEVELS:
                if lv not in have:
                    fault(lo + 1, "word list %d (IDs %d-%d) has no %s word" % (k + 1, lo, hi, lv))
        for lv in LEVELS:
            c = sum(1 for r in rows if r["level"] == lv)
            if abs(c - ROWS / 3) > 0.04 * ROWS:  # hand decisions move a few words off the cut
                fault(1, "%s holds %d words, not about a third of %d" % (lv, c, ROWS))
    check_levels(data_dir, rows, fault, stats)

    # Which rows were read, and are they still as read?
    reviewed = check_review(data_dir, rows, fault)
    if stats is not None:
        stats["reviewed"] = len(reviewed)
    pronouns = {"he": 0, "she": 0, "they": 0}
    for r in rows:
        if not (everything or r["id"] in reviewed):
            continue
        for msg in (sentence_faults(r["word"], r["sentence"], lex)
                    + meaning_faults(r["word"], r["meaning"])
                    + grammar_faults(r["meaning"]) + grammar_faults(r["sentence"])
                    + spelling_faults(r["meaning"] + " " + r["sentence"], lex)):
            fault(r["n"], msg)
        toks = set(re.findall(r"[a-z]+", r["sentence"].lower()))
        pronouns["he"] += bool(toks & {"he", "him", "his", "himself"})
        pronouns["she"] += bool(toks & {"she", "her", "hers", "herself"})
        pronouns["they"] += bool(toks & {"they", "them", "their", "themselves"})
    if stats is not None:
        stats["pronouns"] = pronouns
    he, she = pronouns["he"], pronouns["she"]
    if he + she >= 100 and abs(he - she) > 0.2 * (he + she):
        fault(1, "sentences with he (%d) and she (%d) are not balanced" % (he, she))
    return faults


def check_levels(data_dir, rows, fault, stats):
    freq_path = os.path.join(data_dir, "frequency.tsv")
    freq = read_table(freq_path, ("word", "count"))
    if freq is None:
        fault(1, "missing: run tools/wordfreq.py", freq_path)
        return
    counts = {}
    for n, r, nf in freq:
        if nf != 2 or not r["count"].isdigit():
            fault(n, "expected word<TAB>count", freq_path)
            continue
        counts[r["word"]] = int(r["count"])
    missing = [r for r in rows if r["word"] not in counts]
    for r in missing:
        fault(r["n"], "%r has no count in frequency.tsv: run tools/wordfreq.py" % r["word"])
    if missing:
        return
    by_freq = frequency_levels([r["word"] for r in rows], counts)
    dec_path = os.path.join(data_dir, "levels.tsv")
    decisions = {}
    for n, d, nf in read_table(dec_path, ("word", "level", "reason")) or []:
        if nf != 3 or d["level"] not in LEVELS or not d["reason"].strip():
            fault(n, "expected word<TAB>level<TAB>reason", dec_path)
            continue
        decisions[d["word"]] = (n, d["level"])
    agree = 0
    for r in rows:
        want = by_freq[r["word"]]
        agree += want == r["level"]
        if r["word"] in decisions:
            n, lv = decisions[r["word"]]
            if lv != r["level"]:
                fault(r["n"], "level %s, but levels.tsv line %d decides %s" % (r["level"], n, lv))
            if lv == want:
                fault(n, "%r: the decision repeats the frequency level" % r["word"], dec_path)
        elif want != r["level"]:
            fault(r["n"], "%r is %s, but its frequency (%d) says %s; change it or record a "
                  "hand decision in levels.tsv" % (r["word"], r["level"], counts[r["word"]], want))
    listed = {r["word"] for r in rows}
    for w, (n, _) in decisions.items():
        if w not in listed:
            fault(n, "%r is not in the word list" % w, dec_path)
    if stats is not None:
        stats["level_agreement"] = (agree, len(rows))


def check_review(data_dir, rows, fault):
    path = os.path.join(data_dir, "review.tsv")
    table = read_table(path, ("ID", "word", "hash", "pass"))
    if table is None:
        return set()
    by_id = {r["id"]: r for r in rows}
    reviewed = set()
    for n, rv, nf in table:
        if nf != 4 or not rv["ID"].isdigit():
            fault(n, "expected ID<TAB>word<TAB>hash<TAB>pass", path)
            continue
        rid = int(rv["ID"])
        r = by_id.get(rid)
        if r is None or r["word"] != rv["word"]:
            fault(n, "ID %d is not %r in the word list" % (rid, rv["word"]), path)
            continue
        if row_hash(r["word"], r["meaning"], r["sentence"]) != rv["hash"]:
            fault(r["n"], "%r changed since it was reviewed (review.tsv line %d): read it "
                  "again and record the new hash" % (r["word"], n))
            continue
        if rid in reviewed:
            fault(n, "ID %d recorded twice" % rid, path)
        reviewed.add(rid)
    return reviewed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--data", default=os.path.join(REPO, "data"))
    ap.add_argument("--all", action="store_true",
                    help="apply the teaching-quality rules to every row, reviewed or not")
    ap.add_argument("--stats", action="store_true", help="print figures about the list")
    ap.add_argument("--wordnet", default=wordforms.DEFAULT_WORDNET)
    ap.add_argument("--max", type=int, default=200, help="print at most this many faults")
    args = ap.parse_args(argv)
    stats = {}
    faults = check(args.data, Lexicon(args.wordnet), args.all, stats)
    if args.stats:
        kinds = {}
        for f in faults:
            msg = re.sub(r"^.*?:\d+: ", "", f)
            msg = re.sub(r"'[^']*'|\([^)]*\)|\d+", "", msg).strip()
            kinds[msg] = kinds.get(msg, 0) + 1
        for k, v in sorted(kinds.items(), key=lambda kv: -kv[1]):
            print("%6d  %s" % (v, k))
        print("reviewed rows: %d of %d" % (stats.get("reviewed", 0), ROWS))
        if "level_agreement" in stats:
            a, n = stats["level_agreement"]
            print("levels agreeing with the frequency cut: %d of %d (%.1f %%)" % (a, n, 100.0 * a / n))
        print("sentences with he/she/they: %(he)d/%(she)d/%(they)d" % stats["pronouns"])
    for f in faults[:args.max]:
        print(f, file=sys.stderr)
    if len(faults) > args.max:
        print("... and %d more faults" % (len(faults) - args.max), file=sys.stderr)
    if faults:
        print("%s: FAILED with %d fault(s)" % (args.data, len(faults)), file=sys.stderr)
        return 1
    print("%s: OK (%d of %d rows reviewed)" % (args.data, stats.get("reviewed", 0), ROWS))
    return 0


if __name__ == "__main__":
    sys.exit(main())

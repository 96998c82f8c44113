#!/usr/bin/env python3
"""Draft word lists from WordNet 3.0, and the large benchmark dictionary.

    python3 tools/gen_wordlist.py --draft OUT.tsv      # a WordNet draft of the list
    python3 tools/gen_wordlist.py --extended OUT.tsv   # large dictionary for benchmarks

This tool made the first draft of data/wordlist.tsv.  That file has since
been read and rewritten by hand (data/REVIEW.md) and is the source of truth:
this tool never writes it.  A draft is only a quarry for candidate words and
senses when a reviewer looks for a replacement; its meanings and sentences
are WordNet's and need the same review before any of them goes into the list.

The words, meanings and example sentences come from WordNet 3.0 (Debian
package wordnet-base); the SCOWL word lists (Debian packages wamerican-small,
wamerican, wamerican-large, wamerican-huge) serve as a frequency signal.
data/overrides.tsv holds the corrections of the first review pass, which
shape the draft's choice of words.

The same sources always give a byte-identical file: nothing here depends on
hash seeds, set order or the clock: every choice ends in a sort with a tie-break.
"""

import argparse
import hashlib
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wordforms import Forms, read_exceptions  # noqa: E402
import wordforms  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_WORDNET = "/usr/share/wordnet"
DEFAULT_DICT = "/usr/share/dict"
REVIEWED_LIST = os.path.join(REPO, "data", "wordlist.tsv")
DEFAULT_OVERRIDES = os.path.join(REPO, "data", "overrides.tsv")

HEADER = "ID\tword\tmeaning\tsentence\tDifficultyLevel"
LEVELS = ("Easy", "Intermediate", "Difficult")
TOTAL_WORDS = 2854
LIST_SIZE = 40
# The first 70 lists hold 40 words each, the last one the remaining 54.
LIST_SIZES = [LIST_SIZE] * 70 + [TOTAL_WORDS - 70 * LIST_SIZE]

SCOWL_FILES = (  # smallest first; a word's SCOWL size is the first list holding it
    "american-english-small",
    "american-english",
    "american-english-large",
    "american-english-huge",
)
SCOWL_SMALL, SCOWL_MEDIUM, SCOWL_LARGE, SCOWL_HUGE = 1, 2, 3, 4

POS_FILES = (("n", "noun"), ("v", "verb"), ("a", "adj"), ("r", "adv"))
SS_TYPE_POS = {"1": "n", "2": "v", "3": "a", "4": "r", "5": "a"}
POS_ORDER = {"a": 0, "v": 1, "n": 2, "r": 3}

VOWELS = frozenset("aeiou")

# ---------------------------------------------------------------- filters

# Usage labels (WordNet ";u" pointers) that disqualify the whole word:
# a learner should not be taught a word that is slang or offensive in any sense.
BAD_WORD_USAGE = frozenset({
    "slang", "colloquialism", "disparagement", "ethnic_slur", "obscenity",
    "vulgarism", "street_name", "African_American_Vernacular_English",
})
# Usage labels that only disqualify the sense they are attached to.
BAD_SENSE_USAGE = frozenset({
    "archaism", "trade_name", "trademark", "plural", "combining_form",
    "United_Kingdom", "French", "Yiddish", "dialect", "regionalism",
    "acronym", "abbreviation", "blend", "euphemism", "comparative",
    "superlative", "intensifier", "idiom",
})
BAD_WORD_GLOSS = re.compile(
    r"\b(slang|offensive|obscene|obscenity|vulgar|vulgarity|disparaging|"
    r"disparagingly|derogatory|derogative|pejorative|ethnic slur|slur|"
    r"contemptuous term|colloquial|informal term|\(informal\))\b")
BAD_SENSE_GLOSS = re.compile(
    r"\b(archaic|obsolete|trademark|trade name|brand name|"
    r"sex|sexual|sexually|genital|genitals|genitalia|penis|vagina|vaginal|"
    r"intercourse|copulate|copulation|coitus|erotic|orgasm|breasts?|buttocks|"
    r"anus|rectum|prostitutes?|prostitution|homosexual|lesbian|masturbat\w*|"
    r"urine|urinate|urination|feces|faeces|excrement|defecat\w*|menstrua\w*|"
    r"semen|sperm|testicles?|nipples?|pubic|lust\w*|pornograph\w*|lactation|"
    r"genus|species|chemical element|disease|inflammation|syndrome|tumor|"
    r"infection|bacteria|virus|"
    r"British|Britain|Scottish|Irish)\b"
    r"|\b(family|order) [A-Z]")
# A definition that opens with a label in brackets names its field,
# "(law) ...", "(computer science) ..."; these openers are no field.
GENERAL_LABEL_START = re.compile(
    r"^\((of|used|usually|often|sometimes|especially|formal|figurative|followed|"
    r"e\.g\.|as|in|with|when|chiefly|now|very|not|or)\b")
CONCRETE_LABEL = re.compile(r"^\(of (plants?|animals?|a leaf|leaves|tempo|flowers?|fruit|a ship|ships)\b")
SPECIALIST_GLOSS = re.compile(
    r"\b(of a ship|ship's|sails|rigging|masthead|billiards?|tempo|"
    r"suffering from|afflicted with)\b")
# Words WordNet leaves unmarked that must still never be shown.
BLOCKLIST = frozenset({
    "bimbo", "bitch", "bugger", "coon", "crap", "cunt", "dago", "dyke",
    "faggot", "fag", "gook", "gringo", "honky", "jap", "kike", "nigger",
    "paki", "pansy", "piss", "poof", "queer", "retard", "slut", "spic",
    "tranny", "twat", "wetback", "whore", "wog", "cracker", "darky",
    "negro", "redskin", "squaw", "gyp", "gypsy", "hooker", "harlot",
    "strumpet", "wench", "hussy", "trollop", "floozy", "tart", "bastard",
    "damn", "hell", "fuck", "shit", "turd", "arse", "ass", "boob", "tit",
    "dick", "cock", "prick", "pussy", "wanker", "spastic", "cripple",
    "midget", "moron", "imbecile", "idiot", "cretin", "lunatic", "nazi",
})
# Examples on these topics read badly out of context in a study tool.
SENSITIVE_EXAMPLE = re.compile(
    r"\b(prostitutes?|whores?|hitler|nazis?|jews?|jewish|gypsies|homosexuals?|"
    r"gay|lesbians?|abortion|marijuana|hashish|cocaine|heroin|lsd|rape[ds]?|"
    r"raping|suicide|negro\w*|blacks?|white man|too fat|adultery|sexy?|"
    r"bible-thumping|lover)\b", re.I)
# WordNet topic domains (";c" pointers) general enough for an adult reader;
# a sense filed under any other domain counts as specialist language.
GENERAL_DOMAINS = frozenset({
    "law", "politics", "government", "commerce", "economics", "finance",
    "literature", "art", "fine_arts", "writing", "rhetoric", "philosophy",
    "psychology", "religion", "theology", "Christianity", "crime",
    "military", "sport", "drama", "performing_arts", "language",
    "linguistics", "grammar", "logic", "ethics", "diplomacy", "journalism",
    "election", "business", "commercial_enterprise", "criminal_law",
    "poetry", "architecture", "history",
})
# Lexicographer files of concrete things, living things and the body.
EXCLUDED_LEXFILES = frozenset({
    5,   # noun.animal
    6,   # noun.artifact
    8,   # noun.body
    13,  # noun.food
    17,  # noun.object
    20,  # noun.plant
    23,  # noun.quantity
    27,  # noun.substance
    29,  # verb.body
})

SUBJECT_WORDS = frozenset(
    "i you he she it we they this that these those there his her their our my "
    "your its the a an some many most no every each all one two".split())
FINITE_HINTS = frozenset(
    "is are was were be been being has have had do does did will would can "
    "could shall should may might must seems seemed".split())


# ---------------------------------------------------------------- sources

class Synset:
    __slots__ = ("pos", "offset", "lexfile", "words", "ptrs", "definition",
                 "examples", "usage", "domains", "instance")

    def __init__(self):
        self.usage = []     # (label, word number or 0 for the whole synset)
        self.domains = []
        self.instance = False


def parse_gloss(gloss):
    """Split a WordNet gloss into its definition and its quoted examples.

    A few definitions quote a phrase themselves ('as in "carrot and stick"');
    their definition comes back as None, as no clean one can be cut out.
    """
    gloss = gloss.strip()
    first = gloss.find('"')
    if first < 0:
        return gloss.rstrip("; "), []
    before = gloss[:first].rstrip()
    definition = before.rstrip(";:,").strip()
    examples = re.findall(r'"([^"]*)"', gloss[first:])
    examples = [e.strip() for e in examples if e.strip()]
    if before and before[-1] not in ";:,":
        return None, examples
    return definition, examples


def read_wordnet(wndir):
    synsets = {}
    for pos, name in POS_FILES:
        with open(os.path.join(wndir, "data." + name), encoding="latin-1") as f:
            lines = f.read().split("\n")
        for line in lines:
            if not line or line.startswith("  "):
                continue
            head, _, gloss = line.partition(" | ")
            fields = head.split()
            s = Synset()
            s.pos = pos
            s.offset = fields[0]
            s.lexfile = int(fields[1])
            count = int(fields[3], 16)
            s.words = []
            for i in range(count):
                w = fields[4 + 2 * i]
                w = re.sub(r"\([a-z]+\)$", "", w)  # adjective position markers
                s.words.append(w)
            i = 4 + 2 * count
            pcount = int(fields[i])
            i += 1
            s.ptrs = []
            for _ in range(pcount):
                sym, off, tpos, st = fields[i:i + 4]
                i += 4
                tpos = "a" if tpos == "s" else tpos
                s.ptrs.append((sym, (tpos, off), int(st[:2], 16), int(st[2:], 16)))
            s.definition, s.examples = parse_gloss(gloss)
            synsets[(pos, s.offset)] = s
    # Resolve usage and topic labels to the names of their domain synsets.
    for s in synsets.values():
        for sym, target, src, _ in s.ptrs:
            if sym == "@i":
                s.instance = True
            elif sym in (";u", ";c"):
                t = synsets.get(target)
                if t is None:
                    continue
                (s.usage if sym == ";u" else s.domains).append((t.words[0], src))
    return synsets


def read_index(wndir):
    """lemma -> pos -> synset keys in sense-number order."""
    index = {}
    for pos, name in POS_FILES:
        with open(os.path.join(wndir, "index." + name), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                fields = line.split()
                lemma = fields[0]
                count = int(fields[2])
                offsets = fields[-count:]
                index.setdefault(lemma, {})[pos] = [(pos, o) for o in offsets]
    return index


def read_tag_counts(wndir):
    """(lemma, pos, sense number) -> tag count from cntlist.rev."""
    tags = {}
    with open(os.path.join(wndir, "cntlist.rev"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if len(fields) != 3:
                continue
            key, sense, count = fields
            lemma, _, rest = key.partition("%")
            pos = SS_TYPE_POS[rest[0]]
            tags[(lemma, pos, int(sense))] = int(count)
    return tags


def read_scowl(dictdir):
    size = {}
    for level, name in enumerate(SCOWL_FILES, start=1):
        with open(os.path.join(dictdir, name), encoding="utf-8", errors="replace") as f:
            for line in f:
                w = line.strip()
                if w and w not in size:
                    size[w] = level
    return size


# ---------------------------------------------------------------- word forms

TOKEN = re.compile(r"[a-z]+")


def tokens(text):
    return TOKEN.findall(text.lower())


# ---------------------------------------------------------------- text clean-up

def clean_meaning(definition):
    d = (definition or "").strip()
    d = re.sub(r"`([^`']*)'", r"'\1'", d)   # `word' quoting -> 'word'
    d = d.replace("`", "'").replace('"', "'")
    d = re.sub(r"\s+", " ", d).strip().rstrip(";,:").strip()
    # usage notes tacked on after the definition proper
    d = re.sub(r";\s*(sometimes |often |usually )?used (informally )?as (an )?intensifiers?$", "", d)
    return d


def has_stray_quote(text):
    """A quote that is no apostrophe inside a word or after a plural s."""
    for m in re.finditer("'", text):
        i = m.start()
        before = text[i - 1] if i > 0 else ""
        after = text[i + 1] if i + 1 < len(text) else ""
        if before.isalpha() and after.isalpha():
            continue                      # don't, John's
        if before in "sS" and (after == "" or not after.isalnum()):
            continue                      # the players' union
        return True
    return False


def clean_sentence(example):
    """Make a WordNet example read as a sentence, or None if it cannot."""
    s = re.sub(r"\s+", " ", example).strip()
    if not s or any(c in s for c in '"`\t') or "--" in s or "..." in s:
        return None
    if has_stray_quote(s):
        return None
    if "_" in s or "[" in s or "(" in s or ")" in s:
        return None
    s = s.rstrip(" ;,:")
    if s.endswith(("?", "!")):
        return None
    s = s.rstrip(".").rstrip()
    if not s or not s[0].isalpha():
        return None
    if not s.isascii() or SENSITIVE_EXAMPLE.search(s):
        return None
    return s[0].upper() + s[1:] + "."


def sentence_quality(sentence, word_forms):
    """Higher for examples that read as whole sentences."""
    toks = tokens(sentence)
    n = len(toks)
    score = min(n, 14)
    if n >= 4:
        score += 10
    # A subject comes first, not the word itself (an imperative or bare phrase).
    if toks and (toks[0] in SUBJECT_WORDS or toks[0] not in word_forms):
        score += 3
    if any(t in FINITE_HINTS or (t.endswith("ed") and t not in word_forms) for t in toks):
        score += 5
    if n > 22:
        score -= (n - 22)
    return score


def uses_word(sentence, forms):
    return any(t in forms for t in wordforms.tokens(sentence))


# ---------------------------------------------------------------- lexicon

class Lexicon:
    def __init__(self, wndir, dictdir):
        self.synsets = read_wordnet(wndir)
        self.index = read_index(wndir)
        self.tags = read_tag_counts(wndir)
        self.forms = Forms(read_exceptions(wndir))
        self.irregular_bases = {}
        for base, per_pos in self.forms.irregular.items():
            for forms in per_pos.values():
                for f in forms:
                    self.irregular_bases.setdefault(f, set()).add(base)
        self.scowl = read_scowl(dictdir)
        self._def_counts = None
        self._senses = {}
        # WordNet lemmas a reader is likely to know (small or medium SCOWL).
        self.familiar = frozenset(
            w for w in self.index if self.scowl.get(w, SCOWL_HUGE) <= SCOWL_MEDIUM)

    def senses(self, lemma):
        """All senses of a lemma, most frequent first: tag count, then sense number."""
        cached = self._senses.get(lemma)
        if cached is not None:
            return cached
        out = []
        per_pos = self.index.get(lemma, {})
        pos_tags = {}
        for pos, keys in per_pos.items():
            pos_tags[pos] = sum(self.tags.get((lemma, pos, i + 1), 0) for i in range(len(keys)))
        for pos, keys in per_pos.items():
            for i, key in enumerate(keys):
                tag = self.tags.get((lemma, pos, i + 1), 0)
                out.append((-tag, i + 1, -pos_tags[pos], POS_ORDER[pos], pos, key, tag))
        out.sort()
        cached = [(pos, num, key, tag) for _, num, _, _, pos, key, tag in out]
        self._senses[lemma] = cached
        return cached

    def tag_total(self, lemma):
        return sum(t for _, _, _, t in self.senses(lemma))

    def definition_uses(self, lemma):
        """How many WordNet definitions use the word or one of its forms."""
        if self._def_counts is None:
            counts = {}
            for s in self.synsets.values():
                for t in set(tokens(s.definition or "")):
                    counts[t] = counts.get(t, 0) + 1
            self._def_counts = counts
        return sum(self._def_counts.get(f, 0) for f in self.forms.any_pos(lemma))

    def word_in_synset(self, lemma, syn):
        for n, w in enumerate(syn.words, start=1):
            if w.lower() == lemma:
                return n, w
        return 0, None


# ---------------------------------------------------------------- sense choice

def word_flagged(lex, lemma):
    """True if any sense of the word is slang, offensive or the like."""
    if lemma in BLOCKLIST:
        return True
    for pos, _, key, _ in lex.senses(lemma):
        syn = lex.synsets[key]
        n, _ = lex.word_in_synset(lemma, syn)
        for label, src in syn.usage:
            if label in BAD_WORD_USAGE and src in (0, n):
                return True
        if BAD_WORD_GLOSS.search((syn.definition or "").lower()):
            return True
    return False


def sense_problem(lex, lemma, key):
    """Why this sense is unfit for the list, or None."""
    syn = lex.synsets[key]
    n, original = lex.word_in_synset(lemma, syn)
    if original is None:
        return "missing"
    if syn.instance or original != lemma:
        return "proper noun"
    for label, src in syn.usage:
        if label in BAD_SENSE_USAGE and src in (0, n):
            return "usage " + label
    for label, src in syn.domains:
        if label not in GENERAL_DOMAINS and src in (0, n):
            return "domain " + label
    if syn.pos == "n" and syn.lexfile in EXCLUDED_LEXFILES or syn.pos == "v" and syn.lexfile == 29:
        return "concrete"
    if syn.definition is None:
        return "quoted phrase in definition"
    if BAD_SENSE_GLOSS.search(syn.definition):
        return "topic"
    if syn.definition.startswith("(") and not GENERAL_LABEL_START.match(syn.definition):
        return "field label"
    if CONCRETE_LABEL.match(syn.definition) or SPECIALIST_GLOSS.search(syn.definition):
        return "specialist"
    forms = lex.forms.any_pos(lemma)
    if any(t in forms for t in tokens(syn.definition)):
        return "circular"
    if not clean_meaning(syn.definition):
        return "no definition"
    return None


def written_as_abbreviation(example, forms):
    """True if the example writes the word in capitals only (AWOL, NASA)."""
    words = re.findall(r"[A-Za-z]+", example)
    caps = [w for w in words if w.lower() in forms and w.isupper() and len(w) > 1]
    return bool(caps)


def best_example(lex, lemma, syn):
    forms = lex.forms.any_pos(lemma)
    best = None
    for ex in syn.examples:
        s = clean_sentence(ex)
        if s is None or not uses_word(s, forms) or written_as_abbreviation(ex, forms):
            continue
        q = sentence_quality(s, forms)
        if best is None or q > best[0]:
            best = (q, s)
    return best


FULL_SENTENCE = 20  # sentence_quality from which an example reads as a sentence


def choose_sense(lex, lemma, filtered=True):
    """(pos, sense number, synset, sentence) of the sense to teach, or None.

    The most frequent fit sense with an example wins; a later sense is taken
    only when it has a whole sentence where the earlier ones have fragments
    and is not much rarer (at least half the tag count of the first).
    """
    first = None
    first_tags = 0
    for pos, num, key, tag in lex.senses(lemma):
        if filtered and sense_problem(lex, lemma, key):
            continue
        syn = lex.synsets[key]
        ex = best_example(lex, lemma, syn)
        if ex is None:
            continue
        choice = (pos, num, syn, ex[1])
        if first is None:
            if ex[0] >= FULL_SENTENCE:
                return choice
            first, first_tags = choice, tag
        elif 2 * tag < first_tags:
            break   # a much rarer sense would puzzle more than a fragment does
        elif ex[0] >= FULL_SENTENCE:
            return choice
    return first


# ---------------------------------------------------------------- selection

def inflection_bases(lex, word, known):
    """Words of known of which word is an inflected form (walked, wittier, went)."""
    stems = set(lex.irregular_bases.get(word, ()))
    for suf in ("s", "es", "d", "ed", "ing", "r", "er", "st", "est"):
        if word.endswith(suf) and len(word) - len(suf) >= 3:
            stem = word[:-len(suf)]
            stems.update((stem, stem + "e"))
            if len(stem) > 3 and stem[-1] == stem[-2]:
                stems.add(stem[:-1])
            if stem.endswith("ck"):
                stems.add(stem[:-1])
    for suf in ("ies", "ied", "ier", "iest"):
        if word.endswith(suf):
            stems.add(word[:-len(suf)] + "y")
    bases = set()
    for c in stems:
        if c != word and c in known:
            for pos in lex.index.get(c, {}):
                if word in lex.forms.of_pos(c, pos):
                    bases.add(c)
    return bases


def derivation_base(word, known):
    """The word an -ly adverb or -ness noun is made from, if known."""
    stems = []
    if word.endswith("ly"):
        s = word[:-2]
        stems += [s, s + "e"]
        if word.endswith("ily"):
            stems.append(word[:-3] + "y")
        if word.endswith("ically"):
            stems.append(word[:-4])
        if word.endswith(("bly", "ply", "tly", "dly", "gly", "kly", "zly")):
            stems.append(word[:-1] + "e")
        if word.endswith("lly"):
            stems.append(word[:-2] + "l")
    if word.endswith("ness"):
        s = word[:-4]
        stems.append(s)
        if s.endswith("i"):
            stems.append(s[:-1] + "y")
    for s in stems:
        if len(s) >= 3 and s != word and s in known:
            return s
    return None


# suffix -> parts of speech the stem must have for the word to read as
# "stem + suffix" (odorless, seeker, womanly, washable)
TRANSPARENT_SUFFIXES = (
    ("less", "nv"), ("ful", "nv"), ("ish", "na"), ("like", "n"), ("able", "v"),
    ("ible", "v"), ("er", "v"), ("y", "n"), ("ly", "n"), ("ment", "v"),
    ("ship", "n"), ("hood", "n"), ("wise", "n"), ("ward", "n"), ("wards", "n"),
)
# prefix -> parts of speech the rest must have (reinvent, unpublished)
TRANSPARENT_PREFIXES = (
    ("un", "av"), ("re", "v"), ("over", "nva"), ("under", "nva"), ("out", "v"),
    ("mis", "nv"), ("non", "na"), ("pre", "nva"), ("fore", "nv"),
    ("counter", "nv"), ("super", "na"), ("self", "na"), ("inter", "nva"),
)


def transparent_base(lex, word, familiar):
    """A familiar word this one is plainly made of, or None.

    Such words (unpublished, reinstall, breakdown, odorless, seeker) teach
    little that their parts do not, so they only fill places left over.
    """
    def has_pos(w, kinds):
        return any(p in kinds for p in lex.index.get(w, {}))

    for prefix, kinds in TRANSPARENT_PREFIXES:
        rest = word[len(prefix):]
        if word.startswith(prefix) and len(rest) >= 4 and rest in familiar and has_pos(rest, kinds):
            return rest
    # compounds of two everyday words of four letters or more (breakdown)
    for i in range(4, len(word) - 3):
        a, b = word[:i], word[i:]
        if lex.scowl.get(a) == SCOWL_SMALL and lex.scowl.get(b) == SCOWL_SMALL:
            return b if len(b) >= len(a) else a
    for suf, kinds in TRANSPARENT_SUFFIXES:
        if word.endswith(suf) and len(word) - len(suf) >= 4:
            stem = word[:-len(suf)]
            options = [stem, stem + "e"]
            if stem.endswith("i"):
                options.append(stem[:-1] + "y")
            if len(stem) > 3 and stem[-1] == stem[-2]:
                options.append(stem[:-1])
            for o in options:
                if lex.scowl.get(o) == SCOWL_SMALL and has_pos(o, kinds):
                    return o
    return None


def stable_key(word):
    return hashlib.sha256(word.encode("utf-8")).hexdigest()


class Candidate:
    __slots__ = ("word", "pos", "sense", "lexfile", "meaning", "sentence",
                 "quality", "tags", "def_uses", "scowl", "difficulty",
                 "penalty", "built", "raw", "level", "pinned")

    def __init__(self, word):
        self.word = word
        self.pos = None
        self.sense = 0
        self.lexfile = -1
        self.meaning = None
        self.sentence = None
        self.quality = FULL_SENTENCE
        self.difficulty = 0.5
        self.penalty = 0.0
        self.built = False
        self.raw = 0.5
        self.level = None
        self.pinned = False


def make_candidate(lex, word, choice):
    c = Candidate(word)
    if choice is not None:
        c.pos, c.sense, syn, c.sentence = choice
        c.lexfile = syn.lexfile
        c.meaning = clean_meaning(syn.definition)
        c.quality = sentence_quality(c.sentence, lex.forms.any_pos(word))
    return c


def commonness_signals(lex, word):
    return (lex.tag_total(word), lex.definition_uses(word), lex.scowl.get(word, SCOWL_HUGE + 1))


def percentile_table(values):
    """value -> mean rank in [0, 1] among values (ties share their rank)."""
    ordered = sorted(values)
    n = len(ordered)
    first = {}
    last = {}
    for i, v in enumerate(ordered):
        first.setdefault(v, i)
        last[v] = i
    return {v: ((first[v] + last[v]) / 2) / max(n - 1, 1) for v in first}


def _rank_in(table, value):
    """Percentile of value in a table built from other values."""
    below = [p for v, p in table.items() if v <= value]
    return max(below) if below else 0.0


# Long words are harder to read, say and remember; short rare ones (ajar,
# blog) are rare in the tagged corpus more than in life.
WEIGHT_LENGTH = 0.25


def score_difficulty(lex, cands):
    """Give each candidate a difficulty in [0, 1]; 0 is the most familiar.

    The signals (tag counts in the sense-tagged corpus, uses in WordNet's own
    definitions, membership of the small SCOWL list, and a little of the
    word's length) are turned into ranks among the candidates so that no
    one signal dominates by its scale.  A word visibly built from an easier
    one (unpublished, seeker, a derivation such as vigilance from vigil) is
    marked, so that its level can be capped once the list is chosen
    (cap_built_words).
    """
    for c in cands:
        c.tags, c.def_uses, c.scowl = commonness_signals(lex, c.word)
    tag_rank = percentile_table([c.tags for c in cands])
    def_rank = percentile_table([c.def_uses for c in cands])
    len_rank = percentile_table([len(c.word) for c in cands])

    def raw(word, tags, uses, scowl):
        small = 1.0 if scowl == SCOWL_SMALL else 0.0
        t = tag_rank[tags] if tags in tag_rank else _rank_in(tag_rank, tags)
        d = def_rank[uses] if uses in def_rank else _rank_in(def_rank, uses)
        n = len(word)
        length = len_rank[n] if n in len_rank else _rank_in(len_rank, n)
        return WEIGHT_LENGTH * length + (1.0 - WEIGHT_LENGTH) * (
            1.0 - (0.3 * t + 0.3 * d + 0.4 * small))

    for c in cands:
        c.difficulty = raw(c.word, c.tags, c.def_uses, c.scowl)
        base = built_from(lex, c.word, lex.familiar)
        c.built = (base is not None
                   and raw(base, *commonness_signals(lex, base)) < c.difficulty)


def cap_built_words(cands):
    """A word visibly built from an easier one goes no higher than the middle.

    Capped words keep their own order (by raw difficulty) among themselves, so
    that when many share the cap the harder-looking ones are cut first, not
    the ones late in the alphabet.
    """
    for c in cands:
        c.raw = c.difficulty
    ordered = sorted(c.difficulty for c in cands)
    if not ordered:
        return
    cap = ordered[int(len(ordered) * 0.4)]
    for c in cands:
        if c.built and c.difficulty > cap:
            c.difficulty = cap


LOOSE_SUFFIXES = ("en", "ize", "ise", "ify", "ful", "less", "ous", "ive", "al", "ic",
                  "ion", "ation", "ment", "ance", "ence", "er", "or", "ism", "ist",
                  "y", "ity", "able", "ible", "ate", "ure", "some")
LOOSE_PREFIXES = ("un", "re", "non", "dis", "mis", "over", "under", "out", "pre",
                  "fore", "counter", "super", "self", "inter", "co", "de", "in", "im")


def built_from(lex, word, familiar):
    """An easier-looking word this one is visibly made of, or None.

    Looser than transparent_base: it only limits a level (toughen, horrify,
    reelection), it does not keep a word out.
    """
    base = transparent_base(lex, word, familiar)
    if base is not None:
        return base
    for prefix in LOOSE_PREFIXES:
        rest = word[len(prefix):]
        if word.startswith(prefix) and len(rest) >= 4 and lex.scowl.get(rest) == SCOWL_SMALL:
            return rest
    for suf in LOOSE_SUFFIXES:
        stem = word[:-len(suf)]
        if word.endswith(suf) and len(stem) >= 4:
            for o in (stem, stem + "e", stem[:-1] + "y" if stem.endswith("i") else stem):
                if lex.scowl.get(o) == SCOWL_SMALL and o in familiar:
                    return o
    # derivation links to a shorter word sharing its start (horrify, horror)
    for pos, _, key, _ in lex.senses(word):
        syn = lex.synsets[key]
        n, _ = lex.word_in_synset(word, syn)
        for sym, target, src, tgt in syn.ptrs:
            if sym != "+" or src != n:
                continue
            t = lex.synsets.get(target)
            if t is None or tgt < 1 or tgt > len(t.words):
                continue
            other = t.words[tgt - 1].lower()
            if (other.isalpha() and other in familiar and len(other) < len(word)
                    and word.startswith(other[:max(3, len(other) - 2)])):
                return other
    return None


def selection_penalty(lex, c):
    """How much less a word is worth teaching than its difficulty suggests."""
    p = 0.0
    if c.quality < FULL_SENTENCE:            # a fragment, not a sentence
        p += min(1.0, (FULL_SENTENCE - c.quality) / FULL_SENTENCE + 0.3)
    if transparent_base(lex, c.word, lex.familiar):
        p += 1.0
    if c.lexfile == 1:                       # "of or relating to ..." adjectives
        p += 0.7
    # Short words are mostly everyday (crib, lump) or casual (zing, miff).
    if len(c.word) <= 4:
        p += 0.2
    return p


# ---------------------------------------------------------------- overrides

class Overrides:
    """Hand corrections, one per line: word<TAB>action<TAB>value...

    drop      word leaves the list; the next candidate takes its place
    keep      word enters the list even if it would be cut for rank or counts
    sense     value is POS and sense number (v4): teach that WordNet sense
    meaning   value replaces the meaning
    sentence  value replaces the example sentence
    level     value is Easy, Intermediate or Difficult and is kept as given
    add       meaning<TAB>sentence[<TAB>level]: a word with hand-written content
    """

    ACTIONS = {"drop": 0, "keep": 0, "sense": 1, "meaning": 1, "sentence": 1,
               "level": 1, "add": (2, 3)}

    def __init__(self, path):
        self.by_word = {}
        self.count = 0
        self.kinds = {}
        if not path or not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            for lineno, line in enumerate(f, start=1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                fields = line.split("\t")
                where = "%s:%d" % (path, lineno)
                if len(fields) < 2:
                    raise SystemExit("%s: expected word<TAB>action" % where)
                word, action, values = fields[0].strip(), fields[1].strip(), fields[2:]
                if action not in self.ACTIONS:
                    raise SystemExit("%s: unknown action %r" % (where, action))
                want = self.ACTIONS[action]
                allowed = want if isinstance(want, tuple) else (want,)
                if len(values) not in allowed:
                    raise SystemExit("%s: %s takes %s value(s)" % (where, action, " or ".join(map(str, allowed))))
                if action == "level" and values[0] not in LEVELS:
                    raise SystemExit("%s: level must be one of %s" % (where, ", ".join(LEVELS)))
                if action == "add" and len(values) == 3 and values[2] not in LEVELS:
                    raise SystemExit("%s: level must be one of %s" % (where, ", ".join(LEVELS)))
                if action == "sense" and not re.fullmatch(r"[nvar][1-9][0-9]*", values[0]):
                    raise SystemExit("%s: sense is a POS letter and a number, like v4" % where)
                entry = self.by_word.setdefault(word, {})
                if action in entry:
                    raise SystemExit("%s: second %s for %r" % (where, action, word))
                entry[action] = values
                self.count += 1
                self.kinds[action] = self.kinds.get(action, 0) + 1

    def get(self, word, action):
        return self.by_word.get(word, {}).get(action)

    def words_with(self, action):
        return sorted(w for w, e in self.by_word.items() if action in e)


# ---------------------------------------------------------------- pipeline

class Report:
    def __init__(self, enabled):
        self.enabled = enabled
        self.lines = []

    def stage(self, name, count):
        self.lines.append("%-58s %6d" % (name, count))

    def note(self, text):
        self.lines.append(text)

    def warn(self, text):
        print("gen_wordlist: warning: " + text, file=sys.stderr)

    def emit(self):
        if self.enabled:
            for l in self.lines:
                print(l, file=sys.stderr)


def lemma_pool(lex):
    return sorted(l for l in lex.index if re.fullmatch(r"[a-z]+", l))


BASIC_TAGS = 8         # tag count from which a small-list word counts as basic
BASIC_DEF_USES = 25   # uses in definitions from which a small-list word counts as basic


def build(lex, report):
    """The eligible words, one Candidate each, with figures for every stage."""
    lemmas = lemma_pool(lex)
    report.stage("single lowercase alphabetic WordNet lemmas", len(lemmas))
    in_scowl = [w for w in lemmas if w in lex.scowl]
    report.stage("... of them in SCOWL", len(in_scowl))
    with_example = [w for w in in_scowl if choose_sense(lex, w, filtered=False)]
    report.stage("... with a gloss example using the word", len(with_example))

    pool = [w for w in with_example if not word_flagged(lex, w)]
    report.stage("... without slang or offensive senses, not blocklisted", len(pool))
    pool = [w for w in pool if len(w) >= 3 and re.search("[aeiouy]", w)]
    report.stage("... three letters or more with a vowel", len(pool))
    pool = [w for w in pool if lex.scowl[w] <= SCOWL_MEDIUM]
    report.stage("... in SCOWL small or medium (not obscure)", len(pool))

    basic = {w for w in pool if lex.scowl[w] == SCOWL_SMALL and
             (lex.tag_total(w) >= BASIC_TAGS or lex.definition_uses(w) >= BASIC_DEF_USES)}
    pool = [w for w in pool if w not in basic]
    report.stage("... not basic", len(pool))

    # Forms and plain derivations of a familiar word add nothing to learn.
    pool = [w for w in pool
            if not inflection_bases(lex, w, lex.familiar) and not derivation_base(w, lex.familiar)]
    report.stage("... not an inflection, -ly adverb or -ness noun of another", len(pool))

    cands = {}
    for w in pool:
        choice = choose_sense(lex, w)
        if choice is not None:
            cands[w] = make_candidate(lex, w, choice)
    report.stage("... with a fit sense (not proper, archaic, technical, ...)", len(cands))

    # One word per synset: the meaning would otherwise appear twice.  The
    # word with the better example and the plainer form stays.
    by_synset = {}
    for w in sorted(cands):
        c = cands[w]
        key = lex.index[w][c.pos][c.sense - 1]
        by_synset.setdefault(key, []).append(c)
    eligible = {}
    for key, group in sorted(by_synset.items()):
        group.sort(key=lambda c: (selection_penalty(lex, c), -lex.tag_total(c.word), c.word))
        eligible[group[0].word] = group[0]
    report.stage("... one word per synset (eligible words)", len(eligible))
    return eligible


def apply_sense_override(lex, cand, which):
    pos, num = which[0], int(which[1:])
    keys = lex.index.get(cand.word, {}).get(pos, [])
    if num > len(keys):
        raise SystemExit("overrides: %s has no sense %s" % (cand.word, which))
    syn = lex.synsets[keys[num - 1]]
    cand.pos, cand.sense = pos, num
    cand.meaning = clean_meaning(syn.definition)
    ex = best_example(lex, cand.word, syn)
    cand.sentence = ex[1] if ex else None


def select(lex, eligible, overrides, report, total=TOTAL_WORDS):
    """Pick the list's words, apply the overrides and fix the levels."""
    for w in overrides.words_with("drop"):
        if w in overrides.by_word and len(overrides.by_word[w]) > 1:
            raise SystemExit("overrides: %s is dropped but has other corrections" % w)
    dropped = set(overrides.words_with("drop"))
    cands = {w: c for w, c in eligible.items() if w not in dropped}

    forced = {}
    for w in overrides.words_with("keep") + overrides.words_with("add"):
        if w in forced:
            continue
        c = cands.get(w)
        if c is None:
            choice = choose_sense(lex, w) or choose_sense(lex, w, filtered=False)
            c = make_candidate(lex, w, choice)
        forced[w] = c

    score_difficulty(lex, list(cands.values()) + [c for w, c in forced.items() if w not in cands])

    # Rank the rest by worth: whole-sentence examples and words that are not
    # mere compounds or derivations first, and among equals the more familiar
    # (the rarest leftovers are the likeliest jargon).
    for c in cands.values():
        c.penalty = selection_penalty(lex, c)
    ranked = sorted((c for w, c in cands.items() if w not in forced),
                    key=lambda c: (round(c.penalty + 0.4 * abs(c.difficulty - 0.5), 9), c.word))
    room = total - len(forced)
    if room < 0:
        raise SystemExit("overrides: more forced words (%d) than the list holds" % len(forced))
    if len(ranked) < room:
        raise SystemExit("only %d eligible words for %d places" % (len(ranked), room))
    chosen = {c.word: c for c in ranked[:room]}
    chosen.update(forced)
    report.stage("words taken (best eligible + kept/added by overrides)", len(chosen))
    last = ranked[room - 1]
    report.note("  forced by overrides %d; last word taken %s (penalty %.2f, difficulty %.2f)"
                % (len(forced), last.word, last.penalty, last.difficulty))
    report.note("  taken with a fragment example %d, transparent %d"
                % (sum(1 for c in chosen.values() if c.quality < FULL_SENTENCE),
                   sum(1 for c in chosen.values() if transparent_base(lex, c.word, lex.familiar))))

    # Hand corrections win over everything computed above.
    for w, c in chosen.items():
        which = overrides.get(w, "sense")
        if which:
            apply_sense_override(lex, c, which[0])
        add = overrides.get(w, "add")
        if add:
            c.meaning, c.sentence = add[0], add[1]
            if len(add) == 3:
                c.level, c.pinned = add[2], True
        m = overrides.get(w, "meaning")
        if m:
            c.meaning = m[0]
        s = overrides.get(w, "sentence")
        if s:
            c.sentence = s[0]
        lv = overrides.get(w, "level")
        if lv:
            c.level, c.pinned = lv[0], True
        if not c.meaning or not c.sentence:
            raise SystemExit("overrides: %s ends up without a meaning or sentence" % w)
    for w in overrides.by_word:
        if w not in chosen and w not in dropped:
            report.warn("override for %r not used (the word is not in the list)" % w)

    cap_built_words(list(chosen.values()))
    assign_levels(list(chosen.values()))
    return chosen


def level_targets(total):
    base = total // 3
    extra = total - 3 * base
    # Any remainder goes to the middle level first, then to Easy.
    t = {"Easy": base, "Intermediate": base, "Difficult": base}
    for lv in ("Intermediate", "Easy")[:extra]:
        t[lv] += 1
    return t


def assign_levels(cands):
    """Cut the words into three equal levels by difficulty; pinned levels stay."""
    targets = level_targets(len(cands))
    free = dict(targets)
    for c in cands:
        if c.pinned:
            free[c.level] -= 1
    if min(free.values()) < 0:
        raise SystemExit("overrides pin more words to one level than a third of the list")
    loose = sorted((c for c in cands if not c.pinned), key=lambda c: (c.difficulty, c.raw, c.word))
    i = 0
    for lv in LEVELS:
        for c in loose[i:i + free[lv]]:
            c.level = lv
        i += free[lv]


def list_quotas(level_counts, sizes):
    """Per list, how many words of each level: as even as the totals allow."""
    remaining = dict(level_counts)
    quotas = [None] * len(sizes)
    # The odd-sized last list first, split evenly.
    order = sorted(range(len(sizes)), key=lambda k: (sizes[k] == LIST_SIZE, k))
    for pos, k in enumerate(order):
        size = sizes[k]
        lists_left = len(sizes) - pos
        q = {}
        for lv in LEVELS:
            q[lv] = size // 3
        spare = size - sum(q.values())
        # Hand the spare places to the levels that are most ahead of their share.
        need = sorted(LEVELS, key=lambda lv: (-(remaining[lv] - q[lv] * lists_left), LEVELS.index(lv)))
        for lv in need[:spare]:
            q[lv] += 1
        for lv in LEVELS:
            remaining[lv] -= q[lv]
        quotas[k] = q
    if any(v != 0 for v in remaining.values()):
        raise SystemExit("cannot split the levels over the lists: %r" % remaining)
    return quotas


def assign_ids(chosen):
    """Deal the words of each level over the lists; alphabetical inside a list."""
    by_level = {lv: sorted((c for c in chosen if c.level == lv), key=lambda c: (stable_key(c.word), c.word))
                for lv in LEVELS}
    counts = {lv: len(v) for lv, v in by_level.items()}
    quotas = list_quotas(counts, LIST_SIZES)
    rows = []
    taken = {lv: 0 for lv in LEVELS}
    for q in quotas:
        members = []
        for lv in LEVELS:
            members += by_level[lv][taken[lv]:taken[lv] + q[lv]]
            taken[lv] += q[lv]
        members.sort(key=lambda c: c.word)
        rows.extend(members)
    return rows


def sentence_fault(lex, word, sentence):
    """What is wrong with a hand-written sentence, or None."""
    if not sentence[:1].isupper():
        return "does not start with a capital letter"
    if not sentence.endswith(".") or sentence.endswith("..") or sentence[-2:-1] in " ?!":
        return "does not end with a single full stop"
    if any(ch in sentence for ch in '"`') or "--" in sentence or has_stray_quote(sentence):
        return "holds a quote, backquote or doubled dash"
    if not uses_word(sentence, lex.forms.any_pos(word)):
        return "does not use the word or an inflection of it"
    return None


def check_overridden_sentences(lex, chosen, overrides):
    for w in sorted(chosen):
        c = chosen[w]
        if overrides.get(w, "sentence") or overrides.get(w, "add"):
            fault = sentence_fault(lex, w, c.sentence)
            if fault:
                raise SystemExit("overrides: the sentence for %r %s: %s" % (w, fault, c.sentence))


def write_tsv(path, rows):
    out = [HEADER]
    for i, c in enumerate(rows, start=1):
        fields = (str(i), c.word, c.meaning, c.sentence, c.level)
        for f in fields:
            if "\t" in f or "\n" in f or "\r" in f:
                raise SystemExit("field with a tab or line break for %r" % c.word)
        out.append("\t".join(fields))
    data = ("\n".join(out) + "\n").encode("utf-8")
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def build_extended(lex, path, report):
    """Every lemma with an example that uses it, levels spread by difficulty."""
    # One-letter lemmas (a, i) would "use" themselves in any sentence.
    lemmas = [w for w in lemma_pool(lex) if len(w) > 1]
    cands = []
    for w in lemmas:
        choice = choose_sense(lex, w, filtered=False)
        if choice is None:
            continue
        c = make_candidate(lex, w, choice)
        c.meaning = c.meaning or w
        cands.append(c)
    report.stage("extended: lemmas with a usable example", len(cands))
    score_difficulty(lex, cands)
    cap_built_words(cands)
    assign_levels(cands)
    cands.sort(key=lambda c: c.word)
    write_tsv(path, cands)
    return cands


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--wordnet", default=DEFAULT_WORDNET, help="WordNet 3.0 dict folder")
    ap.add_argument("--dict", default=DEFAULT_DICT, help="folder of the SCOWL american-english* lists")
    ap.add_argument("--overrides", default=DEFAULT_OVERRIDES)
    ap.add_argument("--draft", metavar="OUT.tsv", help="write a WordNet draft of the word list")
    ap.add_argument("--extended", metavar="OUT.tsv", help="write the large benchmark dictionary")
    ap.add_argument("--stats", action="store_true", help="print figures for each stage")
    args = ap.parse_args(argv)
    out = args.extended or args.draft
    if not out or (args.extended and args.draft):
        ap.error("give exactly one of --draft OUT.tsv and --extended OUT.tsv")
    if os.path.exists(out) and os.path.samefile(out, REVIEWED_LIST):
        ap.error("%s is the reviewed word list; a draft never replaces it" % out)

    start = time.monotonic()
    report = Report(args.stats)
    lex = Lexicon(args.wordnet, args.dict)
    if args.extended:
        rows = build_extended(lex, args.extended, report)
    else:
        overrides = Overrides(args.overrides)
        eligible = build(lex, report)
        chosen = select(lex, eligible, overrides, report)
        check_overridden_sentences(lex, chosen, overrides)
        rows = assign_ids(list(chosen.values()))
        write_tsv(args.draft, rows)
        report.note("overrides: %d lines (%s)" % (
            overrides.count, ", ".join("%s %d" % kv for kv in sorted(overrides.kinds.items()))))
    counts = {lv: sum(1 for c in rows if c.level == lv) for lv in LEVELS}
    report.note("levels: " + ", ".join("%s %d" % (lv, counts[lv]) for lv in LEVELS))
    report.note("rows written: %d in %.1f s" % (len(rows), time.monotonic() - start))
    report.emit()
    return 0


if __name__ == "__main__":
    sys.exit(main())

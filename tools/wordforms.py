"""Word forms: the one place that says which tokens count as a word.

Used by the word list checker (does a sentence use its word?), by the
frequency tool (which inflections add up to a lemma's count) and by the
draft generator.  Irregular forms come from WordNet's *.exc files
(Debian package wordnet-base); without them only regular forms are known.
"""

import os
import re

VOWELS = frozenset("aeiou")
POS_FILES = (("n", "noun"), ("v", "verb"), ("a", "adj"), ("r", "adv"))
DEFAULT_WORDNET = "/usr/share/wordnet"

TOKEN = re.compile(r"[a-z]+(?:-[a-z]+)*")


def tokens(text):
    """Lowercase word tokens; hyphenated compounds stay whole and also
    yield their parts (a well-known face uses "known")."""
    out = []
    for t in TOKEN.findall(text.lower()):
        out.append(t)
        if "-" in t:
            out.extend(t.split("-"))
    return out


def read_exceptions(wndir=DEFAULT_WORDNET):
    """base form -> pos -> irregular inflected forms, or {} without WordNet."""
    irregular = {}
    for pos, name in POS_FILES:
        path = os.path.join(wndir, name + ".exc")
        if not os.path.exists(path):
            continue
        with open(path, encoding="latin-1") as f:
            for line in f:
                fields = line.split()
                for base in fields[1:]:
                    irregular.setdefault(base, {}).setdefault(pos, set()).add(fields[0])
    return irregular


def _doubles_final(w):
    return (len(w) >= 3 and w[-1] not in VOWELS and w[-1] not in "hwxy"
            and w[-2] in VOWELS and w[-3] not in VOWELS)


def regular_forms(w, pos=None):
    """Regular inflections of w; pos ("n", "v", "a") narrows them to one part
    of speech, None takes every part of speech."""
    forms = {w}
    cons_y = w.endswith("y") and len(w) > 1 and w[-2] not in VOWELS
    if pos in (None, "n", "v"):
        if cons_y:
            forms.add(w[:-1] + "ies")
        elif w.endswith(("s", "x", "z", "ch", "sh", "o")):
            forms.add(w + "es")
        if not cons_y:
            forms.add(w + "s")
    if pos in (None, "v"):
        if cons_y:
            forms.add(w[:-1] + "ied")
        elif w.endswith("e"):
            forms.add(w + "d")
        else:
            forms.add(w + "ed")
        if w.endswith("ie"):
            forms.add(w[:-2] + "ying")
        elif w.endswith("e") and not w.endswith(("ee", "ye", "oe")):
            forms.add(w[:-1] + "ing")
        else:
            forms.add(w + "ing")
        if w.endswith("c"):
            forms.update((w + "ked", w + "king", w + "ks"))
        if _doubles_final(w):
            forms.update((w + w[-1] + "ed", w + w[-1] + "ing"))
    if pos in (None, "a"):
        if cons_y:
            forms.update((w[:-1] + "ier", w[:-1] + "iest"))
        elif w.endswith("e"):
            forms.update((w + "r", w + "st"))
        else:
            forms.update((w + "er", w + "est"))
        if _doubles_final(w):
            forms.update((w + w[-1] + "er", w + w[-1] + "est"))
    return forms


class Forms:
    """Inflected forms of words, regular and irregular."""

    def __init__(self, irregular=None):
        self.irregular = read_exceptions() if irregular is None else irregular
        self._cache = {}

    def any_pos(self, w):
        f = self._cache.get(w)
        if f is None:
            f = set(regular_forms(w))
            for forms in self.irregular.get(w, {}).values():
                f |= forms
            f = frozenset(f)
            self._cache[w] = f
        return f

    def of_pos(self, w, pos):
        f = set(regular_forms(w, pos)) if pos != "r" else {w}
        f |= self.irregular.get(w, {}).get(pos, set())
        return f

    def uses_word(self, word, sentence):
        """True when the sentence holds the word or an inflection of it."""
        forms = self.any_pos(word)
        return any(t in forms for t in tokens(sentence))

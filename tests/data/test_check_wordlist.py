#!/usr/bin/env python3
"""Each rule of tools/check_wordlist.py, shown catching the fault it is for
and passing the text a reviewer would write instead."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import check_wordlist as cw  # noqa: E402

LEX = cw.Lexicon()


class SentenceRules(unittest.TestCase):
    FRAGMENTS = [
        ("blizzard", "A blizzard of lawsuits."),
        ("individualistic", "An individualistic way of dressing."),
        ("scorn", "Gave him a look of scorn."),
        ("entreaty", "An entreaty to stop the fighting."),
        ("colloquial", "Wrote her letters in a colloquial style."),
        ("transcribe", "Transcribe the oral history of the town."),
        ("optimistic", "In an optimistic mood for the whole day."),
        ("ramble", "Please stop rambling on about the weather."),
        ("laconic", "Laconic."),
        ("verbose", "The report that the committee finally sent us last week was so long and so "
                    "verbose that nobody on the board read it."),
    ]
    SENTENCES = [
        ("blizzard", "The office was buried under a blizzard of complaints after the price rise."),
        ("scorn", "She looked at the cheap souvenir with open scorn."),
        ("parrot", "The students parroted the teacher's words without understanding them."),
        ("live", "They live in a small town near the coast."),
        ("rival", "Few cities can rival Paris for its museums."),
        ("abdicate", "The king abdicated after only a year on the throne."),
        ("hesitate", "Don't hesitate to call me if the car breaks down again."),
        ("optimistic", "My sister is optimistic about finding a new job this spring."),
        ("frugal", "Living on a small pension made my grandparents frugal with money."),
        ("demoralize", "Losing ten games in a row demoralized the young team."),
        ("resonate", "Her speech about starting over resonated with many people in the audience."),
    ]

    def test_fragments_and_subjectless_sentences_are_caught(self):
        for word, sentence in self.FRAGMENTS:
            with self.subTest(sentence=sentence):
                self.assertTrue(cw.sentence_faults(word, sentence, LEX))

    def test_complete_sentences_pass(self):
        for word, sentence in self.SENTENCES:
            with self.subTest(sentence=sentence):
                self.assertEqual(cw.sentence_faults(word, sentence, LEX), [])


class MeaningRules(unittest.TestCase):
    CIRCULAR = [
        ("maladroit", "not adroit"),
        ("advisability", "the quality of being advisable"),
        ("eligibility", "the quality or state of being eligible"),
        ("fictionalize", "make into fiction"),
        ("blacken", "make or become black"),
        ("inability", "lack of ability"),
        ("transcription", "the act of transcribing"),
    ]
    FAULTY = [
        ("acreage", "an area of ground (such as for farming)"),
        ("terse", "brief and to the point, e.g. a reply"),
        ("slouch", "a lazy person; a drooping posture"),
    ]
    GOOD = [
        ("maladroit", "clumsy, especially in dealing with people"),
        ("eligibility", "the right to do or receive something because you meet the conditions"),
        ("advantageous", "giving you a better chance of success than other people have"),
        ("transcribe", "to write down exactly what someone has said"),
        ("extenuate", "to make a wrong act seem less serious by giving reasons for it"),
        ("longevity", "long life"),
    ]

    def test_circular_and_noted_meanings_are_caught(self):
        for word, meaning in self.CIRCULAR + self.FAULTY:
            with self.subTest(meaning=meaning):
                self.assertTrue(cw.meaning_faults(word, meaning))

    def test_plain_meanings_pass(self):
        for word, meaning in self.GOOD:
            with self.subTest(meaning=meaning):
                self.assertEqual(cw.meaning_faults(word, meaning), [])


class TextRules(unittest.TestCase):
    def test_grammar(self):
        cases = [
            ("They sent an bill to every tenant.", 1),
            ("She ate a apple on the way to work.", 1),
            ("He waited for the the bus in the rain.", 1),
            ("It took an hour to reach a university town.", 0),
            ("Her utopian plan needed a utopian budget, not an uneven one.", 0),
            ("A one-time payment was made in a European bank.", 0),
            ("What she said was true, and what he had had was enough.", 0),
            ("An honest answer is an unusual thing.", 0),
        ]
        for text, faults in cases:
            with self.subTest(text=text):
                self.assertEqual(len(cw.grammar_faults(text)), faults)

    def test_spelling(self):
        cases = [
            ("Her favourite colour is blue.", 2),
            ("They travelled to the theatre together.", 2),
            ("The catalogue lists every item in grey.", 2),
            ("Her favorite color is gray.", 0),
            ("They traveled to the theater together.", 0),
        ]
        for text, faults in cases:
            with self.subTest(text=text):
                self.assertEqual(len(cw.spelling_faults(text, LEX)), faults)

    def test_block_list(self):
        cases = [
            ("modernize", "to bring up to date", "The country was modernized after the war in Viet Nam.", 1),
            ("nationalize", "to put under state control", "Mitterand nationalized the banks.", 1),
            ("animism", "the belief that objects have souls", "Animism is common among primitive peoples.", 1),
            ("seduce", "to persuade someone to have sex", "He tried to seduce her.", 1),
            ("nationalize", "to put under state control", "The government nationalized the railways.", 0),
        ]
        for word, meaning, sentence, faults in cases:
            with self.subTest(sentence=sentence):
                self.assertEqual(len(cw.blocked_faults(word, meaning, sentence)), faults)


class WholeFile(unittest.TestCase):
    """The file-level rules over a small made-up list."""

    def make(self, rows, decisions="", review_ids=(), counts=None, level_of=None):
        folder = tempfile.mkdtemp()
        names = {}
        with open(os.path.join(folder, "wordlist.tsv"), "w") as f:
            f.write(cw.HEADER + "\n")
            for i in range(1, cw.ROWS + 1):
                tag = "".join(chr(107 + int(d)) for d in str(i))  # 1 -> "l"
                word, meaning, sentence = rows.get(i, ("filler" + tag, "a meaning written for row " + tag,
                                                       "The teacher wrote filler%s on the board." % tag))
                names[i] = (word, meaning, sentence)
        counts = counts or {}
        words = [names[i][0] for i in range(1, cw.ROWS + 1)]
        # every third row in each frequency band, so each word list holds all three levels
        freq = {w: counts.get(w, (3 - i % 3) * 10000 - i) for i, w in enumerate(words)}
        level = cw.frequency_levels(words, freq)
        if level_of:
            level.update(level_of)
        with open(os.path.join(folder, "wordlist.tsv"), "a") as f:
            for i in range(1, cw.ROWS + 1):
                f.write("%d\t%s\t%s\t%s\t%s\n" % ((i,) + names[i] + (level[names[i][0]],)))
        with open(os.path.join(folder, "frequency.tsv"), "w") as f:
            f.write("# counts\nword\tcount\n" + "".join("%s\t%d\n" % kv for kv in freq.items()))
        with open(os.path.join(folder, "levels.tsv"), "w") as f:
            f.write("word\tlevel\treason\n" + decisions)
        with open(os.path.join(folder, "review.tsv"), "w") as f:
            f.write("ID\tword\thash\tpass\n")
            for i in review_ids:
                f.write("%d\t%s\t%s\ttest\n" % ((i, names[i][0], cw.row_hash(*names[i]))))
        return folder

    def faults(self, folder, **kw):
        return cw.check(folder, LEX, **kw)

    def test_sound_list_passes(self):
        self.assertEqual(self.faults(self.make({}, review_ids=range(1, 41))), [])

    def test_level_off_the_frequency_cut_needs_a_recorded_decision(self):
        # fillerl (ID 1) is in the most common third (Easy); make it Difficult.
        folder = self.make({}, level_of={"fillerl": "Difficult"})
        self.assertTrue(any("frequency" in f for f in self.faults(folder)))
        folder = self.make({}, level_of={"fillerl": "Difficult"},
                           decisions="fillerl\tDifficult\tacademic word, rare in speech\n")
        self.assertEqual(self.faults(folder), [])

    def test_row_changed_after_review_is_caught(self):
        folder = self.make({}, review_ids=[5])
        path = os.path.join(folder, "wordlist.tsv")
        text = open(path).read().replace("a meaning written for row p\t", "a meaning changed later\t")
        open(path, "w").write(text)
        self.assertTrue(any("changed since it was reviewed" in f for f in self.faults(folder)))

    def test_quality_rules_apply_to_reviewed_rows(self):
        rows = {7: ("laconic", "using very few words", "His laconic reply.")}
        self.assertEqual(self.faults(self.make(rows)), [])
        found = self.faults(self.make(rows, review_ids=[7]))
        self.assertTrue(any("fragment" in f for f in found))
        self.assertTrue(any("fragment" in f for f in self.faults(self.make(rows), everything=True)))

    def test_repeated_sentence_is_caught(self):
        same = "She kept her composure when the flight was delayed again."
        rows = {3: ("composure", "calm control of your feelings", same),
                9: ("equanimity", "a calm state of mind in difficult times", same.replace("composure", "equanimity"))}
        self.assertEqual(self.faults(self.make(rows)), [])
        rows[9] = ("equanimity", "a calm state of mind in difficult times", same)
        self.assertTrue(any("sentence also on line" in f for f in self.faults(self.make(rows))))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""How fast the voice speaks, in words per minute, over a fixed random sample
of the word list's example sentences (seeded: every run hears the same).

  natural   the voice at its own speed (flite's duration_stretch 1, through
            the flite program with the same built-in voice as the helper):
            the figure Synthesizer::kNaturalRate has to hold
  Speed N   what the learner hears at each Speed the study window offers,
            through the program's speech helper (`wordloft-speech
            --render N`), and how far that is from N

A duration is the whole utterance as the engine hands it over, the short
silences at its ends included: what the learner waits through.

Usage: bench/speech_rate.py [--build build] [--count 100] [--seed 7]
Needs: flite (the program), the speech helper built.
"""

import argparse
import csv
import os
import random
import re
import subprocess
import tempfile
import wave

VOICE = "kal16"
SPEEDS = (150, 170, 180)


def words_in(text):
    return len(re.findall(r"[A-Za-z0-9']+", text))


def natural_seconds(text, work):
    wav = os.path.join(work, "natural.wav")
    subprocess.run(["flite", "-voice", VOICE, "--setf", "duration_stretch=1", "-t", text, "-o", wav], check=True)
    with wave.open(wav) as w:
        return w.getnframes() / w.getframerate()


def helper_seconds(helper, text, speed):
    out = subprocess.run([helper, "--render", str(speed)], input=text.encode(), check=True,
                         stdout=subprocess.PIPE).stdout
    rate, _, pcm = out.partition(b"\n")
    return len(pcm) / 2 / int(rate)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(root, "build"))
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    helper = os.path.join(args.build, "bin", "wordloft-speech")

    with open(os.path.join(root, "data", "wordlist.tsv"), newline="", encoding="utf-8") as f:
        sentences = [r["sentence"] for r in csv.DictReader(f, delimiter="\t") if r["sentence"]]
    sample = random.Random(args.seed).sample(sentences, args.count)
    words = sum(words_in(s) for s in sample)
    print("%d sentences, %d words, seed %d" % (len(sample), words, args.seed))
    with tempfile.TemporaryDirectory() as work:
        seconds = sum(natural_seconds(s, work) for s in sample)
    print("  natural (stretch 1)  %6.1f words per minute" % (words / seconds * 60))
    for speed in SPEEDS:
        seconds = sum(helper_seconds(helper, s, speed) for s in sample)
        heard = words / seconds * 60
        print("  Speed %d            %6.1f words per minute (%+.1f %%)" % (speed, heard, (heard / speed - 1) * 100))


if __name__ == "__main__":
    main()

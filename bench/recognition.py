#!/usr/bin/env python3
"""How well a listener understands the spoken words, with a speech recogniser
standing in for the listener.

A fixed random sample of the word list (seeded, so every run and every voice
hears the same words) is spoken by each voice twice: the word alone, and the
entry as the study window speaks it ("word,meaning", no blank after the
comma). Only words the recogniser can know are drawn (2 in 3 of the list:
every part in its pronouncing dictionary). pocketsphinx with its US English model (Debian packages pocketsphinx,
pocketsphinx-en-us) writes down what it hears. Reported per voice:

  words     share of single words recognised exactly by a listener who
            knows the word list (a grammar of its words)
  entries   word error rate of the whole entries (substitutions, deletions
            and insertions over the number of words said; lower is better)
  entry-w   share of entries whose first recognised word is the word itself

Voices: espeak-ng en-us, the flite voices through the flite program, and the
program's own speech helper (`wordloft-speech --render`), which is what the
learner hears: its engine, voice and reading of the comma.

Usage: bench/recognition.py [--build build] [--count 60] [--seed 12]
                            [--voices helper,espeak,rms,slt,kal16,awb]
Needs: pocketsphinx pocketsphinx-en-us sox espeak-ng flite.
"""

import argparse
import csv
import os
import random
import re
import subprocess
import sys
import tempfile

MODEL = "/usr/share/pocketsphinx/model/en-us"
RATE = 150  # words per minute, the study window's first pace
NATURAL_RATE = {"kal16": 195.0}


def load_dictionary():
    known = set()
    with open(MODEL + "/cmudict-en-us.dict", encoding="utf-8", errors="replace") as f:
        for line in f:
            known.add(line.split(" ", 1)[0].split("(")[0])
    return known


def sample_words(tsv, count, seed, known):
    """The word list's words the recogniser can know (every part of them is
    in its pronouncing dictionary), and a fixed random sample of them."""
    with open(tsv, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    rows = [r for r in rows if words_of(r["word"]) and all(w in known for w in words_of(r["word"]))]
    rng = random.Random(seed)
    picked = rng.sample(rows, count)
    return [(r["word"], r["meaning"] or "") for r in picked], [r["word"] for r in rows]


def write_grammar(path, words):
    """A listener who knows the word list: any one of its words."""
    alternatives = sorted({" ".join(words_of(w)) for w in words})
    with open(path, "w") as f:
        f.write("#JSGF V1.0;\ngrammar words;\npublic <word> = %s;\n" % " | ".join(alternatives))


def words_of(text):
    return re.findall(r"[a-z']+", text.lower().replace("-", " "))


def edit_distance(a, b):
    prev = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        cur = [i]
        for j, y in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (x != y)))
        prev = cur
    return prev[-1]


def render(voice, text, wav, build):
    """Writes `text` spoken by `voice` to `wav` at 16 kHz mono."""
    raw = wav + ".src.wav"
    if voice == "espeak":
        subprocess.run(["espeak-ng", "-v", "en-us", "-s", str(RATE), "-w", raw, text], check=True)
    elif voice == "helper":
        helper = os.path.join(build, "bin", "wordloft-speech")
        out = subprocess.run([helper, "--render", str(RATE)], input=text.encode(), check=True,
                             stdout=subprocess.PIPE).stdout
        rate_line, _, pcm = out.partition(b"\n")
        with open(raw + ".raw", "wb") as f:
            f.write(pcm)
        subprocess.run(["sox", "-t", "raw", "-r", rate_line.decode().strip(), "-e", "signed", "-b", "16",
                        "-c", "1", raw + ".raw", raw], check=True)
    else:
        # The voices' own speeds at a stretch of 1: kal16's measured by
        # bench/speech_rate.py (as the helper has it), the others' taken as
        # flite's usual 175.
        stretch = NATURAL_RATE.get(voice, 175.0) / RATE
        subprocess.run(["flite", "-voice", voice, "--setf", "duration_stretch=%.4f" % stretch,
                        "-t", text, "-o", raw], check=True)
    subprocess.run(["sox", raw, "-r", "16000", "-c", "1", "-b", "16", wav], check=True)


def recognise(wavs, workdir, fast, grammar=None):
    name = "words" if grammar else "entries"
    ctl = os.path.join(workdir, name + ".ctl")
    with open(ctl, "w") as f:
        for w in wavs:
            f.write(os.path.splitext(os.path.basename(w))[0] + "\n")
    hyp = os.path.join(workdir, name + ".hyp")
    language = ["-jsgf", grammar] if grammar else ["-lm", MODEL + "/en-us.lm.bin"]
    subprocess.run(["pocketsphinx_batch", "-hmm", MODEL + "/en-us"] + language + [
                    "-dict", MODEL + "/cmudict-en-us.dict", "-ctl", ctl, "-cepdir", workdir,
                    "-cepext", ".wav", "-adcin", "yes", "-adchdr", "44", "-hyp", hyp]
                   # The first pass only: a third of the time, lower figures.
                   + (["-fwdflat", "no", "-bestpath", "no"] if fast else []),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    heard = {}
    with open(hyp) as f:
        for line in f:
            m = re.match(r"^(.*) \((\S+)(?: [-\d]+)?\)\s*$", line)
            if m:
                heard[m.group(2)] = re.sub(r"\(\d+\)", "", m.group(1))
    return heard


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(root, "build"))
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--seed", type=int, default=12)
    ap.add_argument("--voices", default="helper,espeak,rms,slt,kal16")
    ap.add_argument("--show", action="store_true", help="print what was heard")
    ap.add_argument("--fast", action="store_true", help="first recognition pass only")
    args = ap.parse_args()

    sample, vocabulary = sample_words(os.path.join(root, "data", "wordlist.tsv"), args.count, args.seed,
                                      load_dictionary())
    print("%d words, seed %d, %d words per minute" % (len(sample), args.seed, RATE))
    print("%-8s %8s %8s %8s" % ("voice", "words", "entries", "entry-w"))
    for voice in args.voices.split(","):
        with tempfile.TemporaryDirectory() as work:
            wavs = {"w": [], "e": []}
            try:
                for i, (word, meaning) in enumerate(sample):
                    for kind, text in (("w", word), ("e", word + "," + meaning)):
                        wav = os.path.join(work, "%s%02d.wav" % (kind, i))
                        render(voice, text, wav, args.build)
                        wavs[kind].append(wav)
            except (subprocess.CalledProcessError, FileNotFoundError) as e:
                print("%-8s cannot be rendered: %s" % (voice, e))
                continue
            grammar = os.path.join(work, "words.gram")
            write_grammar(grammar, vocabulary)
            heard = recognise(wavs["w"], work, args.fast, grammar)
            heard.update(recognise(wavs["e"], work, args.fast))
            right = entry_first = 0
            errors = said = 0
            for i, (word, meaning) in enumerate(sample):
                got_word = words_of(heard.get("w%02d" % i, ""))
                if got_word == words_of(word):
                    right += 1
                ref = words_of(word + " " + meaning)
                got = words_of(heard.get("e%02d" % i, ""))
                errors += edit_distance(ref, got)
                said += len(ref)
                n = len(words_of(word))
                if got[:n] == words_of(word):
                    entry_first += 1
                if args.show:
                    print("   %s | %s | %s" % (word, " ".join(got_word), " ".join(got)))
            print("%-8s %7.0f%% %7.0f%% %7.0f%%" % (voice, 100.0 * right / len(sample), 100.0 * errors / said,
                                                 100.0 * entry_first / len(sample)))
            sys.stdout.flush()


if __name__ == "__main__":
    main()

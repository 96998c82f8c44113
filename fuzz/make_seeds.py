#!/usr/bin/env python3
"""Writes seed inputs for the fuzz targets into fuzz/corpus/.

Seed inputs are kept in the repository; run this only to rebuild them after a
change of the input formats described at the top of each fuzz_*.cpp.
"""

import os
import random
import sqlite3
import struct
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = ("CREATE TABLE dictionary (ID INTEGER PRIMARY KEY, word TEXT, meaning TEXT, "
          "sentence TEXT, DifficultyLevel TEXT)")
LEVELS = ["Easy", "Intermediate", "Difficult"]


def connection_string(folder):
    return ("DBQ=wls.twlf.java;DefaultDir=" + folder +
            ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;FILEDSN=" + folder +
            "\\Tarnwick.dsn;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;SafeTransactions=0;"
            "Threads=3;UID=admin;UserCommitSync=Yes;")


def database(rows, schema=SCHEMA, extra=(), page_size=512, columns=None):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "db")
        con = sqlite3.connect(path)
        con.execute("PRAGMA page_size=%d" % page_size)
        con.execute(schema)
        for sql in extra:
            con.execute(sql)
        table = "dictionary" if "TABLE dictionary" in schema else "words"
        if rows:
            if columns:
                rows = [(r[0], r[1], r[3], r[4]) for r in rows]
                con.executemany("INSERT INTO %s (%s) VALUES (?, ?, ?, ?)" % (table, columns), rows)
            else:
                con.executemany("INSERT INTO %s VALUES (?, ?, ?, ?, ?)" % table, rows)
        if "TABLE" in schema:
            con.execute("CREATE INDEX IF NOT EXISTS word_index ON %s(word)" % table)
        con.commit()
        con.execute("VACUUM")
        con.close()
        with open(path, "rb") as f:
            return f.read()


def numbered(first, count):
    return [(i, "w%d" % i, "meaning %d" % i, "Sentence %d." % i, LEVELS[(i - first) % 3])
            for i in range(first, first + count)]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def connection_seeds():
    cs = connection_string("%D").encode()
    tiny = database(numbered(1, 3) + [(4, None, None, None, "Easy")])
    larger = database(numbered(1, 60))
    view = database(numbered(1, 5),
                    schema=SCHEMA.replace("TABLE dictionary", "TABLE words"),
                    extra=["CREATE VIEW dictionary AS SELECT * FROM words"])
    # Both once made a few hundred bytes read without end (time or memory).
    recursive = database([], schema=(
        "CREATE VIEW dictionary AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
        "SELECT x AS ID, 'w' || x AS word, '' AS meaning, '' AS sentence, 'Easy' AS DifficultyLevel FROM n"))
    computed = database(numbered(1, 3), schema=SCHEMA.replace(
        "meaning TEXT", "meaning TEXT AS (zeroblob(400000000)) VIRTUAL"),
        columns="ID, word, sentence, DifficultyLevel")
    rng = random.Random(6)
    write("fuzz_connection", "shipped-layout", cs)
    write("fuzz_connection", "tiny-valid", cs + b"\n\n" + tiny)
    write("fuzz_connection", "truncated", cs + b"\n\n" + larger[: len(larger) // 2])
    write("fuzz_connection", "garbage", cs + b"\n\n" + bytes(rng.randrange(256) for _ in range(700)))
    write("fuzz_connection", "empty-file", cs + b"\n\n")
    write("fuzz_connection", "relative-braced",
          b"DBQ={wls.twlf.java};FILEDSN={Tarnwick.dsn};UID=admin\n\n" + tiny)
    write("fuzz_connection", "recursive-view", cs + b"\n\n" + recursive)
    write("fuzz_connection", "computed-column", cs + b"\n\n" + computed)
    write("fuzz_connection", "view", b"DBQ=wls.twlf.java;DefaultDir=%D;FILEDSN=%D/Tarnwick.dsn\n\n" + view)


def query_seed(text, k=0, moves=b"", utf16=False):
    # surrogatepass: a seed may hold ill-formed UTF-16 on purpose.
    body = text.encode("utf-16-le", "surrogatepass") if utf16 else text.encode("utf-8")
    return bytes([1 if utf16 else 0]) + struct.pack("<h", k) + bytes([len(moves)]) + moves + body


def query_seeds():
    walk = bytes([0, 4, 2, 4, 2, 5, 1, 2, 2, 5, 3, 3, 4, 6])
    write("fuzz_queries", "word", query_seed("w5", 0, walk))
    write("fuzz_queries", "level-easy", query_seed("Easy", 2, walk))
    write("fuzz_queries", "all-levels-last", query_seed("ALL Levels", 70, walk))
    write("fuzz_queries", "quotes", query_seed("Easy' or '1'='1", 2))
    write("fuzz_queries", "like-wildcards", query_seed("%_a_b%", 2, walk))
    write("fuzz_queries", "nul", query_seed("ab\0cd", 2, walk))
    write("fuzz_queries", "rtl", query_seed("\u05e9\u05dc\u05d5\u05dd", 2, walk, utf16=True))
    write("fuzz_queries", "emoji", query_seed("\U0001f98a", 2, walk, utf16=True))
    write("fuzz_queries", "long", query_seed("x" * 10000, -1))
    write("fuzz_queries", "empty", query_seed("", 2, walk))
    # Found by fuzzing: an empty UTF-16 text decodes to a null string, which
    # was bound as SQL Null and missed the stored empty word; a high
    # surrogate before U+498A was read by SQLite as U+1F98A and found the fox.
    write("fuzz_queries", "found-null-text", query_seed("", 2, walk, utf16=True))
    write("fuzz_queries", "found-lone-surrogate", query_seed("\ud83e\u498a", 2, walk, utf16=True))


def speech_seed(text, speak=True, cut=0, rate=150):
    body = text if isinstance(text, bytes) else text.encode("utf-8", "surrogatepass")
    return bytes([(cut << 3) | (0 if speak else 1), rate // 5]) + body


def speech_seeds():
    write("fuzz_speech", "entry", speech_seed("ambidextrous,able to use both hands equally well"))
    write("fuzz_speech", "digit-groups", speech_seed("10,000 and 1,5 or 3,,4, ,x,", cut=3, rate=180))
    write("fuzz_speech", "control-characters",
          speech_seed("word\x00\x01\x07\x08\t\n\r\x1b[31mred\x1b[0m\x7f,\x0cmeaning"))
    write("fuzz_speech", "mixed-scripts",
          speech_seed("caf\u00e9 na\u00efve \u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 "
                      "\u4f60\u597d \u043f\u0440\u0438\u0432\u0435\u0442 \U0001f98a \u200f\u202e"
                      "tfel\u202c \ufeffbom, e\u0301\u0301\u0301"))
    write("fuzz_speech", "markup",
          speech_seed('<speak><break time="30s"/><prosody rate="x-slow">word</prosody></speak> '
                      '&amp;&lt;&#x41; <!-- x --> <![CDATA[y]]> {{z}} $(rm) %s%n'))
    write("fuzz_speech", "broken-utf8", speech_seed(b"\xc3\x28 \xa0\xa1 \xe2\x28\xa1 \xf0\x28\x8c\xbc "
                                                     b"\xed\xa0\x80 \xff\xfe"))
    write("fuzz_speech", "numbers-and-letters",
          speech_seed("123456789012345678901234567890 1e308 0x7fffffff A.B.C.D.E.F IBM NASA $3.50 12:30 3rd"))
    write("fuzz_speech", "protocol-lookalike", speech_seed("S 1 150 7 5\ndefaulthello\nX 2\nS 3", speak=False,
                                                           cut=5))
    rng = random.Random(3)
    words = ["lexicon", "word", "meaning", "the", "of", "a", "to", "understand", "spoken", "quietly"]
    long_text = " ".join(rng.choice(words) + ("." if rng.random() < 0.05 else "") for _ in range(2400))
    write("fuzz_speech", "very-long", speech_seed(long_text, speak=False, cut=7))
    write("fuzz_speech", "very-long-word", speech_seed("\u00e9" * 300 + "a" * 2000, speak=False, cut=9))
    write("fuzz_speech", "commas-only", speech_seed(",,,,a,b,c,d,e,f,g,,,,", rate=1275))


if __name__ == "__main__":
    connection_seeds()
    query_seeds()
    speech_seeds()

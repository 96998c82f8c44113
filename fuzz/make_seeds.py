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


if __name__ == "__main__":
    connection_seeds()
    query_seeds()

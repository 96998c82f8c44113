#!/usr/bin/python3
"""Drives one start and one quit of the program on an X display, as a learner
would, and reads what the study window shows through the accessibility tree
(AT-SPI), the same interface a screen reader uses.

    smoke_driver.py PROGRAM DATABASE

PROGRAM is started with the environment it is given (DISPLAY, a session bus,
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). DATABASE is the word database the
program reads; the expected first word of word list 1 is taken from it.

Steps: wait for the splash; press a key; wait for the study window; check
that its word box shows the first word of word list 1 and the position label
"1 to N"; press Escape; answer the question with Enter (Yes is the default);
check that the program ends with status 0 and leaves no window behind.

Exit status 0 when every step passed; 1 with a message otherwise.
Needs python3-pyatspi, xdotool.
"""

import os
import re
import signal
import sqlite3
import subprocess
import sys
import time

import pyatspi

TITLE = "Tarnwick Wordloft 0.7.1 Alpha"
QUESTION = "Do you really want to quit?"
START_TIMEOUT = 60.0   # a cold start under Xvfb on a loaded machine
STEP_TIMEOUT = 30.0
POLL = 0.2


class SmokeFailure(Exception):
    pass


def log(text):
    print("smoke: " + text, flush=True)


def wait_for(what, probe, timeout):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SmokeFailure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return result.stdout.split() if result.returncode == 0 else []


def root_window():
    out = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
    match = re.search(r"Window id: (0x[0-9a-fA-F]+)", out)
    return str(int(match.group(1), 16)) if match else None


def visible_windows(pid):
    # xdotool counts the root window among any client's windows; leave it out.
    root = root_window()
    return [w for w in xdotool("search", "--onlyvisible", "--pid", str(pid), "") if w != root]


def windows_titled(title):
    return xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")


def press(window, key):
    # Without a window manager the keyboard focus has to be set by hand; the
    # key then goes through the XTEST extension like a real key press.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False,
                   capture_output=True, timeout=10)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True, timeout=10)


def expected_first_page(database):
    """The first word of word list 1 (IDs 1 to 40, all levels) and the
    number of words in that list, read straight from the database."""
    uri = "file:%s?mode=ro" % database
    with sqlite3.connect(uri, uri=True) as db:
        rows = db.execute("select word from dictionary where ID >= 1 and ID <= 40 "
                          "order by ID").fetchall()
    if not rows:
        raise SmokeFailure("the database %s holds no word of list 1" % database)
    return rows[0][0], len(rows)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        return None
    except Exception:
        return None


def top_level(app, title):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == title:
            return window
    return None


def study_window_state(pid):
    """(word box text, position label text) of the study window, or None."""
    app = application(pid)
    if app is None:
        return None
    window = top_level(app, TITLE)
    if window is None:
        return None
    word = None
    position = None
    for node in walk(window):
        role = node.getRole()
        if node.name == "Word" and role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            word = text_of(node)
        elif role == pyatspi.ROLE_LABEL and re.fullmatch(r"\d+ to \d+", node.name or ""):
            position = node.name
    return word, position


def question_shown(pid):
    app = application(pid)
    if app is None:
        return False
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None or window.name == TITLE:
            continue
        for node in walk(window):
            if QUESTION in (node.name or "") or QUESTION in (text_of(node) or ""):
                return True
    return False


def run(program, database):
    word, count = expected_first_page(database)
    log("expecting the word %r and the position \"1 to %d\"" % (word, count))

    errors = open(os.environ.get("SMOKE_LOG", os.devnull), "w")
    proc = subprocess.Popen([program], stdout=errors, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL)
    try:
        def splash_up():
            if proc.poll() is not None:
                raise SmokeFailure("the program ended at start with status %d" % proc.returncode)
            return visible_windows(proc.pid)

        splash = wait_for("the splash window", splash_up, START_TIMEOUT)
        if windows_titled(TITLE):
            raise SmokeFailure("the study window is up before the splash was dismissed")
        log("splash is up (window %s); pressing a key" % splash[0])
        press(splash[0], "space")

        study = wait_for("the study window \"%s\"" % TITLE, lambda: windows_titled(TITLE), STEP_TIMEOUT)
        log("study window is up (window %s)" % study[0])

        def shows_first_word():
            state = study_window_state(proc.pid)
            return state if state and state[0] == word and state[1] == "1 to %d" % count else None

        try:
            wait_for("the first word of list 1 in the word box", shows_first_word, STEP_TIMEOUT)
        except SmokeFailure:
            raise SmokeFailure("the study window shows %r, expected word %r at \"1 to %d\""
                               % (study_window_state(proc.pid), word, count))
        log("the word box shows %r, the position label \"1 to %d\"" % (word, count))
        shot = os.environ.get("SMOKE_SCREENSHOT")
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=False, timeout=30)
            log("screenshot: %s" % shot)

        log("pressing Escape")
        before = set(visible_windows(proc.pid))
        press(study[0], "Escape")
        wait_for("the question \"%s\"" % QUESTION, lambda: question_shown(proc.pid), STEP_TIMEOUT)
        if proc.poll() is not None:
            raise SmokeFailure("the program ended on Escape before the learner answered")
        # The question comes in a window of its own; Enter there presses its
        # default button.
        boxes = wait_for("the question's window",
                         lambda: [w for w in visible_windows(proc.pid) if w not in before], STEP_TIMEOUT)
        if len(boxes) != 1:
            raise SmokeFailure("Escape opened %d windows, expected the one question" % len(boxes))
        log("question is up (window %s); pressing Enter" % boxes[0])
        press(boxes[0], "Return")

        try:
            status = proc.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            left = visible_windows(proc.pid)
            raise SmokeFailure("the program did not end within %.0f s after Yes (%s)" % (
                STEP_TIMEOUT, "windows still shown: %s" % left if left else "no window is shown any more"))
        if status != 0:
            raise SmokeFailure("the program ended with status %d" % status)
        left = windows_titled(TITLE)
        if left:
            raise SmokeFailure("a study window is still on the screen: %s" % left)
        log("the program ended with status 0 and left no window")
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        errors.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        run(sys.argv[1], sys.argv[2])
    except SmokeFailure as failure:
        log("FAILED: %s" % failure)
        return 1
    log("every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

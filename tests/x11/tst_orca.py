#!/usr/bin/python3
# Both windows with a real screen reader: Orca (speech on, speech-dispatcher's dummy output, so
# nothing is heard but every utterance is logged) runs in the session of tests/x11/session
# --wm --atspi; each window is driven by keyboard only, and what Orca says is read from its debug
# log ("SPEECH OUTPUT: '...'").
#   tst_orca.py DRAGMET DRAGMET_OPIS
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 15.0  # seconds for anything Orca is to say; a hang shows as silence past it

failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures += 1


def cp1251(text):
    return text.encode("cp1251")


class Session:
    """Orca and speech-dispatcher in a folder of their own."""

    def __init__(self, root):
        self.root = root
        self.procs = []
        conf = os.path.join(root, "speechd")
        os.makedirs(conf)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        os.environ["HOME"] = os.path.join(root, "home")
        os.makedirs(os.environ["HOME"])
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.start(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-L", root, "-S", socket], "speechd.out")
        self.log = os.path.join(root, "orca.log")
        # Orca writes its log through an 8 KB buffer: the last things said would wait there until
        # it has more to say. Its own customization hook makes the log line-buffered.
        prefs = os.path.join(root, "prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\n"
                    "if orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        # Orca refuses to start while another Orca of this user runs (one that is still ending,
        # say); it is waited for, a little, and never ended from here.
        others = lambda: subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                        capture_output=True).stdout.split()
        end = time.monotonic() + 30
        while others() and time.monotonic() < end:
            time.sleep(0.5)
        check(not others(), "no other Orca of this user is running")
        self.start(["orca", "-u", prefs, "--debug-file", self.log], "orca.out")
        self.seen = 0
        started = self.wait_for(r"^Screen reader on\.$", 60) is not None
        check(started, "Orca starts and speaks")
        if not started:
            with open(os.path.join(root, "orca.out")) as f:
                print(f.read()[-2000:])

    def start(self, argv, out, cwd=None):
        p = subprocess.Popen(argv, cwd=cwd, stdout=open(os.path.join(self.root, out), "w"),
                             stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def spoken(self):
        """Everything Orca said so far, one utterance a line."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)'\s*\{", text)]

    def wait_for(self, pattern, seconds=WAIT):
        """The first utterance since the last step that matches, or None after `seconds`."""
        rx = re.compile(pattern)
        end = time.monotonic() + seconds
        while True:
            said = self.spoken()[self.seen:]
            for s in said:
                if rx.search(s.strip()):
                    return s
            if time.monotonic() > end:
                return None
            time.sleep(0.1)

    def step(self):
        self.seen = len(self.spoken())

    def close(self):
        # Each process is waited for to its end: a left-over Orca, even one that has ended but not
        # been waited for, would keep the next Orca from starting.
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(names), check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)


def responsive(program, seconds=5.0):
    """The program still takes part: not spinning on the processor, as a hang does."""
    def ticks():
        with open("/proc/%d/stat" % program.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime
    if program.poll() is not None:
        return False
    hz = os.sysconf("SC_CLK_TCK")
    before = ticks()
    time.sleep(seconds)
    return program.poll() is None and (ticks() - before) / hz < 0.8 * seconds


def run_case(session, name, start, steps):
    """Starts the program (start() gives its process), then runs the steps: (what the user does,
    [patterns Orca says after it, each within WAIT]); the first step's patterns follow the start."""
    print("== " + name, flush=True)
    session.step()
    program = start()
    for i, (action, expected) in enumerate(steps):
        if i:
            session.step()
            action()
        for pattern in expected:
            if pattern.startswith("!"):  # never said after this step (checked after the others)
                continue
            said = session.wait_for(pattern)
            check(said is not None, "%s: %r" % (name, pattern) + ("" if said is None else " said %r" % said))
        for pattern in expected:
            if pattern.startswith("!"):
                said = session.wait_for(pattern[1:], 1.0)
                check(said is None, "%s: not %r" % (name, pattern[1:]) + ("" if said is None else ", but said %r" % said))
        if program.poll() is not None:
            check(False, name + ": the program is still running")
            break
    return program


def main():
    dragmet, opis = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="dragmet-orca.")
    session = None
    try:
        data = os.path.join(root, "work", "данные")
        os.makedirs(data)
        with open(os.path.join(data, "конденсаторы.txt"), "wb") as f:
            f.write(cp1251("Конденсаторы\r\n"
                           "| 1 | | K50-6 | 0 | 1,5 | | | | | пример\r\n"
                           "| 2 | | К50-10 | 0 | 2 | | | | | пример\r\n"
                           "| 3 | | K50-35 | 0 | 0,7 | | | | | \r\n"))
        with open(os.path.join(data, "Резисторы.txt"), "wb") as f:
            f.write(cp1251("Резисторы\r\n| 1 | | МЛТ-0,25 | 0 | 0,3 | | | | | \r\n"))
        session = Session(root)

        app = run_case(session, "reference window",
                       lambda: session.start([dragmet], "dragmet.out", cwd=os.path.join(root, "work")), [
            (None, [r"Данные по драгметаллам в радиоэлементах"]),
            # The tab strip has the focus; the group chosen is said, then the search field that
            # takes the focus names the group it searches.
            (lambda: keys("Right"), [r"^Поиск", r"^Введи наименование — конденсаторы", r"^конденсаторы"]),
            (lambda: keys("ctrl+Tab"), [r"^резисторы"]),
            (lambda: keys("ctrl+shift+Tab"), [r"^конденсаторы"]),
            # A search: its result and count are spoken without being asked, and the reader's
            # "read the status bar" (Orca+Enter twice) finds the strip and reads it.
            (lambda: (typed("k50"), keys("Return")), [r"Найдено--3"]),
            (lambda: keys("KP_Insert+KP_Enter", "KP_Insert+KP_Enter"), [r"Найдено--3"]),
            # Word by word back and forth over the text, to its end (where Qt's own cutting never
            # returned): the program still takes the next key, whose deletion Orca then says.
            (lambda: keys("ctrl+Left", "ctrl+Right", "ctrl+Left", "ctrl+Right", "ctrl+Right", "BackSpace"), [r"^0$"]),
            # The overview from the keyboard: Shift+Tab to «Обзор», Space.
            (lambda: keys("shift+Tab"), [r"Обзор"]),
            (lambda: keys("space"), [r"Всего имеется--3"]),
            # Into the table (Tab from the search field): the current cell is said, with its row's
            # name; Shift+Tab goes back to the field, and the reader knows it.
            (lambda: keys("Tab"), [r"K50-6"]),
            (lambda: keys("shift+Tab"), [r"^Поиск"]),
            # A search without a hit: the table entered is empty, though the grid shows its blank
            # row, and a move in it reads nothing.
            (lambda: (typed("zzz"), keys("Return")), [r"Найдено--0"]),
            (lambda: keys("Tab"), [r"table with 0 rows", r"!table with 1 row"]),
            (lambda: keys("Down", "Right"), [r"!\S"]),
            (lambda: keys("shift+Tab"), [r"^Поиск"]),
            # Back to the start view: the tab is said, and the reader knows the hidden search field
            # has the focus no more ("where am I", Enter on the keypad, names the window).
            (lambda: keys("ctrl+shift+Tab"), [r"^Начало"]),
            (lambda: keys("KP_Enter"), [r"Данные по драгметаллам в радиоэлементах", r"!Поиск"]),
        ])
        check(responsive(app), "reference window: not hung after word moves")
        app.terminate()
        app.wait(10)

        opis_prefs = os.path.join(root, "opis-config")
        os.environ["XDG_CONFIG_HOME"] = opis_prefs
        app = run_case(session, "опись window",
                       lambda: session.start([opis, "--data", data], "opis.out", cwd=os.path.join(root, "work")), [
            (None, [r"^Наименование"]),
            # The title the reader reads (Orca+Enter) is the one the frame shows.
            (lambda: keys("KP_Insert+KP_Enter"), [r"^Новая опись — Опись драгметаллов$"]),
            (lambda: typed("K50-6"), [r"Подсказки"]),
            # Word moves with the suggestions open, to the end of the text: the program still takes
            # the next key (Orca echoes it), and the name is typed whole again.
            (lambda: (keys("ctrl+Left", "ctrl+Right", "ctrl+Left", "End", "ctrl+Right", "BackSpace"), typed("6")),
             [r"^backspace"]),
            (lambda: keys("Tab"), [r"Количество"]),
            (lambda: (typed("3"), keys("Return")), [r"K50-6.*3 шт", r"Итого.*серебро 4,5 мг"]),
            # Tab goes into the table (its current cell said) and out of it, to the totals as
            # read-only text, then on; Shift+Tab comes back the same way.
            (lambda: keys("Tab", "Tab"), [r"^Опись", r"^K50-6"]),
            (lambda: keys("Tab"), [r"^Итого read only", r"Серебро: 4,5 мг"]),
            (lambda: keys("Tab"), [r"^К выплате"]),
            (lambda: keys("shift+Tab"), [r"^Итого"]),
            (lambda: keys("shift+Tab"), [r"^Опись"]),
        ])
        check(responsive(app), "опись window: not hung after word moves")
        app.terminate()
        app.wait(10)
    finally:
        if session:
            session.close()
            if failures:
                print("--- the last of Orca's speech:")
                for s in session.spoken()[-40:]:
                    print("   " + s)
        if failures and os.environ.get("KEEP_ORCA_LOG"):
            print("--- logs kept in " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    # Ended from outside (a test's time limit): Orca and the programs are ended on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())

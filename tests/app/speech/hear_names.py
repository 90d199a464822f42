#!/usr/bin/python3
"""Hears names as a user does: the real program under Xvfb, driven through the accessibility bus
and the keyboard, played into a null sink whose monitor is recorded. For a name like Albanian
names under the Illyrian alphabet, and one like each of the English, French, German, Italian and
Spanish names, each in its language's voice (a language with no voice greys the item out): Create, a
click on the first name, the list's context menu opened with the keyboard (the Menu key) and "Hear
the Name" chosen by its letter. The first name is heard once before, while the speech service
may still be starting, and only its sound is required. Each must sound within a loose bound, not be silence, and last as
long as a spoken name. Then the speech service is ended between two names, as a crash or a restart
of the desktop's speech ends it, and the next name must still be heard: the program connects again,
which starts a new dispatcher. The figures measured are printed: the time from the key to the first sound
is not judged here, the benchmark is where it is. Run it through on_bus.sh and with-sound.sh;
argv[1] is the program."""
import array
import glob
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import atspi_client  # noqa: E402
from atspi_client import descendant, press  # noqa: E402

RATE = 16000  # samples a second, mono
WINDOW = RATE // 100  # 10 ms
LOUD = 0.01  # RMS of full scale: about -40 dBFS
SOUND_WITHIN_S = 5.0  # a sanity bound: the machine is slow and shared
SPOKEN_NAME_S = (0.3, 3.0)
TIME_LIMIT = 60
MODEL = "ARIANA"
MAIN_WINDOW = set()  # its X window id, once shown


def fail(message):
    # A picture of the screen helps when it fails where no one watches.
    if os.environ.get("KORVANEL_FAILURE_SHOT"):
        subprocess.run(["import", "-window", "root", os.environ["KORVANEL_FAILURE_SHOT"]])
    sys.exit(f"FAIL: {message}")


def wait_for(what, find, limit=TIME_LIMIT):
    return atspi_client.wait_for(what, find, limit, fail)


class Recorder:
    """The monitor of the null sink, read as it plays. A null sink plays silence in real time,
    so the count of samples read is a clock."""

    def __init__(self, source):
        self.samples = array.array("h")
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["parec", "-d", source, "--format=s16le", f"--rate={RATE}", "--channels=1", "--latency-msec=5",
             "--raw"], stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                return
            with self.lock:
                self.samples.frombytes(chunk[: len(chunk) // 2 * 2])

    def count(self):
        with self.lock:
            return len(self.samples)

    def since(self, start):
        with self.lock:
            return self.samples[start:]

    def close(self):
        self.process.terminate()
        self.process.wait()


def loud_windows(samples):
    """Whether each 10 ms of the samples is louder than LOUD."""
    result = []
    for at in range(0, len(samples) - WINDOW + 1, WINDOW):
        piece = samples[at: at + WINDOW]
        power = sum(s * s for s in piece) / WINDOW
        result.append(power ** 0.5 / 32768 > LOUD)
    return result


def sox_figures(samples):
    """sox's own reading of the sound: its RMS amplitude, and its length once the silence
    before and after it is cut."""
    with tempfile.NamedTemporaryFile(suffix=".raw") as raw:
        raw.write(samples.tobytes())
        raw.flush()
        form = ["-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", raw.name]
        stat = subprocess.run(["sox", *form, "-n", "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01",
                               "1%", "reverse", "stat"], capture_output=True, text=True).stderr
    figures = {}
    for line in stat.splitlines():
        name, _, value = line.partition(":")
        figures[name.strip()] = value.strip()
    return float(figures.get("RMS     amplitude", "0")), float(figures.get("Length (seconds)", "0"))


def hear(recorder, label, within):
    """Opens the list's context menu with the keyboard, presses the letter of "Hear the Name" and
    listens: the seconds from the key to the first sound, and the sound's length."""
    wait_for("the last context menu to close", lambda: not menu_shown(), 20)
    subprocess.run(["xdotool", "key", "Menu"], check=True)
    # A popup menu is not on the accessibility bus as a window: it is the program's one other
    # shown window, named after the program.
    wait_for("the context menu", menu_shown, 20)
    start = recorder.count()
    subprocess.run(["xdotool", "key", "h"], check=True)
    deadline = time.monotonic() + within
    onset = None
    while time.monotonic() < deadline:
        time.sleep(0.1)
        loud = loud_windows(recorder.since(start))
        if onset is None and True in loud:
            onset = loud.index(True)
        # Done once 0.8 s of silence follows the sound.
        if onset is not None and len(loud) - 1 - max(i for i, x in enumerate(loud) if x) >= 80:
            break
    if onset is None:
        fail(f"{label}: no sound within {within:.0f} s of the key (was \"Hear the Name\" greyed out?)")
    recorded = recorder.since(start)
    loud = loud_windows(recorded)
    last = max(i for i, x in enumerate(loud) if x)
    latency = onset * WINDOW / RATE
    length = (last + 1 - onset) * WINDOW / RATE
    rms, sox_length = sox_figures(recorded[onset * WINDOW: (last + 1) * WINDOW])
    return latency, length, rms, sox_length


def end_speech_service():
    """Ends the dispatcher the program started, found by its pid file in the folder of its own
    that with-sound.sh gave it, and waits until it is gone."""
    pids = []
    for pidfile in glob.glob(os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "*.pid")):
        with open(pidfile) as f:
            pids.append(int(f.read().strip()))
    if not pids:
        fail("no speech dispatcher runs to end")
    for pid in pids:
        os.kill(pid, signal.SIGTERM)

    def gone():
        for pid in pids:
            try:
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                        return None
            except FileNotFoundError:
                pass
        return True

    wait_for("the speech dispatcher to end", gone, 20)
    return pids


def main():
    program = sys.argv[1]
    recorder = Recorder(os.environ["KORVANEL_SOUND_MONITOR"])
    log_path = os.path.join(os.environ.get("HOME", "/tmp"), "korvanel.log")
    log = open(log_path, "w")
    environment = dict(os.environ)
    if "ASAN_OPTIONS" in environment:
        # libspeechd reads the dispatcher's list of voices, thousands of lines, with strstr over
        # what is left of it: AddressSanitizer's check of each call measures the whole rest, which
        # makes the reading quadratic and the speech service minutes late.
        environment["ASAN_OPTIONS"] += ":intercept_strstr=0"
    app_process = subprocess.Popen([program], stderr=log, env=environment)
    try:
        run(recorder, app_process)
    except SystemExit:
        log.flush()
        print("the program said:\n" + open(log_path).read(), flush=True)
        raise
    finally:
        app_process.terminate()
        try:
            app_process.wait(10)
        except subprocess.TimeoutExpired:
            app_process.kill()
        recorder.close()


def shown_windows():
    """The program's shown X windows, by their class: the main window and a popup menu both."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^korvanel$"],
                           capture_output=True, text=True)
    return set(found.stdout.split())


def menu_shown():
    return bool(shown_windows() - MAIN_WINDOW)


def run(recorder, app_process):
    desktop = pyatspi.Registry.getDesktop(0)

    def on_bus():
        # A program that could not start says why at once: no need to wait out the limit.
        if app_process.poll() is not None:
            fail(f"the program ended (exit status {app_process.returncode}) before it joined the bus")
        return next((a for a in desktop if a is not None and a.name == "korvanel"), None)

    app = wait_for("Korvanel on the accessibility bus", on_bus)
    window = wait_for("main window", lambda: descendant(app, "frame", "Korvanel"))
    MAIN_WINDOW.update(wait_for("the main window on the screen", shown_windows))
    cases = [("albanian", "Illyrian Alfabet", "Like Albanian Names"),
             ("english", "Standard Alphabet", "Like English Names"),
             ("french", "Standard Alphabet", "Like French Names"),
             ("german", "Standard Alphabet", "Like German Names"),
             ("italian", "Standard Alphabet", "Like Italian Names"),
             ("spanish", "Standard Alphabet", "Like Spanish Names")]
    failures = []
    for label, alphabet, style in cases:
        press(wait_for(f'radio button "{alphabet}"', lambda: descendant(window, "radio button", alphabet)))
        press(wait_for(f'menu item "{style}"', lambda: descendant(window, "menu item", style)))
        # Names of three syllables: long enough to be told from a click, as short as most names.
        model = wait_for('field "Model Name"', lambda: descendant(window, "text", "Model Name"))
        model.queryEditableText().setTextContents(MODEL)
        names = wait_for('list "Created Names"', lambda: descendant(window, "text", "Created Names"))
        before = names.queryText().getText(0, 40)
        press(wait_for('button "Create Names.."', lambda: descendant(window, "push button", "Create Names..")))
        text = wait_for("new names", lambda: names.queryText() if names.queryText().characterCount > 0
                        and names.queryText().getText(0, 40) != before else None)
        x, y, width, height = names.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + 30), str(y + 12), "click", "1"], check=True)
        name = wait_for("the clicked name", lambda: text.getText(0, -1).split("\n")[0]
                        if names.getState().contains(pyatspi.STATE_FOCUSED) else None)
        if label == cases[0][0]:
            # The speech service starts with the window, and the first start of the dispatcher
            # on a machine takes seconds: heard once while it may still be starting, unjudged.
            latency, length, _, _ = hear(recorder, "the first name", 60)
            print(f"the first name, while speech may still be starting: {latency * 1000:.0f} ms to the "
                  f"sound, for {length:.2f} s", flush=True)
        latency, length, rms, sox_length = hear(recorder, label, SOUND_WITHIN_S + 10)
        print(f"{label}: {name} sounded {latency * 1000:.0f} ms after the key, for {length:.2f} s "
              f"(sox: {sox_length:.2f} s, RMS amplitude {rms:.3f})", flush=True)
        if latency > SOUND_WITHIN_S:
            failures.append(f"{label}: the first sound came {latency:.1f} s after the key")
        if not SPOKEN_NAME_S[0] <= length <= SPOKEN_NAME_S[1]:
            failures.append(f"{label}: the sound lasted {length:.2f} s, not as long as a spoken name")
        if rms < LOUD:
            failures.append(f"{label}: the sound is next to silence (RMS amplitude {rms:.4f})")

    ended = end_speech_service()
    print(f"the speech dispatcher ({', '.join(map(str, ended))}) was ended", flush=True)
    # Connecting again starts a new dispatcher, which takes seconds: the bound is looser.
    latency, length, rms, _ = hear(recorder, "the name after the speech service ended", 60)
    print(f"after the speech service ended: {latency * 1000:.0f} ms to the sound, for {length:.2f} s "
          f"(RMS amplitude {rms:.3f})", flush=True)
    if not SPOKEN_NAME_S[0] <= length <= SPOKEN_NAME_S[1]:
        failures.append(f"after the speech service ended, the sound lasted {length:.2f} s")
    if rms < LOUD:
        failures.append(f"after the speech service ended, the sound is next to silence (RMS amplitude {rms:.4f})")
    # And once more, on the new connection, within the usual bound.
    latency, length, rms, _ = hear(recorder, "the next name on the new connection", SOUND_WITHIN_S + 10)
    print(f"the next name on the new connection: {latency * 1000:.0f} ms to the sound, for {length:.2f} s",
          flush=True)
    if latency > SOUND_WITHIN_S:
        failures.append(f"on the new connection, the first sound came {latency:.1f} s after the key")
    if failures:
        fail("; ".join(failures))
    print("every name was heard")


main()

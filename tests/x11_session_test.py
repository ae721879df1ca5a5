#!/usr/bin/python3
"""The window host on a real X server, driven with real X input.

Starts Xvfb, runs the program with --scale 2 --record in a scratch folder
that holds the example alphabet, and drives it through xdotool, whose input
goes through the server's XTEST extension as a keyboard and mouse would:
pointer moves, function keys, arrows, Enter, Backspace, Esc and typed text,
é among it. Each screen it checks must equal, pixel for pixel and scaled up,
what the headless host shows for the same input; the box must sit where the
pointer says; the saved font file must hold the glyphs cut from the
picture's pixels, byte for byte. Then the recording of the session, replayed
headless, must give the same font file and the same last screen. Alt+Enter
and back must draw the screen at the zoom and place the window's real size
gives, without a window manager (the window stays as it is) and with
openbox (it becomes fullscreen). Idle in the main loop, on the help screen,
at the prompts and in the viewer, the program must sleep: it may wake only
a few times in seconds, where one that gave every retrace would wake 60
times a second; the session's idle stretches must replay all the same. Last, the X server goes away under a
running program, which must end, not hang.

Usage: x11_session_test.py PROGRAM EXAMPLES_DIR SOURCE_DIR SCRATCH_DIR
Exit status: 0 passed, 1 failed, 77 skipped (the program has no window).
"""
import ctypes
import io
import os
import select
import shutil
import socket
import subprocess
import sys
import time

from PIL import Image, ImageChops

SKIP = 77
SCALE = 2
SCREEN_W, SCREEN_H = 320, 240
PICTURE_ROWS = 202      # screen rows above the split area
WAIT = 30               # seconds any one expected result may take to show
SIGNATURE = b"GSX"
IDLE_SECONDS = 2        # how long each idle stretch is watched
IDLE_WAKE_UPS = 6       # the most times the program may wake in it

# xdotool's key names and the script's.
SCRIPT_KEY = {"Escape": "Esc", "Return": "Enter", "BackSpace": "Backspace"}


class Failure(Exception):
    pass


def end_with_this_test():
    """In a child before it runs: SIGTERM when the test itself dies (a ctest
    timeout), so that no X server or program is left behind."""
    ctypes.CDLL(None, use_errno=True).prctl(1, 15)  # PR_SET_PDEATHSIG, SIGTERM


def log(text):
    print(text, flush=True)


class XServer:
    """Xvfb on a display number it picks itself."""

    def __init__(self, scratch):
        self.log = open(os.path.join(scratch, "xvfb.log"), "wb")
        r, w = os.pipe()
        # -noreset: without it the server starts afresh, keyboard map and
        # all, whenever its last client leaves.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            pass_fds=(w,), stdout=self.log, stderr=self.log, preexec_fn=end_with_this_test)
        os.close(w)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(r, 16) if ready else b""
            if not chunk:
                os.close(r)
                self.stop()
                raise Failure("Xvfb gave no display number (see xvfb.log)")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env["DISPLAY"] = self.display

    def run(self, *args, timeout=WAIT):
        r = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if r.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.decode(errors="replace")))
        return r.stdout

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=WAIT)


class Window:
    """The program's window and the input sent to it."""

    def __init__(self, x, program, folder, args):
        self.x = x
        self.folder = folder
        self.err_path = os.path.join(folder, "stderr.txt")
        self.proc = subprocess.Popen([program] + args, cwd=folder, env=x.env, stdout=subprocess.DEVNULL,
                                     stderr=open(self.err_path, "wb"), preexec_fn=end_with_this_test)
        try:
            found = x.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^glyphster$")
        except subprocess.TimeoutExpired:
            raise Failure("no window came up: " + self.stderr())
        self.id = found.split()[0].decode()
        # No window manager: the window takes the keyboard focus itself.
        x.run("xdotool", "windowfocus", "--sync", self.id)

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def point(self, wx, wy):
        self.x.run("xdotool", "mousemove", "--window", self.id, str(wx), str(wy))

    def keys(self, names):
        self.x.run("xdotool", "key", "--delay", "20", *names.split())

    def type(self, text):
        self.x.run("xdotool", "type", "--delay", "20", text)

    def shot(self):
        png = self.x.run("import", "-window", self.id, "png:-")
        return Image.open(io.BytesIO(png)).convert("RGB")

    def ended(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def poll(window, scratch, what, check):
    """Screenshots until check(image) gives None (met) or the time is up;
    then the last one is kept beside the failure."""
    deadline = time.monotonic() + WAIT
    while True:
        image = window.shot()
        problem = check(image)
        if problem is None:
            return image
        if window.proc.poll() is not None:
            problem += "; the program ended: " + window.stderr()
            break
        if time.monotonic() > deadline:
            break
        time.sleep(0.05)
    image.save(os.path.join(scratch, "failed-%s.png" % what))
    raise Failure("%s: %s (last screenshot: failed-%s.png)" % (what, problem, what))


def wait_until(what, condition):
    """Polls condition() until it holds; fails with `what` after the deadline."""
    deadline = time.monotonic() + WAIT
    while not condition():
        if time.monotonic() > deadline:
            raise Failure(what)
        time.sleep(0.05)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def scaled(image):
    return image.convert("RGB").resize((image.width * SCALE, image.height * SCALE), Image.NEAREST)


def same_as(reference):
    def check(image):
        if image.size != reference.size:
            return "window is %dx%d, not %dx%d" % (image.size + reference.size)
        box = ImageChops.difference(image, reference).getbbox()
        return None if box is None else "differs from the headless screen in window pixels %s" % (box,)
    return check


def box_at(x0, y0, x1, y1):
    """The box, white on the empty picture area, covers screen columns x0 to
    x1 and rows y0 to y1."""
    def check(image):
        area = image.crop((0, 0, SCREEN_W * SCALE, PICTURE_ROWS * SCALE)).convert("L")
        found = area.point(lambda v: 255 if v > 128 else 0).getbbox()
        if found is None:
            return "no box on the screen"
        got = (found[0] // SCALE, found[1] // SCALE, (found[2] - 1) // SCALE, (found[3] - 1) // SCALE)
        return None if got == (x0, y0, x1, y1) else "box covers %s, not %s" % (got, (x0, y0, x1, y1))
    return check


def plan(alphabet):
    """The session, as steps that the live run and the headless reference
    both follow."""
    a = alphabet["A"]
    e = alphabet["e"]
    return [
        # Pointer at window pixel (X, Y): the box's corner at (X / 2, Y / 2),
        # kept inside the mouse window (0, 0) to (319 - 18, 201 - 17).
        ("point", 100, 60), ("box", 50, 30, 67, 47),
        ("point", 161, 97), ("box", 80, 48, 97, 65),
        ("point", 639, 479), ("box", 301, 184, 318, 201),
        ("point", 0, 0), ("box", 0, 0, 17, 17),
        ("point", 100, 60), ("idle", "main loop"),
        ("keys", "F1"), ("screen", "help"), ("idle", "help screen"),
        ("keys", "Escape"), ("screen", "after-help"),
        ("keys", "F6"), ("screen", "solid-box"), ("keys", "F6"),
        # Box 20 by 16 with its outline: inside 18 by 15.
        ("keys", "Right Right Right Left Down Up Up"), ("screen", "size-line"),
        ("point", 639, 479), ("box", 299, 185, 318, 201),
        ("keys", "F2"), ("type", "alphabez"), ("keys", "BackSpace"), ("type", "t"), ("screen", "f2-prompt"),
        ("idle", "file-name prompt"),
        ("keys", "Return"),
        # The box's left side just before the A, on an odd window pixel.
        ("point", SCALE * (a[0] - 1) + 1, SCALE * (a[1] - 1) + 1), ("screen", "picture"),
        ("keys", "F8"), ("idle", "Enter Letter"), ("type", "A"), ("screen", "f8-result"), ("keys", "Return"),
        ("point", SCALE * (e[0] - 1), SCALE * (e[1] - 1)),
        ("keys", "F7"), ("type", "é"), ("screen", "f7-result"), ("keys", "Return"),
        ("keys", "F5"), ("screen", "viewer-first"), ("idle", "viewer"), ("keys", "Return"), ("screen", "viewer-second"),
        ("keys", "Escape"),
        ("keys", "F4"), ("type", "y"), ("type", "live"), ("keys", "Return"), ("file", "live.fnt"),
        ("screen", "saved"),
        ("point", 400, 300), ("screen", "final"),
        ("end",),
    ]


def reference_script(steps):
    lines = []
    for step in steps:
        kind = step[0]
        if kind == "point":
            lines += ["mouse %d %d" % (step[1] // SCALE, step[2] // SCALE), "wait 1"]
        elif kind == "keys":
            lines += ["key " + SCRIPT_KEY.get(k, k) for k in step[1].split()]
        elif kind == "type":
            lines.append("type " + step[1])
        elif kind == "screen":
            lines += ["wait 1", "shot %s.png" % step[1]]
        elif kind == "end":
            lines.append("key Esc")
    return "\n".join(lines) + "\n"


def run_headless(program, folder, script):
    with open(os.path.join(folder, "script.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    r = subprocess.run([program, "--headless", "--script", "script.txt"], cwd=folder, capture_output=True,
                       timeout=WAIT)
    if r.returncode != 0:
        raise Failure("headless run in %s ended with %d: %s" % (folder, r.returncode, r.stderr.decode()))


def wake_ups(pid):
    """How often the process has woken so far: every thread's switches."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def stays_asleep(window, what):
    """Left alone, the program sleeps: a moment to settle, then it is
    watched."""
    time.sleep(1)
    before = wake_ups(window.proc.pid)
    time.sleep(IDLE_SECONDS)
    woke = wake_ups(window.proc.pid) - before
    if woke > IDLE_WAKE_UPS:
        raise Failure("idle %s: the program woke %d times in %d s" % (what, woke, IDLE_SECONDS))
    log("idle %s: %d wake-ups in %d s" % (what, woke, IDLE_SECONDS))


def drive(window, steps, references, scratch):
    """Runs the steps live; gives the screenshots of the screens checked."""
    shots = {}
    for step in steps:
        kind = step[0]
        if kind == "point":
            window.point(step[1], step[2])
        elif kind == "box":
            poll(window, scratch, "box-%d-%d" % (step[1], step[2]), box_at(*step[1:]))
        elif kind == "keys":
            window.keys(step[1])
        elif kind == "type":
            window.type(step[1])
        elif kind == "screen":
            shots[step[1]] = poll(window, scratch, step[1], same_as(references[step[1]]))
        elif kind == "idle":
            stays_asleep(window, step[1])
        elif kind == "file":
            path = os.path.join(window.folder, step[1])
            wait_until("%s was not saved" % step[1], lambda: os.path.exists(path))
        elif kind == "end":
            window.keys("Escape")
            status = window.ended(WAIT)
            if status is None:
                raise Failure("Esc did not end the program")
            if status != 0:
                raise Failure("the program ended with %d: %s" % (status, window.stderr()))
    return shots


def records(font):
    """The 256 glyph records of a font file, and the palette."""
    if font[:3] != SIGNATURE:
        raise Failure("font file signature %r" % font[:3])
    palette, at, out = font[3:771], 771, []
    for _ in range(256):
        sx, sy = font[at], font[at + 1]
        out.append(font[at:at + 2 + sx * sy])
        at += 2 + sx * sy
    if at != len(font):
        raise Failure("font file is %d bytes, its records end at %d" % (len(font), at))
    return palette, out


def crop_record(picture, x0, y0, x1, y1):
    """A glyph record of the picture's pixels, both corners included."""
    pixels = bytes(picture.getpixel((x, y)) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
    return bytes((x1 - x0 + 1, y1 - y0 + 1)) + pixels


def check_font(font, pcx_path, alphabet):
    palette, recs = records(font)
    with open(pcx_path, "rb") as f:
        pcx = f.read()
    if palette != bytes(v >> 2 for v in pcx[-768:]):
        raise Failure("saved palette is not the picture's")
    picture = Image.open(pcx_path)
    ax, ay, aw = alphabet["A"]
    ex, ey, _ = alphabet["e"]
    want = {
        # F8 from the box's left side: the A's own columns, its 15 rows.
        65: crop_record(picture, ax, ay, ax + aw - 1, ay + 14),
        # F7 with é, code page 437's 130: the box's inside, 18 by 15.
        130: crop_record(picture, ex, ey, ex + 17, ey + 14),
    }
    for slot, rec in enumerate(recs):
        expected = want.get(slot, b"\0\0")
        if rec != expected:
            raise Failure("slot %d holds %r..., expected %r..." % (slot, rec[:8], expected[:8]))


def replay(program, recording, scratch, pcx, live_final, live_font):
    """The recording, replayed headless with a shot before its last key."""
    folder = os.path.join(scratch, "replay")
    os.mkdir(folder)
    shutil.copy(pcx, folder)
    with open(recording, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines or lines[-1] != "key Esc":
        raise Failure("the recording does not end with Esc: %r" % lines[-3:])
    run_headless(program, folder, "\n".join(lines[:-1] + ["shot final.png", "key Esc"]) + "\n")
    with open(os.path.join(folder, "live.fnt"), "rb") as f:
        if f.read() != live_font:
            raise Failure("the replay saved a different font file")
    problem = same_as(scaled(Image.open(os.path.join(folder, "final.png"))))(live_final)
    if problem:
        raise Failure("replay's last screen: " + problem)


def window_size(x, window_id):
    out = x.run("xdotool", "getwindowgeometry", window_id).decode()
    w, h = out.split("Geometry:")[1].split()[0].split("x")
    return int(w), int(h)


def placed(reference, size):
    """The headless screen as the window shows it at `size`: the largest
    whole zoom that fits, centred, black around it."""
    scale = max(1, min(size[0] // SCREEN_W, size[1] // SCREEN_H))
    image = Image.new("RGB", size)
    at = ((size[0] - SCREEN_W * scale) // 2, (size[1] - SCREEN_H * scale) // 2)
    image.paste(reference.convert("RGB").resize((SCREEN_W * scale, SCREEN_H * scale), Image.NEAREST), at)
    return image, scale, at


def fullscreen_follows_window(x, program, scratch, pcx, manager):
    """--fullscreen, and Alt+Enter there and back, with the pointer moved
    after each: the screen is drawn at the zoom and place the window's real
    size gives, whether a window manager makes the window fullscreen or
    (none there) it stays as it was."""
    folder = os.path.join(scratch, "fullscreen-" + manager.replace(" ", "-"))
    os.mkdir(folder)
    shutil.copy(pcx, folder)
    run_headless(program, folder, "mouse 50 30\nwait 1\nshot start.png\nkey Esc\n")
    reference = Image.open(os.path.join(folder, "start.png"))
    for start, steps in ((["--scale", str(SCALE)], ("windowed", "fullscreen", "windowed again")),
                         (["--scale", str(SCALE), "--fullscreen"], ("started fullscreen", "windowed"))):
        screens_as_window_is(x, program, folder, manager, reference, start, steps)


def screens_as_window_is(x, program, folder, manager, reference, args, steps):
    window = Window(x, program, folder, args)
    try:
        for i, step in enumerate(steps):
            if i > 0:
                window.keys("alt+Return")
            def check(image):
                size = window_size(x, window.id)
                want, scale, at = placed(reference, size)
                # The pointer over screen pixel (50, 30), wherever it is now.
                window.point(at[0] + 50 * scale, at[1] + 30 * scale)
                return same_as(want)(image)
            poll(window, folder, "%s-%s" % (manager.replace(" ", "-"), step.replace(" ", "-")), check)
            log("%s, %s: %dx%d" % (manager, step, *window_size(x, window.id)))
    finally:
        window.kill()


def start_window_manager(x, scratch):
    log_file = open(os.path.join(scratch, "openbox.log"), "wb")
    proc = subprocess.Popen(["openbox"], env=x.env, stdout=log_file, stderr=log_file, preexec_fn=end_with_this_test)
    wait_until("openbox did not start",
               lambda: b"window id #" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x.env,
                                                       capture_output=True).stdout)
    return proc


def display_goes_away(x, program, scratch):
    """The X server ends under a running program: it must end too, with a
    line that says why, and leave a recording that replays."""
    folder = os.path.join(scratch, "lost")
    os.mkdir(folder)
    window = Window(x, program, folder, ["--scale", "2", "--record", "lost.script"])
    try:
        recording = os.path.join(folder, "lost.script")
        window.keys("Right")
        wait_until("Right was not recorded", lambda: "key Right\n" in read_text(recording))
        x.stop()
        status = window.ended(WAIT)
        if status is None:
            raise Failure("the program went on after its display had gone")
        err = window.stderr()
        if status != 1 or err != "glyphster: lost the connection to the display\n":
            raise Failure("after the display went: status %d, %r" % (status, err))
    finally:
        window.kill()
    text = read_text(recording)
    if "# the display was lost\n" not in text or not text.endswith("key Esc\n"):
        raise Failure("recording after the display went: %r" % text)
    run_headless(program, folder, text)


def session_bus(x, program, scratch):
    """Without a session bus the window starts without running
    dbus-launch; a session bus given by address or in XDG_RUNTIME_DIR is
    still the one the program connects to (input methods, screen saver)."""
    folder = os.path.join(scratch, "bus")
    os.makedirs(os.path.join(folder, "bin"))
    os.mkdir(os.path.join(folder, "runtime"), 0o700)
    launched = os.path.join(folder, "launched")
    fake = os.path.join(folder, "bin", "dbus-launch")
    with open(fake, "w") as f:
        f.write("#!/bin/sh\ntouch '%s'\nexit 1\n" % launched)
    os.chmod(fake, 0o755)
    saved = x.env
    x.env = {k: v for k, v in saved.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    x.env["PATH"] = os.path.join(folder, "bin") + os.pathsep + saved.get("PATH", "")
    x.env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
    try:
        window = Window(x, program, folder, [])
        window.kill()
        if os.path.exists(launched):
            raise Failure("the window ran dbus-launch where there was no session bus")
        bus = os.path.join(folder, "runtime", "bus")
        for how, env in (("in XDG_RUNTIME_DIR", {}), ("by address", {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + bus,
                                                                    "XDG_RUNTIME_DIR": folder})):
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listener.bind(bus)
            listener.listen(1)
            listener.settimeout(WAIT)
            proc = subprocess.Popen([program], cwd=folder, env=dict(x.env, **env), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, preexec_fn=end_with_this_test)
            try:
                listener.accept()[0].close()
            except socket.timeout:
                raise Failure("the window did not connect to the session bus given " + how)
            finally:
                proc.kill()
                proc.wait()
                listener.close()
                os.unlink(bus)
    finally:
        x.env = saved


def alphabet_layout(source):
    sys.path.insert(0, os.path.join(source, "examples"))
    import make_alphabet
    placed, _ = make_alphabet.layout(make_alphabet.read_grids(os.path.join(source, "font", "smalthin.txt")))
    return {chr(code): (x, y, w) for code, _, x, y, w in placed}


def built_without_window(program, scratch):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    r = subprocess.run([program], cwd=scratch, env=env, capture_output=True, timeout=WAIT)
    return b"built without a window" in r.stderr


def main():
    program, examples, source, scratch = (os.path.abspath(a) for a in sys.argv[1:5])
    started = time.monotonic()
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if built_without_window(program, scratch):
        log("skipped: the program is built without the window")
        return SKIP
    pcx = os.path.join(examples, "alphabet.pcx")
    alphabet = alphabet_layout(source)
    steps = plan(alphabet)

    reference = os.path.join(scratch, "reference")
    os.mkdir(reference)
    shutil.copy(pcx, reference)
    run_headless(program, reference, reference_script(steps))
    references = {s[1]: scaled(Image.open(os.path.join(reference, s[1] + ".png"))) for s in steps if s[0] == "screen"}

    live = os.path.join(scratch, "live")
    os.mkdir(live)
    shutil.copy(pcx, live)
    x = XServer(scratch)
    window = None
    try:
        # A keyboard with an é key, as xdotool would otherwise map one for
        # a moment only, and the program could miss it.
        x.run("xmodmap", "-e", "keycode any = eacute Eacute")
        window = Window(x, program, live, ["--scale", str(SCALE), "--record", "session.script"])
        live_final = drive(window, steps, references, scratch)["final"]
        with open(os.path.join(live, "live.fnt"), "rb") as f:
            live_font = f.read()
        check_font(live_font, pcx, alphabet)
        with open(os.path.join(reference, "live.fnt"), "rb") as f:
            if f.read() != live_font:
                raise Failure("the headless run of the same steps saved a different font file")
        replay(program, os.path.join(live, "session.script"), scratch, pcx, live_final, live_font)
        fullscreen_follows_window(x, program, scratch, pcx, "no window manager")
        manager = start_window_manager(x, scratch)
        try:
            fullscreen_follows_window(x, program, scratch, pcx, "openbox")
        finally:
            manager.terminate()
            manager.wait(timeout=WAIT)
        session_bus(x, program, scratch)
        display_goes_away(x, program, scratch)
    except (Failure, subprocess.TimeoutExpired) as e:
        log("FAILED: %s" % e)
        return 1
    finally:
        if window:
            window.kill()
        x.stop()
    log("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())

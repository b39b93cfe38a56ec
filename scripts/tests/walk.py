"""What the walks share: screenshots read as pixels, windows found with xdotool, real input events, and
waits that poll for what they need until a deadline.

Every wait stops as soon as its condition holds. Its deadline is a base sized for two loaded cores
times VELL_TEST_DEADLINE_SCALE (a positive number; unset or anything else counts as 1), the one
setting that gives a slow machine more time."""

import contextlib
import ctypes
import fcntl
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# Where the screenshots go; each walk sets its own folder, and main() may move it (claim_shots).
SHOTS = "."

# Base deadlines, in seconds: a window at start-up, a dialog or a picture, a calculation.
START = 120
PICTURE = 30
CALCULATION = 180

# How many pixels a text caret takes: its blinking does not count as a change of the screen.
CARET = 40

# How often a wait looks again: not a wait in itself, only the pace of the polling.
POLL = 0.1


class StepFailed(Exception):
    pass


def fail(why):
    raise StepFailed(why)


def deadline_scale():
    try:
        scale = float(os.environ.get("VELL_TEST_DEADLINE_SCALE", "1"))
    except ValueError:
        return 1.0
    return scale if math.isfinite(scale) and scale > 0 else 1.0


def wait_for(condition, what, base=PICTURE):
    """condition()'s value once it is true; fails saying `what` did not happen by the deadline."""
    limit = base * deadline_scale()
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"{what} within {limit:.0f} s")
        time.sleep(POLL)


def run(*cmd, check=True):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if check and r.returncode != 0:
        fail(f"{' '.join(cmd)} exited {r.returncode}: {r.stderr.strip()}")
    return r.stdout


def run_bytes(*cmd, stdin=None):
    r = subprocess.run(cmd, capture_output=True, input=stdin)
    if r.returncode != 0:
        fail(f"{' '.join(cmd)} exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
    return r.stdout


def xdo(*args, check=True):
    return run("xdotool", *map(str, args), check=check)


# ---------------------------------------------------------------- pictures

class Picture:
    """RGB rows of 8-bit pixels."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def from_ppm(cls, data):
        # The binary PPM header: "P6", width, height, maximum, each after white space.
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        width, height, _ = fields
        return cls(width, height, data[pos + 1:pos + 1 + width * height * 3])

    @classmethod
    def read(cls, path):
        return cls.from_ppm(run_bytes("convert", path, "-depth", "8", "ppm:-"))

    def save(self, path):
        run_bytes("convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", path,
                  stdin=self.pixels)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def rows(self, box):
        """The box's rows as bytes, each clipped to the picture."""
        x0, y0, x1, y1 = clip(box, self)
        return [self.pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3] for y in range(y0, y1)]

    def count(self, box, test):
        n = 0
        for row in self.rows(box):
            n += sum(1 for p in zip(row[0::3], row[1::3], row[2::3]) if test(p))
        return n

    def differing(self, other, box):
        """How many pixels of the box differ between this picture and another."""
        n = 0
        for a, b in zip(self.rows(box), other.rows(box)):
            if a != b:
                n += sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        return n


def clip(box, pic):
    x0, y0, x1, y1 = box
    return max(x0, 0), max(y0, 0), min(x1, pic.width), min(y1, pic.height)


def grab():
    """The screen now. xwd reads Qt's dialogs as black under Xvfb; ImageMagick's import reads what is
    shown. A window that closes while the screen is read fails the read: it is read again."""
    last = []

    def read():
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True)
        last[:] = [shot.stderr.decode(errors="replace").strip()]
        return Picture.from_ppm(shot.stdout) if shot.returncode == 0 else None

    return wait_for(read, lambda: f"import could not read the screen ({last[0]})")


def keep(name, pic):
    pic.save(os.path.join(SHOTS, f"{name}.png"))
    return pic


def shoot(name):
    return keep(name, grab())


def shoot_until(name, ok, base=PICTURE):
    """The screenshot once ok(picture) holds, or the last one at the deadline, for the step's own check
    to name what is missing: a busy machine draws late."""
    deadline = time.monotonic() + base * deadline_scale()
    while True:
        pic = grab()
        if ok(pic) or time.monotonic() > deadline:
            return keep(name, pic)
        time.sleep(POLL)


def settled(box=None, since=None, base=PICTURE):
    """The screen once the box (the whole screen if None) stopped changing: two screenshots in a row
    alike there, but for a blinking text caret. With `since`, a picture from before the input, the box
    must first differ from it, so that an input the program has not handled yet does not pass for a
    calm screen."""
    previous = [since]

    def alike(a, b, area):
        return a.differing(b, area) <= CARET

    def calm():
        pic = grab()
        area = box or (0, 0, pic.width, pic.height)
        before, previous[0] = previous[0], pic
        if before is None or not alike(pic, before, area):
            return None
        if since is not None and alike(pic, since, area):
            # Alike, but alike to what the input should have changed.
            previous[0] = since
            return None
        return pic

    what = "the screen did not stop changing" if since is None else "the screen did not change and settle"
    return wait_for(calm, what, base)


# ---------------------------------------------------------------- windows

def window_ids(name=""):
    return xdo("search", "--onlyvisible", "--name", name, check=False).split()


def wait_window(name, base=PICTURE, gone=False):
    """The id of the first visible window whose title matches name (a regular expression), or its going."""
    if gone:
        wait_for(lambda: not window_ids(name), f"window {name!r} still there", base)
        return None
    return wait_for(lambda: (window_ids(name) or [None])[0], f"window {name!r} never showed", base)


def popup(action, base=PICTURE):
    """The window an action opens, such as a drop-down list or a context menu: a visible window that
    was not there."""
    before = set(window_ids())
    action()
    return wait_for(lambda: next((w for w in window_ids() if w not in before), None), "no popup opened", base)


def process_of(window):
    """The process id the window's program gave it (_NET_WM_PID), or None."""
    out = xdo("getwindowpid", window, check=False).strip()
    return int(out) if out.isdigit() else None


# How far below the title it hangs from a menu's top edge may be: a menu bar or a menu button as tall
# as large fonts make them.
MENU_DROP = 40


def menu_popup(action, window, title=None, base=PICTURE):
    """The menu that an action opens from a menu bar or a menu button of `window`, and no other window
    that comes or goes meanwhile (a dialog's window still going, a tooltip): a window of the same
    program that was not there, hanging from just below the title the action pressed. `title` is a
    screen point on that title when the action clicks there; without it (Alt and the title's letter)
    the menu hangs from the window's menu bar under the title that the bar shows pressed."""
    program = process_of(window)
    wx, wy, ww, _ = geometry(window)
    known = set(window_ids())
    # Only a menu opened by keys is told by its pressed title, which needs the bar as it was.
    before = None if title else grab()
    action()

    def hangs(x, y, width):
        if title:
            return x <= title[0] < x + width and title[1] < y <= title[1] + MENU_DROP
        return wx <= x < wx + ww and wy < y <= wy + MENU_DROP

    def pressed(x, y):
        # The bar's row above the menu's left end, drawn anew as a pressed title.
        box = (x + 1, wy + 2, x + 12, y - 2)
        return grab().differing(before, box) >= 10

    def opened():
        for w in window_ids():
            if w in known:
                continue
            try:
                x, y, width, _ = geometry(w)
            except StepFailed:  # gone meanwhile
                continue
            if hangs(x, y, width) and process_of(w) == program and (title or pressed(x, y)):
                return w
        return None

    where = f"the title at {title[0]}, {title[1]}" if title else "a pressed title of the menu bar"
    return wait_for(opened, f"no menu opened under {where}", base)


def geometry(window):
    out = xdo("getwindowgeometry", "--shell", window)
    g = dict(line.split("=", 1) for line in out.split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


@contextlib.contextmanager
def _display():
    """libX11 and a connection of its own to the X server, for what xdotool cannot send. libX11 and
    libXtst come with xdotool."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("libX11 could not open the display")
    try:
        yield x11, display
    finally:
        x11.XCloseDisplay(display)


def close_request(window):
    """The close request a window manager sends when the user clicks a window's close box (or presses
    Alt+F4): a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. No window manager runs on the
    virtual X server, and xdotool has no command for it."""
    with _display() as (x11, display):
        event = _ClientMessage(type=_CLIENT_MESSAGE, send_event=1, display=display, window=int(window),
                               message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(_Event(message=event))):
            fail(f"XSendEvent refused the close request to window {window}")
        x11.XFlush(display)


_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    # XClientMessageEvent, with its data as the 32-bit format's five longs.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    # XEvent: XSendEvent reads the whole union, 24 longs.
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


# ---------------------------------------------------------------- input

def pointer():
    out = xdo("getmouselocation", "--shell")
    g = dict(line.split("=", 1) for line in out.split())
    return int(g["X"]), int(g["Y"])


def move(x, y):
    # xdotool's --sync waits for the pointer to leave where it was, which it never does when it is
    # already there: the walk waits for it to be at the place instead.
    xdo("mousemove", x, y)
    wait_for(lambda: pointer() == (x, y), f"the pointer did not reach {x}, {y}")


def focus(window):
    # No window manager: the keyboard follows the pointer, so the pointer goes there too.
    x, y, w, h = geometry(window)
    move(x + w // 2, y + h // 2)
    xdo("windowfocus", "--sync", window, check=False)


def click(x, y, button=1, double=False):
    move(x, y)
    xdo("click", *(["--repeat", 2, "--delay", 80] if double else []), button)


def click_at_once(x, y):
    """A click whose press and release reach the program together, as from a quick finger or a busy
    machine, so that it handles both in one go: both go to the X server in one flush. xdotool's click
    sleeps between them, and its mousedown and mouseup flush each on its own."""
    move(x, y)
    with _display() as (x11, display):
        xtest = ctypes.CDLL("libXtst.so.6")
        xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        for pressed in (1, 0):
            if not xtest.XTestFakeButtonEvent(display, 1, pressed, 0):
                fail("XTest refused a button event")
        x11.XFlush(display)


def drag(x0, y0, x1, y1):
    move(x0, y0)
    xdo("mousedown", 1)
    for i in range(1, 11):
        move(x0 + (x1 - x0) * i // 10, y0 + (y1 - y0) * i // 10)
    xdo("mouseup", 1)


def keys(*names):
    xdo("key", "--delay", 60, *names)


def type_text(text, delay=20):
    xdo("type", "--delay", delay, text)


def not_grey(p):
    return max(p) - min(p) > 40


def answer_file_dialog(dialog, path):
    """Types the path into the dialog's "File name" field and presses Return, as a user does; typed
    again when the keys went astray (the completion list opening under the field may take some)."""
    x, y, w, h = geometry(dialog)
    title = "^" + xdo("getwindowname", dialog).strip() + "$"
    for _ in range(3):
        # The pointer over the dialog's list, so that the keys go to the dialog and the completion
        # list that opens under the field cannot take them; Alt+N goes to "File name".
        move(x + w // 2, y + h // 3)
        keys("alt+n", "ctrl+a", "BackSpace")
        type_text(path, delay=60)
        # The completion list, if any, is open and the field shows the path before Return.
        settled()
        keys("Return")
        try:
            wait_window(title, gone=True)
            return
        except StepFailed:
            pass
    fail(f"the file dialog did not take {path}")


def changed_by(action, box=None, base=PICTURE):
    """The screen once an action changed the box (the whole screen if None) and it stopped changing."""
    before = grab()
    action()
    return settled(box, since=before, base=base)


def open_menu(action, window=None, title=None):
    """The popup menu an action opens, once it is drawn: with `window`, the menu of its menu bar or
    menu button (menu_popup), else the window that opens (a context menu at the pointer)."""
    before = grab()
    menu = menu_popup(action, window, title) if window else popup(action)
    x, y, w, h = geometry(menu)
    settled((x, y, x + w, y + h), since=before)
    return menu


def menu_pick(action, *keys_after, window=None, title=None):
    """The popup menu an action opens (as open_menu finds it), then the given keys typed into it, then
    its closing."""
    menu = open_menu(action, window, title)
    keys(*keys_after)
    wait_for(lambda: menu not in window_ids(), "the menu stayed open")


def box_after(before, what, base=PICTURE):
    """The window that came that is not among `before` (window ids from before the input that brings
    it): a message box."""
    return wait_for(lambda: next((w for w in window_ids() if w not in before), None), what, base)


def close_box(box, what):
    """A message box answered with Return (its first button: Yes, or OK). A key that comes while the
    box is still being shown may go astray: pressed again then."""
    for _ in range(3):
        focus(box)
        keys("Return")
        try:
            wait_for(lambda: box not in window_ids(), f"{what} stayed open")
            return
        except StepFailed:
            pass
    fail(f"Return did not close {what}")


def answer_box(title, main, what, shot=None, base=PICTURE):
    """The message box titled `title` that comes next over the window `main` (which may bear the same
    title), once drawn (kept as the screenshot `shot` if given), answered with Return."""
    box = wait_for(lambda: next((w for w in window_ids(title) if w != main), None), f"no box came: {what}", base)
    pic = settled()
    if shot:
        keep(shot, pic)
    close_box(box, what)


def selection_blue(p):
    """The colour of selected text and of a highlighted list item."""
    return p[2] > 150 and p[0] < 110 and 100 < p[1] < 180


def drop_arrow(pic, box):
    """Whether the box shows a drop-down's arrow: a small dark triangle pointing down, rows of 7 (or
    more), then 2 fewer pixels each, centred, as a list's button draws it. Text has no such solid
    wedge."""
    x0, y0, x1, y1 = clip(box, pic)

    def dark_run(x, y):
        n = 0
        while x + n < x1 and max(pic.at(x + n, y)) < 120:
            n += 1
        return n

    for y in range(y0, y1 - 3):
        x = x0
        while x < x1:
            n = dark_run(x, y)
            if n >= 5 and n % 2 and all(
                    max(pic.at(x + i - 1, y + i)) >= 120 and dark_run(x + i, y + i) == n - 2 * i
                    for i in (1, 2)):
                return True
            x += max(n, 1)
    return False


def edit_cell(x, y, value, what, reach=120):
    """The grid cell at x, y double-clicked, its text selected and typed over, `what` naming the value
    the walk means to edit. Before typing, the walk makes sure that the click opened a text editor
    there, its text shown selected: a click that dropped a list instead (a cell of another row, drawn
    taller by other fonts) fails at once, saying so. The editor stays open, holding the typed value,
    which shows in the cell; `reach` is how far the cell may stretch either side of x."""
    known = set(window_ids())
    click(x, y, double=True)
    keys("ctrl+a")
    row = (x - reach, y - 8, x + reach, y + 8)

    def listed(window):
        try:
            wx, wy, ww, wh = geometry(window)
        except StepFailed:
            return False
        return wx <= x < wx + ww and wy - MENU_DROP <= y < wy + wh + MENU_DROP

    def selected():
        pic = grab()
        if drop_arrow(pic, row) or any(listed(w) for w in window_ids() if w not in known):
            fail(f"the click at {x}, {y} opened a drop-down, not {what}")
        return pic.count(row, selection_blue) >= 20

    wait_for(selected, f"the click at {x}, {y} opened no editor with {what} selected")
    changed_by(lambda: type_text(value), box=(x - reach, y - 7, x + reach, y + 7))


def written(path, base=PICTURE, older=None):
    """Waits for a file to be written (another file than the stat `older` if given: the program writes
    beside the target and renames, so a save shows as a new inode whatever the clock's resolution) and
    then to stay as it is while it is looked at a few times in a row: a program writing it has
    finished."""
    seen = []

    def done():
        try:
            stat = os.stat(path)
        except FileNotFoundError:
            return False
        now = (stat.st_size, stat.st_mtime_ns, stat.st_ino)
        fresh = older is None or now != (older.st_size, older.st_mtime_ns, older.st_ino)
        seen[:] = (seen + [now])[-3:] if fresh and stat.st_size > 0 else []
        return len(seen) == 3 and len(set(seen)) == 1

    wait_for(done, f"{os.path.basename(path)} was not written", base)


def finished(proc, what, base=60):
    """The exit code of a process once it ended; fails saying what did not end."""
    try:
        return proc.wait(timeout=base * deadline_scale())
    except subprocess.TimeoutExpired:
        fail(f"{what} is still running {base * deadline_scale():.0f} s later")


# ---------------------------------------------------------------- the 3D viewer's data files

# The data object's class identifier, which opens its stream in a data file: the grid's counts follow.
DATA_CLSID = struct.pack("<IHH8B", 0x8D5D1D92, 0x6199, 0x4AEC, 0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0)


def sample_copy(state, build, name, change):
    """A 40 x 40 sample written through the data object by the build's sample tool into the walk's
    home, with `change(bytes, at)` made to it, where `at` is where the stream's X count stands (the Y
    count and then the values follow)."""
    path = os.path.join(state["home"], name)
    sample = os.path.join(build, "trivista", "viewer", "trivista_viewer_sample")
    written = subprocess.run([sample, path, "40"], env=state["env"], capture_output=True, text=True)
    if written.returncode != 0:
        fail(f"the sample tool wrote no {name}: {written.stderr.strip()}")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at = data.find(DATA_CLSID + struct.pack("<II", 40, 40))
    if at < 0:
        fail(f"{name} holds no data stream of a 40 x 40 grid")
    change(data, at + len(DATA_CLSID))
    with open(path, "wb") as f:
        f.write(data)
    return path


def x_count_41(data, at):
    """The X count made 41, so that the stream runs short of its values: a damaged file."""
    data[at:at + 4] = struct.pack("<I", 41)


def first_value_infinite(data, at):
    """The grid's first value made +inf."""
    data[at + 8:at + 16] = struct.pack("<d", math.inf)


def surface(p):
    """The 3D surface's palette colours, from blue over cyan and green to red: no grey, no black."""
    return max(p) - min(p) > 60


def test_environment(build):
    """The environment every test sees, as the build wrote it (testsupport/test-environment.in): the
    test fonts, the software OpenGL, the sanitizer options. A walk started outside ctest gets it here,
    so that it sees what the ctest entries see."""
    path = os.path.join(build, "test-environment")
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        fail(f"{path} is missing: configure the build again")
    variables = dict(line.split("=", 1) for line in lines if line and not line.startswith("#") and "=" in line)
    if not variables.get("FONTCONFIG_FILE"):
        fail(f"{path} names no test fonts (FONTCONFIG_FILE)")
    return variables


def environment(home, build):
    """The environment the walked program starts in: the tests' own (fonts, sanitizer options), its
    own per-user registry and settings under temporary XDG folders, the build's libraries, Qt on the X
    server."""
    env = dict(os.environ,
               **test_environment(build),
               HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               VELL_RUN_BUILD_DIR=build,
               VELL_RUN_SKIP_BUILD="1",
               QT_QPA_PLATFORM="xcb")
    env.pop("VELLICHORD_REGISTRY", None)
    return env


def start_script(state, source, build, script, log_name):
    """One of the project's start scripts in its own process with the walk's environment; its output
    goes to a log beside the screenshots."""
    state["env"] = environment(state["home"], build)
    log = state["log"] = open(os.path.join(SHOTS, log_name), "w")
    state["proc"] = subprocess.Popen(["bash", os.path.join(source, "scripts", script)], env=state["env"],
                                     stdout=log, stderr=subprocess.STDOUT, cwd=state["home"])


def check_ended_cleanly(code, log_path, who):
    with open(log_path, errors="replace") as f:
        log = f.read()
    for sign in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
        if sign in log:
            fail(f"the sanitizers reported a fault ({sign}); see {os.path.basename(log_path)}")
    if code != 0:
        fail(f"{who} exited with {code}; see {os.path.basename(log_path)}")


def claim_shots():
    """Empties SHOTS for this run and returns the lock that keeps it this run's. While another run of
    the same walk from the same build holds it (two test runs at once), SHOTS becomes a fresh folder
    beside it instead, and None is returned."""
    global SHOTS
    parent, name = os.path.split(os.path.abspath(SHOTS))
    os.makedirs(parent, exist_ok=True)
    lock = open(os.path.join(parent, f".{name}.lock"), "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        lock.close()
        SHOTS = tempfile.mkdtemp(prefix=f"{name}-", dir=parent)
        return None
    shutil.rmtree(SHOTS, ignore_errors=True)
    os.makedirs(SHOTS)
    return lock


def main(label, steps, start):
    """Runs the steps in order on a state that start(state) fills with the started program ("proc");
    each step's name and time are printed, a failing step's screenshot is kept. A folder of its own
    that claim_shots gave the run instead of the usual one goes when the walk passes."""
    lock = claim_shots()
    passed = False
    home = tempfile.mkdtemp(prefix="vell-walk-")
    state = {"home": home}
    current = "1-start"
    try:
        start(state)
        began = time.monotonic()
        for n, fn in enumerate(steps, 1):
            current = f"{n}-{fn.__name__}"
            started = time.monotonic()
            fn(state)
            print(f"{label}: step {current} passed ({time.monotonic() - started:.0f} s)", flush=True)
        print(f"{label}: {len(steps)} passed, 0 failed ({time.monotonic() - began:.0f} s)")
        passed = True
        return 0
    except StepFailed as e:
        try:
            shoot(f"{current}-FAILED")
        except Exception as shot_error:  # the failure to report is the step's, not the picture's
            print(f"{label}: no screenshot: {shot_error}", file=sys.stderr)
        print(f"{label}: step {current} failed: {e}\n  screenshots in {SHOTS}", file=sys.stderr)
        return 1
    finally:
        proc = state.get("proc")
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(home, ignore_errors=True)
        if lock:
            lock.close()
        elif passed:
            shutil.rmtree(SHOTS, ignore_errors=True)

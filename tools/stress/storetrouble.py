"""A store that is not damaged but cannot be used: locked by another program, on a full disk,
on a disk that fills while the child plays, read-only, or not writable for the app's user. The
app must play the road without a crash, leave the file as it was, say why in plain words, and
once the cause is gone the store must hold every value it held before (and, where the cause went
away mid-run, the road's own changes too)."""

import glob
import os
import shutil
import sqlite3
import subprocess
import threading
import time

from apprun import App
from roads import ROAD_ARGS, road_for
from store import StoreFault, check_kept

NOBODY = 65534


class Skip(Exception):
    pass


def mount(*args):
    p = subprocess.run(["mount", *args], capture_output=True, text=True)
    if p.returncode != 0:
        raise Skip(f"mount {' '.join(args)}: {p.stderr.strip()}")


def umount(path):
    subprocess.run(["umount", "-l", path], capture_output=True)


def fill(folder):
    """Takes up every free byte of the folder's filesystem."""
    block = b"x" * 65536
    with open(os.path.join(folder, "filler"), "wb") as f:
        try:
            while True:
                f.write(block)
                f.flush()
        except OSError:
            pass


def unfill(folder):
    os.remove(os.path.join(folder, "filler"))


class Trouble:
    """One cause: set() makes it, clear() takes it away; `mid_run` causes end while the app
    runs, once it has said that it cannot save."""
    mid_run = False
    words = ""

    def __init__(self, data):
        self.data = data
        self.db = os.path.join(data, "store.db")

    def prepare(self):
        os.makedirs(self.data, exist_ok=True)

    def set(self):
        pass

    def clear(self):
        pass

    def user(self):
        return []

    def app_for(self, app):
        """The app that runs on this cause: the checkout's own, unless its user cannot reach it."""
        return app


class Locked(Trouble):
    """Another program holds the file under its own exclusive lock for the whole run."""
    words = "another program is using it"

    def set(self):
        self.con = sqlite3.connect(self.db, isolation_level=None, check_same_thread=False)
        self.con.execute("PRAGMA locking_mode=EXCLUSIVE")
        self.con.execute("BEGIN EXCLUSIVE")
        self.con.execute("INSERT INTO fields(store, field, kind) VALUES('x', 'y', 0)")

    def clear(self):
        self.con.execute("ROLLBACK")
        self.con.close()


class Writer(Trouble):
    """Another program's write keeps the app's writes out until it commits, mid-run."""
    words = "another program is using it"
    mid_run = True

    def set(self):
        self.con = sqlite3.connect(self.db, isolation_level=None, check_same_thread=False)
        self.con.execute("BEGIN IMMEDIATE")
        self.con.execute("INSERT INTO fields(store, field, kind, txt)"
                         " VALUES('other-program', 'note', 3, 'theirs')")

    def clear(self):
        self.con.execute("COMMIT")
        self.con.close()


class FullDisk(Trouble):
    """The data folder is a small disk of its own, full from the start."""
    words = "the disk is full"

    def prepare(self):
        os.makedirs(self.data, exist_ok=True)
        mount("-t", "tmpfs", "-o", "size=2m", "tmpfs", self.data)

    def set(self):
        fill(self.data)

    def clear(self):
        unfill(self.data)

    def release(self):
        umount(self.data)


class FillingDisk(FullDisk):
    """The disk fills once the app has opened the store, and is freed when the app says that
    it cannot save."""
    mid_run = True

    def set(self):
        pass

    def during(self):
        fill(self.data)


class ReadOnlyFolder(Trouble):
    """The data folder is mounted read-only."""
    words = "read-only"

    def set(self):
        mount("--bind", self.data, self.data)
        mount("-o", "remount,ro,bind", self.data)

    def clear(self):
        umount(self.data)


class NotWritable(Trouble):
    """The app's user may read the file and its folder but write neither: the user nobody
    when this runs as root, else the file and folder made read-only. The checkout may sit in a
    folder that others may not enter (root's home, a private one), so nobody runs its own copy
    of the app, its assets and the sanitizer's suppressions, in the opened case folder."""
    words = "read-only"

    def prepare(self):
        os.makedirs(self.data, exist_ok=True)
        case = os.path.dirname(self.data)
        os.chmod(case, 0o777)  # the frame log
        work = os.path.dirname(case)
        os.chmod(work, os.stat(work).st_mode | 0o011)  # a temporary folder is closed to others
        if self.user() and not self.nobody_can("-x", self.data):
            raise Skip(f"the user nobody cannot reach {self.data}: a folder above the work "
                       f"folder is closed to others")

    def app_for(self, app):
        if not self.user():
            return app
        folder = os.path.join(os.path.dirname(self.data), "app")
        source = os.path.join(folder, "source")
        os.makedirs(os.path.join(source, "tests"))
        shutil.copy(app.exe, folder)
        shutil.copytree(app.assets, os.path.join(folder, "assets"))
        shutil.copy(os.path.join(app.source, "tests", "lsan.supp"), os.path.join(source, "tests"))
        subprocess.run(["chmod", "-R", "a+rX", folder], check=True)
        mine = App(folder, source)
        fonts = os.path.join(mine.assets, "fonts", "fonts.json")
        if not (self.nobody_can("-x", mine.exe) and self.nobody_can("-r", fonts)):
            raise Skip(f"the user nobody cannot run the copy of the app in {folder}")
        return mine

    def nobody_can(self, test, path):
        return subprocess.run(self.user() + ["test", test, path]).returncode == 0

    def set(self):
        for p in (self.data, self.db):
            os.chmod(p, 0o555 if p == self.data else 0o444)

    def clear(self):
        os.chmod(self.data, 0o755)
        os.chmod(self.db, 0o644)

    def user(self):
        if os.geteuid() != 0:
            return []
        return ["setpriv", "--reuid", str(NOBODY), "--regid", str(NOBODY), "--clear-groups"]


TROUBLES = [("locked", Locked), ("locked-mid-run", Writer), ("full", FullDisk),
            ("fills-mid-run", FillingDisk), ("read-only-folder", ReadOnlyFolder),
            ("not-writable", NotWritable)]


def run_app(app, trouble, data, device, seconds, road, log):
    """The app on the road; a mid-run cause ends as soon as the app says it cannot save."""
    args = trouble.user() + app.args(data, device, until=seconds, input_file=road,
                                     frame_log=log, extra=["--draw-shots-only"] + ROAD_ARGS)
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         errors="replace", env=app.env)
    lines = []

    def read():
        for line in p.stderr:
            lines.append(line)
            if trouble.mid_run and "cannot save to" in line:
                trouble.clear()
                trouble.mid_run = False  # cleared

    reader = threading.Thread(target=read)
    reader.start()
    if hasattr(trouble, "during"):
        # The shared-memory file shows that the app has opened the store.
        while p.poll() is None and not os.path.exists(trouble.db + "-shm"):
            time.sleep(0.005)
        trouble.during()
    try:
        status = p.wait(timeout=900)
    except subprocess.TimeoutExpired:
        p.kill()
        status = p.wait()
    reader.join()
    return status, "".join(lines)


def trouble_case(ctx, name, kind):
    app, tool, work, device, stage, seconds = ctx
    case = os.path.join(work, f"store-{name}")
    data = os.path.join(case, "data")
    trouble = kind(data)
    found = []
    try:
        trouble.prepare()
        run_as = trouble.app_for(app)
    except Skip as e:
        return f"store (store.db) {name}", [], [f"skipped: {e}"]
    try:
        tool.seed(data, "partial", stage)
        before = tool.dump(data)
        raw = open(trouble.db, "rb").read()
        road = os.path.join(case, "road.txt")
        with open(road, "w") as f:
            f.write("\n".join(road_for(device, stage, None, app.assets, waits=False)) + "\n")
        was_mid_run = trouble.mid_run
        try:
            trouble.set()
        except Skip as e:
            return f"store (store.db) {name}", [], [f"skipped: {e}"]
        status, err = run_app(run_as, trouble, data, device, seconds, road,
                              os.path.join(case, "frames.log"))
        if not was_mid_run or trouble.mid_run:
            trouble.clear()  # a start-up cause, or a mid-run one the app never reported
        found += judge(status, err, trouble, was_mid_run)
        if glob.glob(os.path.join(data, "store.db.corrupt-*")):
            found.append("the store was moved aside")
        if not was_mid_run and open(trouble.db, "rb").read() != raw:
            found.append("the file was changed")
        try:
            after = tool.dump(data)
            found += check_kept(before, after) if was_mid_run else differences(before, after)
            if was_mid_run:
                found += road_faults(after)
        except StoreFault as e:
            found.append(str(e))
        notes = [said(err)]
    finally:
        if hasattr(trouble, "release"):
            trouble.release()
    if not found:
        shutil.rmtree(case, ignore_errors=True)
    else:
        with open(os.path.join(case, "stderr.txt"), "w") as f:
            f.write(err)
    return f"store (store.db) {name}", found, notes


def judge(status, err, trouble, mid_run):
    found = []
    if status != 0:
        found.append(f"status {status}:\n" + "\n".join(err.splitlines()[-30:]))
    store_lines = [l for l in err.splitlines() if l.startswith("store:")]
    if not any(trouble.db in l and trouble.words in l for l in store_lines):
        found.append("no message names the file and the cause: " + " | ".join(store_lines))
    if mid_run:
        if not any("takes changes again" in l for l in store_lines):
            found.append("the held changes were not saved once the cause was gone")
    elif not any("will not be kept" in l for l in store_lines):
        found.append("the message does not say that the run's changes will not be kept")
    if len(store_lines) > 3:
        found.append(f"{len(store_lines)} store messages, not one a spell")
    return found


def differences(before, after):
    """A start-up cause changes nothing: the next launch finds the store exactly as it was."""
    keys = sorted(set(before) | set(after))
    return [f"{s}.{f}: {before.get((s, f), 'missing')} before, {after.get((s, f), 'missing')} "
            f"after" for s, f in keys if before.get((s, f)) != after.get((s, f))]


def road_faults(after):
    """A cause gone mid-run: the road's first letter and its language reached the file."""
    faults = []
    if after.get(("lang-6", "prefLangKey")) != "txt:eng":
        faults.append(f"the road's language was lost: {after.get(('lang-6', 'prefLangKey'))}")
    if after.get(("mod-22-c00", "complete")) != "bool:true":
        faults.append("the road's traced letter was lost")
    return faults


def said(err):
    lines = [l for l in err.splitlines() if l.startswith("store:")]
    return " / ".join(l[len("store: "):][:140] for l in lines) or "said nothing"

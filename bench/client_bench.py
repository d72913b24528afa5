#!/usr/bin/env python3
"""The client's start-up, footprint, soak and responsiveness, measured on the real binary.

    client_bench.py BUILD_DIR ZOTRA_DIR      (run by bench/client, on an X display)

The client runs with VORLENT_BENCH_MARKS=1 and writes "vorlent-mark NS NAME ..." lines with
the monotonic clock on standard error (src/app/BenchmarkMarks); this driver reads the same
clock. Prints four markdown rows on stdout, everything else on stderr.
"""
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client_proxy import DelayProxy  # noqa: E402

LOGIN, PASSWORD = "bench", "bench1"
DOCUMENTS = 50
STARTS = 7
SOAK_TICKS = 10000
DELAY_MS = 100
STALL_TICKS = 6  # the last three after a change on the server, so the list is read again


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def read_env(path):
    env = {}
    with open(path) as f:
        for line in f:
            if "=" in line:
                k, v = line.strip().split("=", 1)
                env[k] = v.strip("'\"")
    return env


class Bench:
    def __init__(self, build, zotra_dir):
        self.root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        self.bin = os.path.join(build, "bin")
        self.zotra_dir = zotra_dir
        self.env = read_env(os.path.join(zotra_dir, "zotra.env"))
        self.work = tempfile.mkdtemp(prefix="client-bench.")
        self.inbox = os.path.join(self.work, "inbox")
        os.mkdir(self.inbox)
        self.runtime = os.path.join(self.work, "runtime")
        os.mkdir(self.runtime, 0o700)
        # A copy of the program in a folder of its own: its log (written beside it, as on a
        # portable install) stays out of the build tree.
        os.mkdir(os.path.join(self.work, "bin"))
        self.program = os.path.join(self.work, "bin", "vorlent")
        shutil.copy2(os.path.join(self.bin, "vorlent"), self.program)

    def admin(self, sql):
        subprocess.run([os.path.join(self.root, "zotra", "admin"), self.zotra_dir], input=sql.encode(),
                       check=True, stdout=subprocess.DEVNULL)

    def seed(self):
        rows = ",\n".join(
            f"(@cs, NOW() - INTERVAL {i} MINUTE, '06611', MD5('bench-{i}'), UUID(), 'ЭГТД', 'ЭГТД', {1 + i % 9}, "
            f"'06611/{i}', 'ИСХ-{i}', NOW(3) - INTERVAL {i} SECOND)" for i in range(DOCUMENTS))
        self.admin(f"""
CALL zotra_admin.create_customer('{LOGIN}', '{PASSWORD}', 2);
SET @cs = (SELECT cs_id FROM customer WHERE cs_login = '{LOGIN}');
INSERT INTO request (cs_id, rq_dateof, rq_ptoid, rq_fileguid, rq_docguid, rq_type, dcl_type_new, rq_status,
                     rq_regno, rq_remark, rq_update) VALUES
{rows};
""")

    def touch_document(self):
        # The latest change moves on: the next refresh reads the list again.
        self.admin(f"UPDATE request SET rq_update = NOW(3) WHERE cs_id = (SELECT cs_id FROM customer "
                   f"WHERE cs_login = '{LOGIN}') ORDER BY rq_id LIMIT 1;")

    def settings(self, name, port):
        ini = os.path.join(self.work, name)
        tool = os.path.join(self.bin, "vorlent-settings")
        e = self.env
        run = lambda args, stdin=None: subprocess.run([tool, ini] + args, input=stdin, check=True,
                                                      env=self.client_env(), stdout=subprocess.DEVNULL)
        run(["server", e["ZOTRA_HOST"], str(port), e["ZOTRA_DATABASE"], e["ZOTRA_ACCOUNT"]],
            (e["ZOTRA_ACCOUNT_PASSWORD"] + "\n").encode())
        for section, key, value in (("Server", "RequireTLS", "1"), ("Server", "CAFile", e["ZOTRA_CA_FILE"]),
                                    ("Setup", "UVDInbox", self.inbox), ("Setup", "ShowMessageMode", "2")):
            run(["set", section, key, value])
        run(["remember", LOGIN], (PASSWORD + "\n").encode())
        return ini

    def client_env(self, extra=None):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # the remembered password stays in the file
        env["VORLENT_BENCH_MARKS"] = "1"
        env["XDG_RUNTIME_DIR"] = self.runtime
        env.update(extra or {})
        return env

    def start(self, ini, extra=None):
        return Client(self.program, ["-D", "-I", ini], self.client_env(extra))

    # ---- the four figures ------------------------------------------------------------------------

    def startup(self):
        # Side by side with a bare Qt program showing a dialog of the same widgets, one start
        # of each in turn. CPU time (the time its threads spent on a core, /proc/PID/task/*/schedstat) tells
        # the program's own work apart from waiting for a core on a busy machine.
        ini = self.settings("startup.INI", int(self.env["ZOTRA_PORT"]))
        floor = os.path.join(self.bin, "client_startup_floor")
        runs = {"vorlent": [], "floor": []}
        for _ in range(STARTS):
            for name, program, args in (("vorlent", self.program, ["-D", "-I", ini]), ("floor", floor, [])):
                c = Client(program, args, self.client_env())
                shown = c.wait_mark("login-shown")
                runs[name].append(((shown[0] - c.started) / 1e6, c.cpu_ms()))
                c.stop()
        for name, times in runs.items():
            log(f"start-up to the dialog, {name} (wall/CPU ms):", " ".join(f"{w:.0f}/{c:.0f}" for w, c in times))
        wall, cpu = (statistics.median(t[i] for t in runs["vorlent"]) for i in (0, 1))
        floor_wall, floor_cpu = (statistics.median(t[i] for t in runs["floor"]) for i in (0, 1))
        return ("start-up to login dialog",
                f"{wall:.0f} ms wall, {cpu:.0f} ms CPU (medians of {STARTS}; best {min(t[0] for t in runs['vorlent']):.0f} ms); "
                f"a bare Qt dialog {floor_wall:.0f} ms wall, {floor_cpu:.0f} ms CPU ({wall / floor_wall:.2f}× wall, "
                f"{cpu / floor_cpu:.2f}× CPU)",
                "< 300 ms")

    def login(self, client):
        client.wait_mark("login-shown")
        window = wait_for(lambda: xdotool("search", "--all", "--onlyvisible", "--pid", str(client.pid),
                                          "--name", "^Vorlent - авторизация$"), 20)
        wid = window.split()[0]
        xdotool("windowfocus", "--sync", wid)
        time.sleep(0.3)
        xdotool("key", "Return")
        return client.wait_mark("main-shown", 120)

    def memory(self):
        ini = self.settings("memory.INI", int(self.env["ZOTRA_PORT"]))
        c = self.start(ini)
        self.login(c)
        time.sleep(2)
        rss, pss = c.smaps()
        log(f"after login: Rss {rss} kB, Pss {pss} kB")
        c.stop()
        return ("memory after login with 50 documents",
                f"{mb(rss)} RSS, {mb(pss)} PSS", "< 60 MB")

    def stall(self):
        proxy = DelayProxy(self.env["ZOTRA_HOST"], int(self.env["ZOTRA_PORT"]), DELAY_MS).start()
        ini = self.settings("stall.INI", proxy.port)
        # The timer keeps its 900 ms; every tick refreshes.
        c = self.start(ini, {"VORLENT_BENCH_TICK_MS": "900"})
        self.login(c)
        ticks = []
        before = proxy.count()
        for n in range(1, STALL_TICKS + 1):
            changed = n > STALL_TICKS // 2
            if changed:
                self.touch_document()
            _, details = c.wait_mark("refresh-tick", 60)
            after = proxy.count()
            ticks.append((float(details.split()[2]), after - before, changed))
            before = after
            log(f"refresh tick {n} through the proxy: stall {ticks[-1][0]:.0f} ms, "
                f"{ticks[-1][1]} client messages{' (list read again)' if changed else ''}")
        c.stop()
        plain = [t for t in ticks[1:] if not t[2]]
        reload = [t for t in ticks if t[2]]
        worst, reloaded, unchanged = max(ticks), max(reload), max(plain)
        return ("event-loop stall during a refresh, 100 ms per call",
                f"{worst[0]:.0f} ms longest; a refresh that reads the list again {reloaded[0]:.0f} ms "
                f"({reloaded[1]} client messages held back), one without a change {unchanged[0]:.0f} ms "
                f"({unchanged[1]} messages); {self.direct_stall:.0f} ms without the proxy (median of the soak)",
                "known")

    def soak(self):
        ini = self.settings("soak.INI", int(self.env["ZOTRA_PORT"]))
        c = self.start(ini, {"VORLENT_BENCH_TICK_MS": "1"})
        self.login(c)
        c.wait_mark_count("refresh-tick", 1, 60)
        start = time.monotonic()
        samples = [(1, c.smaps()[0], c.open_files())]
        for n in range(1000, SOAK_TICKS + 1, 1000):
            c.wait_mark_count("refresh-tick", n + 1, 600)
            samples.append((n + 1, c.smaps()[0], c.open_files()))
        seconds = time.monotonic() - start
        (_, rss0, fds0), (_, rss1, fds1) = samples[0], samples[-1]
        self.direct_stall = statistics.median(c.stalls)
        log("soak (tick: RSS kB, open files):", ", ".join(f"{t}: {r}, {f}" for t, r, f in samples))
        log(f"soak {seconds:.0f} s, median stall {self.direct_stall:.1f} ms")
        ok = c.stop()
        growth = (rss1 - rss0) * 1024 / 1e6
        # Flat: what the first thousand ticks settle at stays to the end.
        settled = sorted({f for _, _, f in samples[1:]})
        files = f"open files {fds0} at the first tick, " + (
            f"{settled[0]} from tick 1,001 to the last" if len(settled) == 1
            else "between " + " and ".join(map(str, settled[::len(settled) - 1])) + " after it")
        return ("soak 10,000 refresh ticks",
                f"{growth:+.2f} MB RSS ({mb(rss0)} → {mb(rss1)}), {files}, "
                f"{seconds:.0f} s{'' if ok else ', did not end cleanly on SIGTERM'}",
                "growth < 2 MB, open files flat")


def mb(kib):
    return f"{kib * 1024 / 1e6:.1f} MB"


def xdotool(*args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10)
    return r.stdout.strip()


def wait_for(probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    raise RuntimeError("timed out")


class Client:
    def __init__(self, program, args, env):
        self.marks = queue.Queue()
        self.counts = {}
        self.stalls = []
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen([program, *args], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.pid = self.process.pid
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stderr:
            line = raw.decode(errors="replace").rstrip("\n")
            if line.startswith("vorlent-mark "):
                _, ns, name, *details = line.split(" ", 3)
                if name == "refresh-tick":
                    self.stalls.append(float(details[0].split()[2]))
                self.marks.put((int(ns), name, details[0] if details else ""))
            else:
                log("vorlent:", line)

    def wait_mark(self, name, seconds=30):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or self.process.poll() is not None and self.marks.empty():
                raise RuntimeError(f"no mark {name} from the client")
            try:
                ns, got, details = self.marks.get(timeout=min(left, 1))
            except queue.Empty:
                continue
            self.counts[got] = self.counts.get(got, 0) + 1
            if got == name:
                return ns, details

    def wait_mark_count(self, name, count, seconds):
        result = None
        while self.counts.get(name, 0) < count:
            result = self.wait_mark(name, seconds)
        return result

    def smaps(self):
        values = {}
        with open(f"/proc/{self.pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2 and parts[0].endswith(":"):
                    values[parts[0][:-1]] = parts[1]
        return int(values["Rss"]), int(values["Pss"])

    def cpu_ms(self):
        # Every thread's time on a core so far.
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
        return total / 1e6

    def open_files(self):
        # The fewest of a few looks: a file a tick has open for a moment is not kept open.
        counts = []
        for _ in range(5):
            counts.append(len(os.listdir(f"/proc/{self.pid}/fd")))
            time.sleep(0.02)
        return min(counts)

    def stop(self):
        """SIGTERM; true when the program then ended by itself, with exit code 0."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(15) == 0
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return False


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    bench = Bench(argv[1], argv[2])
    try:
        bench.seed()
        rows = [bench.startup(), bench.memory()]
        soak = bench.soak()  # also the stall of a refresh without the delay
        rows.insert(0, bench.stall())
        rows.append(soak)
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)
    for row in rows:
        print(f"| {row[0]} | {row[1]} | {row[2]} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

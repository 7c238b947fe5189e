#!/usr/bin/python3
"""tools/corpus_dask.py on a real Dask cluster: the pieces' encoded texts
joined are the whole text's, byte for byte, and the code is the whole text's,
ties included; a piece that fails leaves no output.

Usage: corpus_dask_test.py local|cluster TARNELO_CLI CORPUS_FILE...
  local    on the tool's own local cluster of 2 workers, 4 pieces
  cluster  on a `dask scheduler` and `dask worker` started here, on 127.0.0.1
Exits 77 (skipped) when python3-distributed is not installed."""

import contextlib
import json
import os
import pty
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest

try:
    import distributed  # noqa: F401
except ImportError:
    print("python3-distributed no está instalado: se omite la prueba")
    sys.exit(77)

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "corpus_dask.py")
MODE = CLI = None
CORPUS = b""
SCHEDULER = None  # the cluster mode's address


def without_encoded(code_json):
    return re.sub(rb'"encoded":"[^"]*"', b"", code_json)


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, **kw)


class Case(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="corpus_dask_test.")
        self.addCleanup(self.dir.cleanup)
        self.work = self.dir.name

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def tool(self, *args, pieces=4):
        """The tool from the work folder, with relative paths: the workers of
        the cluster mode run elsewhere."""
        where = ["--scheduler", SCHEDULER] if MODE == "cluster" else ["--workers", "2"]
        return run(TOOL, *where, "--pieces", str(pieces), "--cli", CLI, *args, cwd=self.work)

    def check_whole(self, text, options=(), pieces=4):
        """The tool's output and code against tarnelo-cli's on the whole text."""
        self.write("corpus.txt", text)
        done = self.tool(*options, "--code-out", "code.json", "corpus.txt", "corpus.enc", pieces=pieces)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stderr, b"")
        with open(self.path("code.json"), "rb") as f:
            code = f.read()
        with open(self.path("corpus.enc"), "rb") as f:
            encoded = f.read()
        bytes_opt = ["--bytes"] if "--bytes" in options else []
        whole = run(CLI, "--json", *options, self.path("corpus.txt"))
        self.assertEqual(whole.returncode, 0, whole.stderr.decode())
        self.assertEqual(without_encoded(code), without_encoded(whole.stdout))
        self.assertEqual(encoded, json.loads(whole.stdout)["encoded"].encode())
        if text:
            again = run(CLI, "--code", self.path("code.json"), *bytes_opt, self.path("corpus.txt"))
            self.assertEqual(again.returncode, 0, again.stderr.decode())
            self.assertEqual(encoded, again.stdout)
        self.assertEqual(sorted(os.listdir(self.work)), ["code.json", "corpus.enc", "corpus.txt"])
        return code

    def check_fails(self, text, options, says):
        """Non-zero, the message named, and neither output touched or left."""
        self.write("corpus.txt", text)
        self.write("corpus.enc", b"antes\n")
        done = self.tool(*options, "--code-out", "code.json", "corpus.txt", "corpus.enc")
        message = done.stderr.decode()
        self.assertEqual(done.returncode, 1, message)
        self.assertTrue(message.startswith("corpus_dask.py: "), message)
        self.assertEqual(message.count("\n"), 1, message)
        for words in says:
            self.assertIn(words, message)
        with open(self.path("corpus.enc"), "rb") as f:
            self.assertEqual(f.read(), b"antes\n")
        self.assertEqual(sorted(os.listdir(self.work)), ["corpus.enc", "corpus.txt"])


class Whole(Case):
    def test_text_and_bytes_modes(self):
        for options in ([], ["--bytes"], ["-n", "3", "--min-variance"], ["--bytes", "-n", "10"]):
            with self.subTest(options=options):
                self.check_whole(CORPUS, options)
                self.clear()

    def clear(self):
        for name in os.listdir(self.work):
            os.unlink(self.path(name))

    def test_ties_follow_the_pieces_order(self):
        # Four pieces of one line each, every letter once: the letters' words
        # go by first mention, so tallies added in any other order give
        # another code.
        text = b"d\nc\nb\na\n"
        code = self.check_whole(text)
        tallies = []
        for i, line in enumerate(text.splitlines(keepends=True)):
            tallies.append(self.write(f"t{i}", run(CLI, "--tally", input=line).stdout))
        reversed_code = run(CLI, "--source", *reversed(tallies), "--json").stdout
        self.assertNotEqual(without_encoded(reversed_code), without_encoded(code))

    def test_bytes_cut_inside_characters(self):
        # Two-byte characters from an odd offset: every byte boundary of four
        # pieces falls inside one. In text mode the one line is one piece and
        # the other three are empty.
        text = b"a" + "ñ".encode() * 1000 + b"\n"
        self.check_whole(text, ["--bytes"])
        self.clear()
        self.check_whole(text)

    def test_more_pieces_than_lines(self):
        self.check_whole(b"uno\ndos\ntres", pieces=9)

    def test_empty_text(self):
        # The empty text's code, as tarnelo-cli --json writes it, and an empty output.
        self.check_whole(b"")


class Terminal(Case):
    def test_progress_bar_in_spanish(self):
        # Dask's bar, on standard error when it is a terminal, with its one
        # English word in Spanish.
        self.write("corpus.txt", CORPUS)
        where = ["--scheduler", SCHEDULER] if MODE == "cluster" else ["--workers", "2"]
        master, terminal = pty.openpty()
        tool = subprocess.Popen([TOOL, *where, "--cli", CLI, "--code-out", "code.json", "corpus.txt", "corpus.enc"],
                                cwd=self.work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=terminal)
        os.close(terminal)
        shown = b""
        with contextlib.suppress(OSError):  # EIO once the tool has closed it
            while chunk := os.read(master, 4096):
                shown += chunk
        os.close(master)
        self.assertEqual(tool.wait(), 0, shown.decode(errors="replace"))
        self.assertIn(b"| 100% completado |", shown)
        self.assertNotIn(b"Completed", shown)


class Failures(Case):
    def test_a_failing_piece(self):
        third = len(CORPUS) // 2 + len(CORPUS) // 8
        cases = [
            ("NUL", CORPUS[:third] + b"\0" + CORPUS[third:], [], ["el trozo 3 de 4", "tarnelo-cli: ", "NUL"]),
            ("sin forma en Windows-1252", CORPUS + "ā\n".encode(), [], ["el trozo 4 de 4", "Windows-1252"]),
            ("UTF-8", b"\xff" + CORPUS, [], ["el trozo 1 de 4", "UTF-8"]),
        ]
        for name, text, options, says in cases:
            with self.subTest(name):
                self.check_fails(text, options, says)

    def test_no_program(self):
        self.check_fails(CORPUS, ["--cli", os.path.join(self.work, "no-such-cli")], ["no se puede ejecutar"])


class Usage(unittest.TestCase):
    def test_wrong_usage(self):
        for args in ([], ["a", "b"], ["--code-out", "c", "a"], ["--bogus", "--code-out", "c", "a", "b"],
                     ["-n", "11", "--code-out", "c", "a", "b"], ["--pieces", "0", "--code-out", "c", "a", "b"],
                     ["--workers", "2", "--scheduler", "tcp://127.0.0.1:1", "--code-out", "c", "a", "b"],
                     ["--code-out", "c", "-", "b"], ["--code-out", "b", "a", "b"]):
            with self.subTest(args=args):
                done = run(TOOL, *args)
                self.assertEqual(done.returncode, 2, done.stderr.decode())
                self.assertTrue(done.stderr.decode().endswith("Pruebe «corpus_dask.py --help» para más información.\n"))

    def test_help(self):
        done = run(TOOL, "--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("almacenamiento compartido", done.stdout.decode())
        self.assertTrue(done.stdout.decode().startswith("Uso: corpus_dask.py "))

    def test_unreadable_input(self):
        with tempfile.TemporaryDirectory() as work:
            done = run(TOOL, "--code-out", "c", "no-such.txt", "out", cwd=work)
            self.assertEqual(done.returncode, 1)
            self.assertIn("no se puede abrir «no-such.txt»", done.stderr.decode())
            self.assertEqual(os.listdir(work), [])


def start_cluster(folder, processes):
    """A scheduler and two single-threaded workers on 127.0.0.1, started in a
    folder of their own, their processes added to processes (the workers
    first: without their scheduler they wait for it); the address."""
    dask = [sys.executable, "-m", "dask"]
    info = os.path.join(folder, "scheduler.json")
    log = open(os.path.join(folder, "cluster.log"), "wb")
    scheduler = subprocess.Popen([*dask, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                  "--scheduler-file", info], cwd=folder, stdout=log, stderr=log)
    processes.append(scheduler)
    # The scheduler writes its address once it listens; the file may be
    # seen before it is whole.
    deadline = time.monotonic() + 60
    address = None
    while address is None and time.monotonic() < deadline and scheduler.poll() is None:
        with contextlib.suppress(OSError, ValueError, KeyError):
            with open(info) as f:
                address = json.load(f)["address"]
        time.sleep(0.1)
    if address is None:
        raise RuntimeError("the scheduler did not start: see " + log.name)
    workers = subprocess.Popen([*dask, "worker", "--scheduler-file", info, "--nworkers", "2", "--nthreads", "1",
                                "--no-dashboard", "--local-directory", folder], cwd=folder, stdout=log, stderr=log)
    processes.insert(0, workers)
    with distributed.Client(address, timeout=30) as client:
        client.wait_for_workers(2, timeout=60)
    return address


def main():
    global MODE, CLI, CORPUS, SCHEDULER
    if len(sys.argv) < 4 or sys.argv[1] not in ("local", "cluster"):
        print(__doc__, file=sys.stderr)
        return 2
    MODE, CLI = sys.argv[1], os.path.abspath(sys.argv[2])
    for name in sys.argv[3:]:
        with open(name, "rb") as f:
            CORPUS += f.read()
    processes = []
    ok = False
    # Dask's own port taken, as by another cluster on this machine: the tool
    # says nothing of it (check_whole wants an empty standard error).
    taken = socket.socket()
    with contextlib.suppress(OSError):
        taken.bind(("", 8787))
        taken.listen()
    with taken, tempfile.TemporaryDirectory(prefix="corpus_dask_cluster.") as folder:
        try:
            if MODE == "cluster":
                SCHEDULER = start_cluster(folder, processes)
            suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
            ok = unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful()
        finally:
            for process in processes:
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if MODE == "cluster" and not ok:
                with open(os.path.join(folder, "cluster.log"), errors="replace") as f:
                    sys.stderr.write("The cluster's log:\n" + f.read())
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

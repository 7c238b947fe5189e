#!/usr/bin/python3
"""Codes a corpus with tarnelo-cli on a Dask cluster: the README's corpus in
pieces, with the pieces tallied and encoded on the workers.

Only the tallies and the code go through the scheduler: each worker reads its
own byte range of the input and writes its encoded text into the output at
its place, which the tallies and the code's word lengths give before any
piece is encoded (a word is its digits and the space before it)."""

import contextlib
import errno
import json
import logging
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading

PROG = "corpus_dask.py"
HINT = f"Pruebe «{PROG} --help» para más información."

USAGE = f"""\
Uso: {PROG} [--scheduler DIRECCIÓN | --workers N] [--pieces K] [--bytes]
                      [-n N] [--min-variance] [--cli RUTA] --code-out CÓDIGO
                      ENTRADA SALIDA
     {PROG} --help
"""

HELP = USAGE + """\
Codifica ENTRADA con tarnelo-cli en un clúster de Dask: la parte en K trozos,
cuenta cada trozo en los trabajadores (tarnelo-cli --tally), suma los recuentos
en el orden de los trozos y construye el código una vez (--source ... --json),
codifica cada trozo con él en los trabajadores (--code) y escribe en SALIDA los
textos codificados de los trozos, uno tras otro, y el código en CÓDIGO. SALIDA
es el texto codificado de ENTRADA entera, byte a byte, y CÓDIGO su código,
empates incluidos: lo que escribe «tarnelo-cli --json ENTRADA» sin el texto
codificado, que «tarnelo-cli --code CÓDIGO» lee.

Cada trabajador lee su trozo de ENTRADA y escribe su parte de SALIDA él mismo:
por el planificador solo pasan los recuentos y el código. En un clúster de
varias máquinas, ENTRADA, la carpeta de SALIDA y tarnelo-cli han de estar en un
almacenamiento compartido, en la misma ruta en todas las máquinas y en la que
da esta orden.

Opciones:
      --scheduler DIRECCIÓN
                        se conecta al clúster de Dask de esa dirección (la que
                        escribe «dask scheduler», como tcp://MÁQUINA:8786)
      --workers N       sin --scheduler, un clúster en esta máquina de N
                        procesos trabajadores (por defecto, 4, o los núcleos si
                        son menos: cada tarnelo-cli usa además sus hilos)
      --pieces K        trozos, de 1 a 100000 (por defecto, uno por hilo de
                        los trabajadores del clúster)
      --bytes           cada byte es un símbolo, como tarnelo-cli --bytes; los
                        trozos se cortan en cualquier byte (sin --bytes, en
                        finales de línea, para no cortar ningún carácter UTF-8)
  -n, --order N         orden del código, de 2 a 10 (2 por defecto)
      --min-variance    el código de mínima varianza
      --cli RUTA        el tarnelo-cli que ejecutan los trabajadores (por
                        defecto, el del PATH o, si no hay, build/tarnelo-cli
                        de este repositorio)
      --code-out CÓDIGO el archivo en que escribir el código
  -h, --help            muestra esta ayuda y termina
Con la salida de errores en un terminal, la barra de progreso de Dask sigue las
tareas. SALIDA y CÓDIGO se escriben en archivos temporales a su lado, que toman
su nombre cuando todo ha ido bien: si un paso falla, no queda nada a medias.

Estado de salida:
  0  bien
  1  un paso ha fallado (con el trozo y el mensaje de tarnelo-cli), o ENTRADA
     no se puede leer, SALIDA o CÓDIGO no se pueden escribir, o no hay clúster
  2  uso incorrecto

Ejemplo:
  tools/corpus_dask.py --workers 4 --code-out code.json corpus.txt corpus.enc
"""

MIN_ORDER, MAX_ORDER = 2, 10
MAX_PIECES = 100000
DEFAULT_WORKERS = 4
# How long a scheduler is tried, and a cluster without workers waited for.
CONNECT_SECONDS = 10
WORKER_WAIT_SECONDS = 30


class UsageError(Exception):
    pass


class Failure(Exception):
    """A step that failed, with its Spanish message; exit status 1."""


# --- Options -----------------------------------------------------------------

def parse_options(argv):
    """The options as a dict, or None for --help. Like tarnelo-cli's, a repeated
    option takes its last value."""
    valued = {"--scheduler": "scheduler", "--workers": "workers", "--pieces": "pieces", "-n": "order",
              "--order": "order", "--cli": "cli", "--code-out": "code_out"}
    flags = {"--bytes": "bytes", "--min-variance": "min_variance"}
    opts = {"scheduler": None, "workers": None, "pieces": None, "order": "2", "cli": None, "code_out": None,
            "bytes": False, "min_variance": False}
    given = set()
    paths = []
    args = list(argv)
    options_part = args[:args.index("--")] if "--" in args else args
    if "-h" in options_part or "--help" in options_part:
        return None
    i = 0
    while i < len(args):
        a = args[i]
        i += 1
        if a == "--":
            paths.extend(args[i:])
            break
        if not a.startswith("-") or a == "-":
            paths.append(a)
            continue
        if a.startswith("--"):
            name, eq, value = a.partition("=")
        elif a.startswith("-n") and len(a) > 2:
            name, eq, value = "-n", "=", a[2:]
        else:
            name, eq, value = a, "", ""
        if name in flags:
            if eq:
                raise UsageError(f"«{name}» no lleva valor")
            opts[flags[name]] = True
        elif name in valued:
            if not eq:
                if i == len(args):
                    raise UsageError(f"falta el valor de «{name}»")
                value = args[i]
                i += 1
            opts[valued[name]] = value
        else:
            raise UsageError(f"opción desconocida «{a}»")
        given.add(valued.get(name) or flags[name])

    if "scheduler" in given and "workers" in given:
        raise UsageError("«--workers» no va con «--scheduler»: el clúster ya tiene sus trabajadores")
    if len(paths) != 2:
        raise UsageError("faltan ENTRADA y SALIDA" if not paths else
                         "falta SALIDA" if len(paths) == 1 else f"sobra «{paths[2]}»: se dan ENTRADA y SALIDA")
    if opts["code_out"] is None:
        raise UsageError("falta «--code-out CÓDIGO»: el archivo en que escribir el código")
    opts["input"], opts["output"] = paths
    for key, option, low, high in (("workers", "--workers", 1, 1024), ("pieces", "--pieces", 1, MAX_PIECES),
                                   ("order", "-n", MIN_ORDER, MAX_ORDER)):
        if opts[key] is None:
            continue
        text = opts[key]
        if not (text.isascii() and text.isdigit()) or not low <= int(text) <= high:
            what = "el orden" if key == "order" else f"«{option}»"
            raise UsageError(f"{what} debe ser un número entero de {low} a {high}, no «{text}»")
        opts[key] = int(text)
    for key in ("input", "output", "code_out"):
        if opts[key] == "-":
            raise UsageError("ENTRADA, SALIDA y CÓDIGO son archivos: los trabajadores los leen y escriben por su ruta,"
                             " no por la entrada o la salida estándar")
    if opts["output"] == opts["code_out"]:
        raise UsageError("SALIDA y CÓDIGO son el mismo archivo")
    return opts


def find_cli(given):
    """The tarnelo-cli the workers run: a name without a slash is looked up on
    each worker's PATH; a path is made absolute here, where it was given."""
    if given is not None:
        return given if "/" not in given else os.path.abspath(given)
    on_path = shutil.which("tarnelo-cli")
    if on_path:
        return os.path.abspath(on_path)
    built = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "build", "tarnelo-cli")
    if os.access(built, os.X_OK):
        return built
    raise Failure("no se encuentra tarnelo-cli ni en el PATH ni en build/ de este repositorio: dé --cli RUTA")


# --- Pieces ------------------------------------------------------------------

def split_points(path, size, pieces, at_line_ends):
    """The K+1 boundaries of the pieces: equal byte ranges, each boundary moved
    past the next line end in text mode (so a piece may be empty)."""
    points = [0]
    with open(path, "rb") as f:
        for i in range(1, pieces):
            target = size * i // pieces
            if not at_line_ends or target <= points[-1]:
                points.append(max(target, points[-1]))
                continue
            # From the byte before the target: a target just after a line end
            # is a line start already.
            at = target - 1
            f.seek(at)
            while True:
                block = f.read(1 << 16)
                if not block:
                    at = size
                    break
                nl = block.find(b"\n")
                if nl >= 0:
                    at += nl + 1
                    break
                at += len(block)
            points.append(at)
    points.append(size)
    return points


# --- On the workers ----------------------------------------------------------
# The tasks raise only RuntimeError with a Spanish message, which any worker
# can send back whatever the client's modules are.

def _feed(path, start, end, pipe_w, failed):
    """Sends bytes [start, end) of the file into the pipe, without a copy
    through Python where the kernel can splice them."""
    try:
        with open(path, "rb") as f:
            at = start
            while at < end:
                try:
                    n = os.sendfile(pipe_w, f.fileno(), at, min(end - at, 1 << 24))
                except OSError as e:
                    if e.errno not in (errno.EINVAL, errno.ENOSYS):  # no sendfile into a pipe here
                        raise
                    n = os.write(pipe_w, os.pread(f.fileno(), min(end - at, 1 << 20), at))
                if n == 0:
                    failed.append(f"«{path}» es más corto de lo que era")
                    break
                at += n
    except BrokenPipeError:
        pass  # tarnelo-cli stopped reading; its own message says why.
    except OSError as e:
        failed.append(f"no se puede leer «{path}»: {e.strerror}")
    finally:
        os.close(pipe_w)


def _run_cli(argv, what, stdout=subprocess.PIPE, text_range=None):
    """Runs tarnelo-cli, its standard input the byte range (path, start, end)
    or nothing; returns its output, or raises with its message."""
    pipe_r = pipe_w = None
    failed = []
    feeder = None
    try:
        if text_range is not None:
            pipe_r, pipe_w = os.pipe()
        try:
            proc = subprocess.Popen(argv, stdin=pipe_r if pipe_r is not None else subprocess.DEVNULL, stdout=stdout,
                                    stderr=subprocess.PIPE)
        except OSError as e:
            raise RuntimeError(f"{what}: no se puede ejecutar «{argv[0]}» en el trabajador {os.uname().nodename}: "
                               f"{e.strerror}") from None
        if pipe_r is not None:
            os.close(pipe_r)
            pipe_r = None
            feeder = threading.Thread(target=_feed, args=(*text_range, pipe_w, failed))
            pipe_w = None  # the feeder closes it
            feeder.start()
        out, err = proc.communicate()
    finally:
        if feeder is not None:
            feeder.join()
        for fd in (pipe_r, pipe_w):
            if fd is not None:
                os.close(fd)
    if proc.returncode != 0:
        message = err.decode("utf-8", "replace").strip() or f"tarnelo-cli terminó con el estado {proc.returncode}"
        raise RuntimeError(f"{what}: {message}")
    if failed:
        raise RuntimeError(f"{what}: {failed[0]}")
    return out


def tally_piece(cli, path, start, end, bytes_mode, what):
    return _run_cli([cli, "--tally", *(["--bytes"] if bytes_mode else []), "-"], what, text_range=(path, start, end))


def build_code(cli, order, min_variance, bytes_mode, tallies):
    """The code of the tallies added in piece order, as `--source` adds them;
    with no tally (an empty text), the empty text's code."""
    options = ["-n", str(order), *(["--min-variance"] if min_variance else []), *(["--bytes"] if bytes_mode else []),
               "--json"]
    what = "la construcción del código"
    if not tallies:
        return _run_cli([cli, *options, "-"], what).decode("utf-8")
    with tempfile.TemporaryDirectory(prefix="tarnelo-tallies.") as folder:
        files = []
        for i, tally in enumerate(tallies):
            files.append(os.path.join(folder, f"piece.{i:06d}.tally"))
            with open(files[-1], "wb") as f:
                f.write(tally)
        return _run_cli([cli, "--source", *files, *options], what).decode("utf-8")


ESCAPES = {b"\\n": 10, b"\\r": 13, b"\\t": 9, b"\\\\": 92}


def encoded_length(tally, code, bytes_mode):
    """The length of a piece's encoded text: each symbol's count times its
    word's digits and the space before it. The tally's symbols are written as
    --tally writes them: an escape, a byte (--bytes) or a character, which is
    the code's "symbol"."""
    length_of = {s["byte"]: s["length"] for s in code["symbols"]}
    byte_of = {s["symbol"]: s["byte"] for s in code["symbols"]}
    total = 0
    for line in tally.splitlines():
        token, _, count = line.rpartition(b" ")
        if token in ESCAPES:
            byte = ESCAPES[token]
        elif token.startswith(b"\\x") and len(token) == 4:
            byte = int(token[2:], 16)
        elif bytes_mode and len(token) == 1:
            byte = token[0]
        else:
            byte = byte_of.get(token.decode("utf-8", "replace"))
        if byte not in length_of:
            raise RuntimeError(f"el símbolo «{token.decode('utf-8', 'replace')}» de un recuento no está en el código")
        total += int(count) * (length_of[byte] + 1)
    return total


def place_pieces(tallies, code_text, bytes_mode):
    """Where each piece's encoded text starts in the output, and its length."""
    code = json.loads(code_text)
    places = []
    at = 0
    for tally in tallies:
        n = encoded_length(tally, code, bytes_mode)
        places.append((at, n))
        at += n
    return places


def encode_piece(cli, path, start, end, bytes_mode, code_text, out_path, places, index, what):
    """Encodes the piece into the output at its place: tarnelo-cli writes from
    where its standard output stands, and leaves it at the text's end."""
    offset, length = places[index]
    fd_code, code_path = tempfile.mkstemp(prefix="tarnelo-code.", suffix=".json")
    try:
        with os.fdopen(fd_code, "w", encoding="utf-8") as f:
            f.write(code_text)
        try:
            out = os.open(out_path, os.O_WRONLY | os.O_CLOEXEC)
        except OSError as e:
            raise RuntimeError(f"{what}: no se puede abrir «{out_path}» en el trabajador {os.uname().nodename}: "
                               f"{e.strerror}") from None
        try:
            os.lseek(out, offset, os.SEEK_SET)
            _run_cli([cli, "--code", code_path, *(["--bytes"] if bytes_mode else []), "-"], what, stdout=out,
                     text_range=(path, start, end))
            written = os.lseek(out, 0, os.SEEK_CUR) - offset
        finally:
            os.close(out)
    finally:
        os.unlink(code_path)
    if written != length:
        raise RuntimeError(f"{what}: tarnelo-cli escribió {written} bytes de texto codificado y se esperaban {length}")
    return written


# --- The client --------------------------------------------------------------

class SpanishBar:
    """Dask's text progress bar writes to standard output in English: this is
    its standard output, on standard error, in Spanish."""

    def write(self, text):
        sys.stderr.write(text.replace("% Completed |", "% completado |"))

    def flush(self):
        sys.stderr.flush()


def temporary_beside(path):
    """A new file in the folder of path, with the mode a new file gets."""
    folder = os.path.dirname(os.path.abspath(path))
    try:
        fd, temp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".", suffix=".tmp")
    except OSError as e:
        raise Failure(f"no se puede escribir en la carpeta de «{path}»: {e.strerror}") from None
    umask = os.umask(0)
    os.umask(umask)
    os.fchmod(fd, 0o666 & ~umask)
    return fd, temp


def start_client(opts):
    import distributed

    # Dask's own log lines are English and only repeat what fails here; a
    # connection that ends as the client closes leaves asyncio's "Future
    # exception was never retrieved" behind, which says nothing of the run.
    logging.getLogger("distributed").setLevel(logging.ERROR)
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    if opts["scheduler"] is not None:
        try:
            client = distributed.Client(opts["scheduler"], timeout=CONNECT_SECONDS)
        except (OSError, TimeoutError, ValueError, TypeError):
            raise Failure(f"no se puede conectar con el planificador de Dask «{opts['scheduler']}»") from None
        cluster = None
        try:
            client.wait_for_workers(1, timeout=WORKER_WAIT_SECONDS)
        except (TimeoutError, OSError):
            client.close()
            raise Failure(f"el clúster de «{opts['scheduler']}» no tiene trabajadores "
                          f"(esperados {WORKER_WAIT_SECONDS} s)") from None
    else:
        workers = opts["workers"] or min(DEFAULT_WORKERS, os.cpu_count() or 1)
        # The scheduler serves HTTP even without a dashboard: on a free port, not
        # on 8787, which another cluster may hold (and Dask warns in English).
        cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                           host="127.0.0.1", dashboard_address=":0",
                                           silence_logs=logging.ERROR)
        client = distributed.Client(cluster)
    return client, cluster


def run(opts):
    import distributed

    path = os.path.abspath(opts["input"])
    try:
        info = os.stat(path)
        if not stat.S_ISREG(info.st_mode):
            raise Failure(f"«{opts['input']}» no es un archivo: los trabajadores leen sus trozos por su ruta")
        with open(path, "rb"):
            pass
    except OSError as e:
        raise Failure(f"no se puede abrir «{opts['input']}»: {e.strerror}") from None
    size = info.st_size
    cli = find_cli(opts["cli"])
    bytes_mode = opts["bytes"]
    name = opts["input"]

    temps = []
    client = cluster = None
    try:
        out_fd, out_temp = temporary_beside(opts["output"])
        os.close(out_fd)
        temps.append(out_temp)
        code_fd, code_temp = temporary_beside(opts["code_out"])
        temps.append(code_temp)
        os.close(code_fd)

        client, cluster = start_client(opts)
        pieces = opts["pieces"] or max(1, sum(client.nthreads().values()))
        points = split_points(path, size, pieces, not bytes_mode)
        # Empty pieces add nothing to a tally and nothing to the output.
        ranges = [(i, points[i], points[i + 1]) for i in range(pieces) if points[i + 1] > points[i]]

        def piece(i, start):
            return f"el trozo {i + 1} de {pieces} (desde el byte {start} de «{name}»)"

        tallies = [client.submit(tally_piece, cli, path, start, end, bytes_mode, piece(i, start), pure=False)
                   for i, start, end in ranges]
        code = client.submit(build_code, cli, opts["order"], opts["min_variance"], bytes_mode, tallies, pure=False)
        places = client.submit(place_pieces, tallies, code, bytes_mode, pure=False)
        encoded = [client.submit(encode_piece, cli, path, start, end, bytes_mode, code, out_temp, places, k,
                                 piece(i, start), pure=False)
                   for k, (i, start, end) in enumerate(ranges)]
        every = [*tallies, code, places, *encoded]
        if sys.stderr.isatty():
            with contextlib.redirect_stdout(SpanishBar()):
                distributed.progress(every)
        distributed.wait(every)
        # The first fault in the order of the steps and of the pieces.
        for future in every:
            if future.status == "error":
                error = future.exception()
                raise Failure(str(error) if isinstance(error, RuntimeError) else
                              f"una tarea ha fallado en un trabajador: {type(error).__name__}: {error}")
            if future.status != "finished":
                raise Failure(f"una tarea no ha terminado en el clúster (estado «{future.status}»)")
        try:
            with open(code_temp, "w", encoding="utf-8") as f:
                f.write(code.result())
            os.replace(code_temp, opts["code_out"])
            temps.remove(code_temp)
            os.replace(out_temp, opts["output"])
            temps.remove(out_temp)
        except OSError as e:
            raise Failure(f"no se puede escribir «{e.filename or opts['output']}»: {e.strerror}") from None
    finally:
        for temp in temps:
            with contextlib.suppress(OSError):
                os.unlink(temp)
        # What fails as they close has no bearing on the outputs, written
        # or removed by now.
        logging.getLogger("distributed").setLevel(logging.CRITICAL)
        for part in (client, cluster):
            if part is not None:
                with contextlib.suppress(Exception):
                    part.close()


def main(argv):
    try:
        opts = parse_options(argv)
    except UsageError as e:
        sys.stderr.write(f"{PROG}: {e}\n{HINT}\n")
        return 2
    if opts is None:
        sys.stdout.write(HELP)
        return 0
    try:
        import distributed  # noqa: F401
    except ImportError:
        sys.stderr.write(f"{PROG}: falta Dask: instale python3-distributed (apt-get install python3-distributed)\n")
        return 1
    try:
        run(opts)
    except Failure as e:
        sys.stderr.write(f"{PROG}: {e}\n")
        return 1
    except KeyboardInterrupt:
        sys.stderr.write(f"{PROG}: interrumpido; no se ha escrito nada\n")
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

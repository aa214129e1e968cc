#!/usr/bin/env python3
"""Runs `calvisto lfg` and `calvisto gpsg` side by side with their floor (calvisto_piso: map the
grammar, split it into tokens and rules, write files of the same sizes) and prints the times,
the peak memory and the ratios.

    bench/compara_piso.py [--build DIR] [--calvisto PATH] [--vezes N] [--oito] [--curtas]
                          [--memoria] [--frases]

Every run is a whole process, timed from its start to its exit (wall time, and CPU time, user
and system, which a loaded machine disturbs less); each figure is the median of N runs (default 5), the runs of the four programs taking turns so that a change in the machine's
load touches them alike. The benchmark grammar (grande.pl: 10,000 phrase and 100,000 lexical
rules) is always measured.

--oito      also the 8x grammar (oito.pl: 80,000 phrase and 800,000 lexical rules), and how lfg
            on it compares with eight times lfg on the benchmark grammar
--curtas    also grande.pl and oito.pl with rules for short heads that begin many of their names
            (curtas.pl, curtas8.pl), and how lfg on the larger compares with eight times lfg
            on the smaller
--frases    also the peak memory of lfg while it reads 50 MB of phrase rules (frases.pl: "s --> a."
            again and again, the last one cut short so the command stops once all is read, as
            the LFG of so many alternatives of one head would be quadratic in their number)
--memoria   also the peak memory of lfg on a grammar of about 200 MB (memoria.pl), against its
            size; one run

The extra grammars are generated into the build folder's bench/gramaticas the first time they
are asked for.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def roda(argumentos, pasta, esperado=0, limite=None):
    """Runs one process in pasta with stdin from /dev/null; returns (seconds, peak KiB, CPU
    seconds). A run expected to fail (esperado, its exit status) says nothing on stderr; limite
    caps the size of each file it writes."""
    def limita():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limite, limite))

    with open(os.devnull, "rb") as nada, open(os.devnull, "wb") as saida:
        inicio = time.perf_counter()
        processo = subprocess.Popen(argumentos, cwd=pasta, stdin=nada, stdout=saida,
                                    stderr=saida if esperado != 0 else None,
                                    preexec_fn=limita if limite is not None else None)
        _, status, uso = os.wait4(processo.pid, 0)
        segundos = time.perf_counter() - inicio
    processo.returncode = os.waitstatus_to_exitcode(status)
    if processo.returncode != esperado:
        sys.exit("%s exited with %d" % (" ".join(argumentos), processo.returncode))
    return segundos, uso.ru_maxrss, uso.ru_utime + uso.ru_stime


def tamanhos(pasta, nomes):
    return ["%s=%d" % (n, os.path.getsize(os.path.join(pasta, n))) for n in nomes]


def mede(calvisto, piso, gramatica, vezes):
    """Medians of time and peak memory of both reductions and their floors on one grammar."""
    comandos = {}
    with tempfile.TemporaryDirectory(prefix="calvisto_piso.") as pasta:
        for reducao, arquivo in (("lfg", "LFG"), ("gpsg", "GPSG")):
            # One run first, for the sizes the floor must write.
            argumentos = [calvisto, reducao, gramatica, "--answers", os.devnull]
            roda(argumentos, pasta)
            comandos[reducao] = argumentos
            comandos["piso " + reducao] = [piso, gramatica, "."] + tamanhos(
                pasta, ["Estruturas", arquivo])
        tempos = {nome: [] for nome in comandos}
        picos = {nome: [] for nome in comandos}
        cpus = {nome: [] for nome in comandos}
        for _ in range(vezes):
            for nome, argumentos in comandos.items():
                segundos, pico, cpu = roda(argumentos, pasta)
                tempos[nome].append(segundos)
                picos[nome].append(pico)
                cpus[nome].append(cpu)
    return ({n: statistics.median(t) for n, t in tempos.items()},
            {n: max(p) for n, p in picos.items()},
            {n: statistics.median(c) for n, c in cpus.items()})


def relata(titulo, tempos, picos, cpus):
    print(titulo)
    for reducao in ("lfg", "gpsg"):
        piso = "piso " + reducao
        print("  %-5s %8.1f ms (CPU %6.1f) %6.1f MiB   floor %7.1f ms (CPU %6.1f) %6.1f MiB"
              "   ratio %5.2f (CPU %5.2f)" % (
                  reducao, 1000 * tempos[reducao], 1000 * cpus[reducao], picos[reducao] / 1024,
                  1000 * tempos[piso], 1000 * cpus[piso], picos[piso] / 1024,
                  tempos[reducao] / tempos[piso], cpus[reducao] / cpus[piso]))


def gramaticaExtra(build, nome):
    pasta = os.path.join(build, "bench", "gramaticas")
    caminho = os.path.join(pasta, nome)
    if not os.path.exists(caminho):
        print("generating %s ..." % nome, flush=True)
        subprocess.run([sys.executable, os.path.join(RAIZ, "bench", "gera_gramaticas.py"), pasta,
                        nome], check=True)
    return caminho


def main():
    opcoes = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    opcoes.add_argument("--build", default=os.path.join(RAIZ, "build"))
    opcoes.add_argument("--calvisto")
    opcoes.add_argument("--vezes", type=int, default=5)
    opcoes.add_argument("--oito", action="store_true")
    opcoes.add_argument("--curtas", action="store_true")
    opcoes.add_argument("--memoria", action="store_true")
    opcoes.add_argument("--frases", action="store_true")
    a = opcoes.parse_args()
    build = os.path.abspath(a.build)
    subprocess.run(["cmake", "--build", build, "-j6", "--target", "calvisto", "calvisto_piso",
                    "calvisto_gramaticas_bench"], check=True, stdout=subprocess.DEVNULL)
    calvisto = os.path.abspath(a.calvisto or os.path.join(build, "app", "calvisto"))
    piso = os.path.join(build, "bench", "calvisto_piso")

    grande = os.path.join(build, "bench", "gramaticas", "grande.pl")
    tempos, picos, cpus = mede(calvisto, piso, grande, a.vezes)
    relata("grande.pl (10,000 phrase, 100,000 lexical rules), median of %d:" % a.vezes, tempos,
           picos, cpus)

    if a.oito:
        oito = gramaticaExtra(build, "oito.pl")
        tempos8, picos8, cpus8 = mede(calvisto, piso, oito, a.vezes)
        relata("oito.pl (80,000 phrase, 800,000 lexical rules), median of %d:" % a.vezes,
               tempos8, picos8, cpus8)
        print("  lfg on oito.pl / (8 x lfg on grande.pl): %.2f (CPU %.2f)" % (
            tempos8["lfg"] / (8 * tempos["lfg"]), cpus8["lfg"] / (8 * cpus["lfg"])))

    if a.curtas:
        curtas = gramaticaExtra(build, "curtas.pl")
        temposC, picosC, cpusC = mede(calvisto, piso, curtas, a.vezes)
        relata("curtas.pl (grande.pl and 40 rules of short heads), median of %d:" % a.vezes,
               temposC, picosC, cpusC)
        curtas8 = gramaticaExtra(build, "curtas8.pl")
        temposC8, picosC8, cpusC8 = mede(calvisto, piso, curtas8, a.vezes)
        relata("curtas8.pl (oito.pl and 40 rules of short heads), median of %d:" % a.vezes,
               temposC8, picosC8, cpusC8)
        print("  lfg on curtas8.pl / (8 x lfg on curtas.pl): %.2f (CPU %.2f)" % (
            temposC8["lfg"] / (8 * temposC["lfg"]), cpusC8["lfg"] / (8 * cpusC["lfg"])))

    if a.memoria:
        memoria = gramaticaExtra(build, "memoria.pl")
        tamanho = os.path.getsize(memoria)
        with tempfile.TemporaryDirectory(prefix="calvisto_piso.") as pasta:
            segundos, pico, _ = roda([calvisto, "lfg", memoria, "--answers", os.devnull], pasta)
        print("memoria.pl (%.1f MB): lfg %.1f s, peak %.0f MB, %.2f x the grammar's size" % (
            tamanho / 1e6, segundos, pico * 1024 / 1e6, pico * 1024 / tamanho))

    if a.frases:
        frases = os.path.join(build, "bench", "gramaticas", "frases.pl")
        if not os.path.exists(frases):
            with open(frases, "wb") as f:
                f.write(b"s --> a.\n" * 5555555 + b"s --> a")
        tamanho = os.path.getsize(frases)
        with tempfile.TemporaryDirectory(prefix="calvisto_piso.") as pasta:
            # Should the reading ever not stop, the output is capped rather than fill the disk.
            segundos, pico, _ = roda([calvisto, "lfg", frases, "--answers", os.devnull], pasta,
                                     esperado=1, limite=1 << 30)
        print("frases.pl (%.1f MB): lfg %.1f s, peak %.0f MB, %.2f x the grammar's size" % (
            tamanho / 1e6, segundos, pico * 1024 / 1e6, pico * 1024 / tamanho))


if __name__ == "__main__":
    main()

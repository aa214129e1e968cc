#!/usr/bin/env python3
"""Writes the grammars the benchmarks read, into the folder given as the only argument.

exemplo.pl    the six-rule example grammar (s, sn, sv over det, n, v)
tabelas.pl    200 phrase rules, 200 categories, 200 lexical rules, 200 schemas
grande.pl     10,000 phrase rules and 100,000 lexical rules
escala.pl     400 phrase rules, 400 categories, 5,000 lexical rules, one rule of 300
              daughters, 533 schemas, H-nodes and precedences

Written only when named on the command line (gera_gramaticas.py FOLDER NAME...), as they take
a while and are read only by the scripts that compare the reductions with their floor:

oito.pl       eight times grande.pl: 80,000 phrase rules and 800,000 lexical rules
curtas.pl     grande.pl and rules for short heads that begin many of its names (s, sn, sv, ...),
              as real grammars name their categories
curtas8.pl    oito.pl with the same short heads
memoria.pl    about 200 MB: 10,000 phrase rules and 7,850,000 lexical rules

Every grammar is read without a single fault: each category keeps one number of arguments,
phrase heads and daughters carry variables, lexical heads constants. The rules are written in
a shuffled order, so the arrangement's sorts have real work to do. The output is the same on
every run (fixed seeds).
"""

import os
import random
import sys

EXEMPLO = """s --> sn(N), sv(N).
sn(N) --> det(N), n(N).
sv(N) --> v(N).
det(sing) --> [o].
n(sing) --> [menino].
v(sing) --> [corre].
"""

PREFIXOS_FRASE = ["s", "sn", "sv", "sp", "sa", "sadv", "comp", "frase", "oracao", "x"]
PREFIXOS_LEXICO = ["det", "n", "v", "a", "p", "pro", "adv", "conj", "pc", "aux"]
VARIAVEIS = ["N", "G", "P", "T"]
CONSTANTES = [["sing", "plur"], ["masc", "fem"], ["prim", "terc"], ["pres", "pass"]]


class Categoria:
    def __init__(self, nome, aridade, lexical):
        self.nome = nome
        self.aridade = aridade
        self.lexical = lexical

    def comVariaveis(self, sorteio):
        if self.aridade == 0:
            return self.nome
        # Variables only: a variable wins every merge, so no merge can fail.
        nomes = [VARIAVEIS[i] for i in range(self.aridade)]
        if sorteio.random() < 0.2:
            nomes = [n + "2" for n in nomes]
        return "%s(%s)" % (self.nome, ",".join(nomes))

    def comConstantes(self, sorteio):
        if self.aridade == 0:
            return self.nome
        return "%s(%s)" % (
            self.nome,
            ",".join(sorteio.choice(CONSTANTES[i]) for i in range(self.aridade)),
        )


def categorias(prefixos, quantas, lexical, sorteio, usados):
    saida = []
    for i in range(quantas):
        while True:
            nome = "%s%d" % (sorteio.choice(prefixos), sorteio.randrange(10 * quantas + 10))
            if nome not in usados:
                break
        usados.add(nome)
        saida.append(Categoria(nome, sorteio.randrange(3), lexical))
    return saida


def palavra(i):
    letras = "abcdefghijklmnopqrstuvwxyz"
    texto = ""
    i += 1
    while i:
        i, resto = divmod(i - 1, 26)
        texto = letras[resto] + texto
    return texto


def regraFrase(cabeca, filhas, sorteio):
    return "%s --> %s." % (
        cabeca.comVariaveis(sorteio),
        ", ".join(f.comVariaveis(sorteio) for f in filhas),
    )


def regraLexical(cabeca, word, sorteio):
    return "%s --> [%s]." % (cabeca.comConstantes(sorteio), word)


def gramatica(
    semente,
    nfrase,
    nlexico,
    regrasPorCategoria,
    palavrasPorCategoria,
    filhas,
    grandes=(),
    curtas=(),
):
    """nfrase phrase categories heading regrasPorCategoria rules each; nlexico lexical
    categories with palavrasPorCategoria words each. filhas(sorteio, frase, lexico) gives the
    daughters of one rule. grandes: numbers of daughters of extra long rules, which replace
    ordinary ones so the counts stay. curtas: names of extra phrase categories heading
    regrasPorCategoria rules each."""
    sorteio = random.Random(semente)
    usados = set()
    frase = categorias(PREFIXOS_FRASE, nfrase, False, sorteio, usados)
    lexico = categorias(PREFIXOS_LEXICO, nlexico, True, sorteio, usados)
    linhas = []
    for c in frase:
        for _ in range(regrasPorCategoria):
            linhas.append(regraFrase(c, filhas(sorteio, frase, lexico), sorteio))
    for k, n in enumerate(grandes):
        longas = [
            frase[(k + i) % len(frase)] if i % 2 == 0 else lexico[(k + i) % len(lexico)]
            for i in range(n)
        ]
        linhas[k] = regraFrase(frase[k], longas, sorteio)
    for nome in curtas:
        c = Categoria(nome, 1, False)
        for _ in range(regrasPorCategoria):
            linhas.append(regraFrase(c, filhas(sorteio, frase, lexico), sorteio))
    w = 0
    for c in lexico:
        for _ in range(palavrasPorCategoria):
            linhas.append(regraLexical(c, palavra(w), sorteio))
            w += 1
    sorteio.shuffle(linhas)
    return "\n".join(linhas) + "\n"


def filhasTabelas(sorteio, frase, lexico):
    # One phrase daughter in every rule: 200 rules give exactly 200 schemas.
    resto = [sorteio.choice(lexico) for _ in range(sorteio.randrange(1, 3))]
    posicao = sorteio.randrange(len(resto) + 1)
    return resto[:posicao] + [sorteio.choice(frase)] + resto[posicao:]


def filhasLivres(sorteio, frase, lexico):
    n = sorteio.randrange(1, 5)
    return [
        sorteio.choice(frase) if sorteio.random() < 0.4 else sorteio.choice(lexico)
        for _ in range(n)
    ]


# Each begins the names made from it and from the longer prefixes it begins.
CURTAS = ["s", "sn", "sv", "sp", "sa", "comp", "frase", "x"]

GRAMATICAS = {
    "exemplo.pl": lambda: EXEMPLO,
    "tabelas.pl": lambda: gramatica(200, 100, 100, 2, 2, filhasTabelas),
    "grande.pl": lambda: gramatica(10000, 2000, 1000, 5, 100, filhasLivres),
    "escala.pl": lambda: gramatica(400, 200, 200, 2, 25, filhasLivres, grandes=(300,)),
    "oito.pl": lambda: gramatica(80000, 16000, 8000, 5, 100, filhasLivres),
    "curtas.pl": lambda: gramatica(10000, 2000, 1000, 5, 100, filhasLivres, curtas=CURTAS),
    "curtas8.pl": lambda: gramatica(80000, 16000, 8000, 5, 100, filhasLivres, curtas=CURTAS),
    "memoria.pl": lambda: gramatica(200000, 2000, 1000, 5, 7850, filhasLivres),
}
SEMPRE = ["exemplo.pl", "tabelas.pl", "grande.pl", "escala.pl"]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gera_gramaticas.py FOLDER [NAME...]")
    pasta = sys.argv[1]
    nomes = sys.argv[2:] or SEMPRE
    for nome in nomes:
        if nome not in GRAMATICAS:
            sys.exit("gera_gramaticas.py: no grammar named %s (%s)" % (nome, ", ".join(GRAMATICAS)))
    os.makedirs(pasta, exist_ok=True)
    for nome in nomes:
        texto = GRAMATICAS[nome]()
        caminho = os.path.join(pasta, nome)
        # Only rewritten when it changed, so a rebuild does not touch it.
        try:
            with open(caminho, encoding="ascii", newline="\n") as f:
                if f.read() == texto:
                    continue
        except FileNotFoundError:
            pass
        with open(caminho, "w", encoding="ascii", newline="\n") as f:
            f.write(texto)


if __name__ == "__main__":
    main()

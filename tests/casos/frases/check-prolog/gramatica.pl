% Uma gramática com o que só o Prolog lê: árvores nos argumentos, metas em {} e cláusulas.
:- initialization(main).
:- set_prolog_flag(double_quotes, codes).

s(s(SN, SV)) --> sn(SN, N), sv(SV, N).
sn(sn(D, Nome), N) --> det(D, N), [Nome], {lex(Nome, n, N)}.
sv(sv(V), N) --> [V], {verbo(V, N, Tempo)}.
sv(sv(V, SN), N) --> ( [V], {transitivo(V)} -> sn(SN, _) ; [] ), {concorda(N)}.
det(det(o), sing) --> [o], !.
det(det(os), pl) --> "os".

verbo(corre, sing, presente).
transitivo(V) :- verbo(V, _, _), objeto(V).
concorda(_N, _N).

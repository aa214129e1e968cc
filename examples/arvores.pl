% A small English grammar that builds each sentence's parse tree in its first argument, with
% number agreement in the second. The lexicon is a table of facts the {} goals look up.

s(s(SN, SV)) --> sn(SN, N), sv(SV, N).

sn(sn(D, Nome), N) --> det(D, N), n(Nome, N).
sn(sn(Nome), sing) --> [Nome], {nome_proprio(Nome)}.

sv(sv(V), N) --> v(V, N, intrans).
sv(sv(V, SN), N) --> v(V, N, trans), sn(SN, _).
sv(sv(is, A), sing) --> [is], adj(A).

det(det(W), N) --> [W], {lexico(W, det, N)}.
n(n(W), N) --> [W], {lexico(W, n, N)}.
v(v(W), N, T) --> [W], {verbo(W, N, T)}.
adj(adj(W)) --> [W], {member(W, [big, small, happy])}.

lexico(the, det, _).
lexico(a, det, sing).
lexico(dog, n, sing).
lexico(dogs, n, plur).
lexico(cat, n, sing).

nome_proprio(john).
nome_proprio(mary).

verbo(sees, sing, trans).
verbo(see, plur, trans).
verbo(runs, sing, intrans).
verbo(run, plur, intrans).

% Nonterminals written as clauses, beside the rules they call and that call them.
s(s(NP, VP)) --> np(NP), vp(VP).
np(np(D, N), S0, S) :- det(D, S0, S1), n(N, S1, S).
np(np(he), [he|S], S).
det(d(o)) --> [o].
n(n(gato)) --> [gato].
n(n(gato_preto)) --> [gato, preto].
vp(vp(V, X)) --> v(V), resto(X).
v(v(corre)) --> [corre].
resto([]) --> [].
resto([W|L]) --> [W], resto(L).
cauda(X, S0, S) :- append(X, S, S0).
t(L) --> [a], cauda(L), [z].

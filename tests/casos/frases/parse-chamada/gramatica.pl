% call//N on a nonterminal the parse binds: a name or a compound whose arguments come first,
% and what Prolog raises when the goal is unbound, not callable, or names no nonterminal.
s(L) --> [lista], lista(nome, L).
s(X) --> [par], r(par(k), X).
s(_) --> [solta], r(_, _).
s(_) --> [numero], r(3, _).
s(_) --> [nada], r(foo, _).
lista(P, [X|Xs]) --> call(P, X), resto(P, Xs).
resto(P, [X|Xs]) --> [e], call(P, X), resto(P, Xs).
resto(_, []) --> [].
nome(n(W)) --> [W], {member(W, [joao, maria])}.
r(G, X) --> call(G, X).
par(K, K-W) --> [W].

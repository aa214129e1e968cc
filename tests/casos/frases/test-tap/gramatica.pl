% Concordância de gênero e número; o sintagma preposicional ora modifica o
% nome, ora o verbo.
f --> sn(G, N), sv(N).
sn(G, N) --> det(G, N), n(G, N).
sn(G, N) --> sn(G, N), sp.
sv(N) --> v(N), sn(_, _).
sv(N) --> sv(N), sp.
sp --> p, sn(_, _).
det(m, sing) --> [o].
det(f, sing) --> [a].
det(m, pl) --> [os].
n(m, sing) --> [menino].
n(f, sing) --> [menina].
n(m, pl) --> [meninos].
n(f, pl) --> [meninas].
n(m, sing) --> [binóculo].
v(sing) --> [viu].
v(pl) --> [viram].
p --> [com].

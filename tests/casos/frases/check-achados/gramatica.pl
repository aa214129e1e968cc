s --> sn(N), sv(N).
sn(N) --> det(N), n(N).
sn(N) --> sn(N), sp.
sp --> p, sn(_).
sv(N) --> v(N, X).
det(sing) --> [o].
n(sing) --> [menino].
p --> [com].
s --> s, s.
v(sing) --> [corre].
sn(N) --> det(N), n(N).

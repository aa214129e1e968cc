s --> sn, sv.
sn --> det, n.
sv --> [corre].
det --> [o].
det --> [a].
n --> [menino].
n --> [menina].

% Pushback: "do" is "de" and "o", the "o" read by the det that follows.
s --> sn, sv.
sn --> det, n.
sn --> n.
sv --> v, sp.
sv --> v, sn.
sp --> p, sn.
det --> [o].
p --> [de].
p, [o] --> [do].
n --> [gato].
n --> [pedro].
v --> [gosta].

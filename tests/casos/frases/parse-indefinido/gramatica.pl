% A nonterminal with neither rules nor clauses: no word derives it, and the motivo: line says
% where it was expected (check names it too).
s --> np, vp.
np --> [o], [gato].

% A nonterminal with neither rules nor clauses: where Prolog's search calls it, the sentence
% has Prolog's existence error, named on the rule that calls it; where the search never gets
% there, the motivo: line says why (check names the nonterminal too).
s --> np, vp.
np --> [o], [gato].

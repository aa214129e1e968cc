% A nonterminal with no rule is called as a predicate: Prolog raises where its search calls it.
s --> np, vp.
np --> [o], [gato].

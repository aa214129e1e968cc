% A nonterminal defined nowhere: "o gato mia" is generated before Prolog's search calls v,
% which then raises; parse gives the sentence that error, so generate leaves it out and says
% the error once.
s --> np, vp.
np --> [o, gato].
vp --> [mia].
vp --> v, np.

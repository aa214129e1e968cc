% A goal's error is the sentence's own; the run goes on with the next.
s(X) --> [W], {atom_length(W, N), X is N + Y}.
s(X) --> [x], [X].

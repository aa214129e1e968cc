s --> a, b.
a --> c.
b --> c.
c --> [x].


t --> b, a.

/*
 * Turns Prolog source text into a loaded Programa: clauses, grammar rules, syntax errors and an
 * index on the first argument. carregaPrograma runs leTexto on the built-in library and then on
 * the caller's text, and indexa afterwards, when the clause lists are complete. leTexto takes one
 * term at a time from a Leitor and sorts it into directive, grammar rule or clause; clauses are
 * filed by registra, where a predicate holds positions in the shared clause vector. Terms live in
 * the one arena, p.monte, and clauses refer to cells there. chamaIndefinido is a separate query
 * over a program already loaded.
 */
#include "prolog/programa.h"

#include <algorithm>

#include "prolog/dcg.h"
#include "prolog/escrita.h"

namespace prolog {

namespace {

// The library predicates written in Prolog, as SWI-Prolog's library(lists) defines them where
// the order of solutions or the choice points left could show. A file's own definition of one
// takes its place, as a local definition hides an autoloaded one.
const char* const biblioteca = R"(
member(X, [H|T]) :- '$member'(T, X, H).
'$member'(_, X, X).
'$member'([H|T], X, _) :- '$member'(T, X, H).
memberchk(X, L) :- member(X, L), !.
append([], L, L).
append([H|T], L, [H|R]) :- append(T, L, R).
'$append'([], L, L).
'$append'([H|T], L, [H|R]) :- '$append'(T, L, R).
select(X, [H|T], R) :- '$select'(T, X, H, R).
selectchk(X, L, R) :- select(X, L, R0), !, R = R0.
select(X, Xs, Y, Ys) :- '$select4'(Xs, X, Y, Ys).
'$select4'([X|L], X, Y, [Y|L]).
'$select4'([X0|Xs], X, Y, [X0|Ys]) :- '$select4'(Xs, X, Y, Ys).
selectchk(X, Xs, Y, Ys) :- select(X, Xs, Y, Ys), !.
subsumes_term(G, E) :-
    \+ \+ ( term_variables(E, V1), unify_with_occurs_check(G, E),
             term_variables(V1, V2), V1 == V2 ).
unify_with_occurs_check(X, Y) :- X = Y, acyclic_term(X).
'$select'(T, X, X, T).
'$select'([H2|T], X, H, [H|R]) :- '$select'(T, X, H2, R).
nth0(I, L, E) :- integer(I), !, '$nth_cabe'(I), I >= 0, '$nth'(I, L, E).
nth0(I, L, E) :- var(I), !, '$nth_gen'(L, E, 0, I).
nth0(I, _, _) :- throw(error(type_error(integer, I), context(nth0/3, _))).
nth1(I, L, E) :- integer(I), !, I0 is I - 1, '$nth_cabe'(I0), I0 >= 0, '$nth'(I0, L, E).
nth1(I, L, E) :- var(I), !, '$nth_gen'(L, E, 1, I).
nth1(I, _, _) :- throw(error(type_error(integer, I), context(nth1/3, _))).
'$nth_cabe'(I) :- I >= -9223372036854775808, I =< 9223372036854775807, !.
'$nth_cabe'(_) :- throw(error(representation_error(int64_t), context(system:'$seek_list'/4, _))).
nth0(V, L, E, R) :- var(V), !, '$nth_gen'(0, V, L, E, R).
nth0(V, L, E, R) :- '$nth_indice'(nonneg, 0, V), '$nth_tira'(V, L, E, R).
nth1(V, L, E, R) :- var(V), !, '$nth_gen'(1, V, L, E, R).
nth1(V, L, E, R) :- '$nth_indice'(positive_integer, 1, V), V0 is V - 1, '$nth_tira'(V0, L, E, R).
'$nth_indice'(_, Min, V) :- integer(V), V >= Min, !.
'$nth_indice'(Tipo, _, V) :- throw(error(type_error(Tipo, V), _)).
'$nth_gen'(I, I, [H|R], H, R).
'$nth_gen'(I, IN, [H|L], E, [H|R]) :- I1 is I + 1, '$nth_gen'(I1, IN, L, E, R).
'$nth_tira'(0, [H|R], H, R) :- !.
'$nth_tira'(N, [H|R0], E, [H|R]) :- M is N - 1, '$nth_tira'(M, R0, E, R).
predsort(P, L, R) :-
    ( is_list(L) -> length(L, N), '$predsort'(P, N, L, _, R1), R = R1
    ; throw(error(existence_error(type, L), _)) ).
'$predsort'(P, 2, [X1, X2|L], L, R) :- !, call(P, D, X1, X2), '$predsort2'(D, X1, X2, R).
'$predsort'(_, 1, [X|L], L, [X]) :- !.
'$predsort'(_, 0, L, L, []) :- !.
'$predsort'(P, N, L1, L3, R) :- N1 is N // 2, N2 is N - N1,
    '$predsort'(P, N1, L1, L2, R1), '$predsort'(P, N2, L2, L3, R2), '$predmerge'(P, R1, R2, R).
'$predsort2'(<, X1, X2, [X1, X2]).
'$predsort2'(=, X1, _, [X1]).
'$predsort2'(>, X1, X2, [X2, X1]).
'$predmerge'(_, [], R, R) :- !.
'$predmerge'(_, R, [], R) :- !.
'$predmerge'(P, [H1|T1], [H2|T2], R) :- call(P, D, H1, H2), !, '$predmerge'(D, P, H1, H2, T1, T2, R).
'$predmerge'(>, P, H1, H2, T1, T2, [H2|R]) :- '$predmerge'(P, [H1|T1], T2, R).
'$predmerge'(=, P, H1, _, T1, T2, [H1|R]) :- '$predmerge'(P, T1, T2, R).
'$predmerge'(<, P, H1, H2, T1, T2, [H1|R]) :- '$predmerge'(P, T1, [H2|T2], R).
'$nth'(0, [E|_], E) :- !.
'$nth'(I, [_|T], E) :- I1 is I - 1, '$nth'(I1, T, E).
'$nth_gen'([E|_], E, B, B).
'$nth_gen'([_|T], E, B0, B) :- B1 is B0 + 1, '$nth_gen'(T, E, B1, B).
last([X|Xs], L) :- '$last'(Xs, X, L).
'$last'([], L, L).
'$last'([X|Xs], _, L) :- '$last'(Xs, X, L).
reverse(L, R) :- '$reverse'(L, [], R).
'$reverse'([], R, R).
'$reverse'([H|T], A, R) :- '$reverse'(T, [H|A], R).
sum_list(L, S) :- '$sum_list'(L, 0, S).
'$sum_list'([], S, S).
'$sum_list'([X|Xs], S0, S) :- S1 is S0 + X, '$sum_list'(Xs, S1, S).
sumlist(L, S) :- sum_list(L, S).
length(_, N) :- integer(N), N < 0, !,
    throw(error(domain_error(not_less_than_zero, N), context(length/2, _))).
length(L, N) :- '$skip_list'(L, N0, T), '$length'(T, N0, N).
'$length'(T, N0, N) :- T == [], !, N = N0.
'$length'(T, N0, N) :- var(T), integer(N), !, N >= 0, K is N - N0, K >= 0, '$make_list'(K, T).
'$length'(T, N0, N) :- var(T), var(N), !, '$length_gen'(T, N0, N).
'$length'(T, _, N) :- var(T), !, throw(error(type_error(integer, N), context(length/2, _))).
'$length'(_, _, N) :- integer(N), !, fail.
'$length'(_, _, N) :- var(N), !, fail.
'$length'(_, _, N) :- throw(error(type_error(integer, N), context(length/2, _))).
'$make_list'(0, []) :- !.
'$make_list'(K, [_|T]) :- K1 is K - 1, '$make_list'(K1, T).
'$length_gen'([], N, N).
'$length_gen'([_|T], N0, N) :- N1 is N0 + 1, '$length_gen'(T, N1, N).
between(L, H, X) :- integer(X), !, X >= L, ( H == inf -> true ; H == infinite -> true ; X =< H ).
between(L, H, X) :- ( H == inf -> true ; H == infinite -> true ; L =< H ), '$between'(L, H, X).
'$between'(L, _, L).
'$between'(L, H, X) :- ( H == inf -> true ; H == infinite -> true ; L < H ), L1 is L + 1,
    '$between'(L1, H, X).
once(G) :- call(G), !.
ignore(G) :- ( call(G) -> true ; true ).
forall(C, A) :- \+ ( call(C), \+ call(A) ).
'$alt'(X, [X|_]).
'$alt'(X, [_|T]) :- '$alt'(X, T).
nextto(X, Y, [X,Y|_]).
nextto(X, Y, [_|T]) :- nextto(X, Y, T).
delete([], _, []).
delete([E|T], D, R) :- ( E \= D -> R = [E|R1] ; R = R1 ), delete(T, D, R1).
subtract([], _, []).
subtract([E|T], D, R) :- ( memberchk(E, D) -> R = R1 ; R = [E|R1] ), subtract(T, D, R1).
intersection([], _, []).
intersection([E|T], L, R) :- ( memberchk(E, L) -> R = [E|R1] ; R = R1 ), intersection(T, L, R1).
union([], L, L).
union([E|T], L, R) :- ( memberchk(E, L) -> R = R1 ; R = [E|R1] ), union(T, L, R1).
subset([], _).
subset([E|T], L) :- memberchk(E, L), subset(T, L).
list_to_set(L, S) :- '$list_to_set'(L, [], S).
'$list_to_set'([], _, []).
'$list_to_set'([E|T], Vistos, S) :-
    ( '$memberchk_eq'(E, Vistos) -> S = S1 ; S = [E|S1] ), '$list_to_set'(T, [E|Vistos], S1).
'$memberchk_eq'(X, [Y|T]) :- ( X == Y -> true ; '$memberchk_eq'(X, T) ).
max_list([H|T], M) :- '$max_list'(T, H, M).
'$max_list'([], M, M).
'$max_list'([H|T], M0, M) :- M1 is max(M0, H), '$max_list'(T, M1, M).
min_list([H|T], M) :- '$min_list'(T, H, M).
'$min_list'([], M, M).
'$min_list'([H|T], M0, M) :- M1 is min(M0, H), '$min_list'(T, M1, M).
max_member(M, [H|T]) :- '$max_member'(T, H, M).
'$max_member'([], M, M).
'$max_member'([H|T], M0, M) :- ( H @> M0 -> '$max_member'(T, H, M) ; '$max_member'(T, M0, M) ).
min_member(M, [H|T]) :- '$min_member'(T, H, M).
'$min_member'([], M, M).
'$min_member'([H|T], M0, M) :- ( H @< M0 -> '$min_member'(T, H, M) ; '$min_member'(T, M0, M) ).
numlist(L, H, R) :- '$inteiro'(L), '$inteiro'(H), L =< H, '$numlist'(L, H, R).
'$inteiro'(X) :- integer(X), !.
'$inteiro'(X) :- var(X), !, throw(error(instantiation_error, _)).
'$inteiro'(X) :- throw(error(type_error(integer, X), _)).
'$numlist'(H, H, [H]) :- !.
'$numlist'(L, H, [L|T]) :- L1 is L + 1, '$numlist'(L1, H, T).
permutation(Xs, Ys) :-
    ( is_list(Xs) -> length(Xs, N), length(Ys, N) ; is_list(Ys) -> length(Ys, N), length(Xs, N)
    ; length(Xs, N), length(Ys, N) ),
    '$perm'(Xs, Ys).
'$perm'([], []).
'$perm'(L, [P|Ps]) :- select(P, L, R), '$perm'(R, Ps).
flatten(L, F) :- '$flatten'(L, [], F0), !, F = F0.
'$flatten'(V, T, [V|T]) :- var(V), !.
'$flatten'([], T, T) :- !.
'$flatten'([H|T], R, F) :- !, '$flatten'(H, F1, F), '$flatten'(T, R, F1).
'$flatten'(A, T, [A|T]).
pairs_keys_values([], [], []).
pairs_keys_values([K-V|T], [K|Ks], [V|Vs]) :- pairs_keys_values(T, Ks, Vs).
pairs_keys([], []).
pairs_keys([K-_|T], [K|Ks]) :- pairs_keys(T, Ks).
pairs_values([], []).
pairs_values([_-V|T], [V|Vs]) :- pairs_values(T, Vs).
maplist(_, []).
maplist(G, [A|As]) :- call(G, A), maplist(G, As).
maplist(_, [], []).
maplist(G, [A|As], [B|Bs]) :- call(G, A, B), maplist(G, As, Bs).
maplist(_, [], [], []).
maplist(G, [A|As], [B|Bs], [C|Cs]) :- call(G, A, B, C), maplist(G, As, Bs, Cs).
maplist(_, [], [], [], []).
maplist(G, [A|As], [B|Bs], [C|Cs], [D|Ds]) :- call(G, A, B, C, D), maplist(G, As, Bs, Cs, Ds).
include(_, [], []).
include(P, [X|Xs], R) :- ( call(P, X) -> R = [X|R1] ; R = R1 ), include(P, Xs, R1).
exclude(_, [], []).
exclude(P, [X|Xs], R) :- ( call(P, X) -> R = R1 ; R = [X|R1] ), exclude(P, Xs, R1).
partition(_, [], [], []).
partition(P, [X|Xs], I, E) :-
    ( call(P, X) -> I = [X|I1], E = E1 ; I = I1, E = [X|E1] ), partition(P, Xs, I1, E1).
foldl(G, L, V0, V) :- '$foldl'(L, G, V0, V).
'$foldl'([], _, V, V).
'$foldl'([X|Xs], G, V0, V) :- call(G, X, V0, V1), '$foldl'(Xs, G, V1, V).
foldl(G, L1, L2, V0, V) :- '$foldl'(L1, L2, G, V0, V).
'$foldl'([], [], _, V, V).
'$foldl'([X|Xs], [Y|Ys], G, V0, V) :- call(G, X, Y, V0, V1), '$foldl'(Xs, Ys, G, V1, V).
atomic_list_concat(L, A) :- atomic_list_concat(L, '', A).
atomic_list_concat(L, S, A) :- '$atomicos'(L), !, '$junta'(L, S, Cs), atom_codes(A, Cs).
atomic_list_concat(_, S, A) :- atomic(A), S == '', !,
    throw(error(domain_error(non_empty_atom, S), _)).
atomic_list_concat(L, S, A) :- atomic(A), atomic(S), !,
    '$codigos'(S, Cs), '$codigos'(A, As), '$parte'(As, Cs, Partes), '$atomos'(Partes, L).
atomic_list_concat(_, _, _) :- throw(error(instantiation_error, _)).
'$atomicos'(L) :- is_list(L), '$todos_atomicos'(L).
'$todos_atomicos'([]).
'$todos_atomicos'([X|Xs]) :- atomic(X), '$todos_atomicos'(Xs).
'$codigos'(X, Cs) :- number(X), !, number_codes(X, Cs).
'$codigos'(X, Cs) :- atom_codes(X, Cs).
'$junta'([], _, []).
'$junta'([X], _, Cs) :- !, '$codigos'(X, Cs).
'$junta'([X|Xs], S, Cs) :- '$codigos'(X, C1), '$codigos'(S, C2), '$junta'(Xs, S, C3),
    append(C2, C3, C4), append(C1, C4, Cs).
'$parte'(As, S, [P|Ps]) :- append(P, R, As), append(S, R2, R), !, '$parte'(R2, S, Ps).
'$parte'(As, _, [As]).
'$atomos'([], []).
'$atomos'([Cs|Css], [A|As]) :- atom_codes(A, Cs), '$atomos'(Css, As).
'$chama_guarda'(G, _, _) :- var(G), !, call(G).
'$chama_guarda'(G, _, _) :- \+ callable(G), !, throw(error(type_error(callable, G), _)).
'$chama_guarda'(G, N, Ks) :- functor(G, F, A0), A is A0 + N, memberchk(F/A, Ks), !.
'$chama_guarda'(G, N, _) :-
    G =.. L, N2 is N + 2, length(E, N2), append(L, E, L2), G2 =.. L2, call(G2).
bagof(T, G, L) :-
    '$livres'(G, T, G1, W),
    ( W == [] -> findall(T, G1, L), L \== []
    ; findall(W-T, G1, Ps), Ps \== [], '$chaves_chao'(Ps), keysort(Ps, Ss), '$grupos'(Ss, W, L) ).
% Solutions that leave a free variable unbound are grouped by which variable of the goal it was,
% which copies of the solutions no longer tell: such a call is refused, not answered otherwise.
'$chaves_chao'([]).
'$chaves_chao'([K-_|Ps]) :-
    ( ground(K) -> '$chaves_chao'(Ps)
    ; throw(error(representation_error(bagof_setof_com_variavel_livre_sem_valor), _)) ).
setof(T, G, L) :- bagof(T, G, L0), sort(L0, L).
'$livres'(G, T, G1, W) :-
    '$sem_chapeus'(G, G1, Ligadas),
    term_variables(G1, Vs), term_variables(T-Ligadas, Fora), '$fora'(Vs, Fora, W).
'$sem_chapeus'(G, G, []) :- var(G), !.
'$sem_chapeus'(V^G, G1, [V|L]) :- !, '$sem_chapeus'(G, G1, L).
'$sem_chapeus'(G, G, []).
'$fora'([], _, []).
'$fora'([V|Vs], Fora, W) :- ( '$memberchk_eq'(V, Fora) -> W = W1 ; W = [V|W1] ), '$fora'(Vs, Fora, W1).
'$grupos'(Ss, W, L) :- '$grupo'(Ss, K, L0, Resto), ( W = K, L = L0 ; Resto \== [], '$grupos'(Resto, W, L) ).
'$grupo'([K-T|Ps], K, [T|Ts], Resto) :- '$mesma'(Ps, K, Ts, Resto).
'$mesma'([K1-T|Ps], K, [T|Ts], Resto) :- K1 == K, !, '$mesma'(Ps, K, Ts, Resto).
'$mesma'(Resto, _, [], Resto).
writeln(X) :- write(X), nl.
writeln(S, X) :- write(S, X), nl(S).
is_set(L) :- is_list(L), length(L, N), sort(L, S), length(S, N).
proper_length(L, N) :- is_list(L), length(L, N).
with_output_to(S, G) :- '$destino_saida'(S), '$abre_saida'(M),
    ( catch(G, E, ('$fecha_saida'(M, _), throw(E))) -> '$fecha_saida'(M, T), '$entrega_saida'(S, T)
    ; '$fecha_saida'(M, _), fail ).
'$lista_propria'(L) :- '$skip_list'(L, _, T),
    ( T == [] -> true ; var(T) -> throw(error(instantiation_error, _))
    ; throw(error(type_error(list, L), _)) ).
% library(ordsets). Where SWI-Prolog's rules find no clause for an argument that is no list, the
% same call raises here too, an instantiation or a type error.
'$ord_lista'(L) :- var(L), !, throw(error(instantiation_error, _)).
'$ord_lista'([]) :- !.
'$ord_lista'([_|_]) :- !.
'$ord_lista'(L) :- throw(error(type_error(list, L), _)).
list_to_ord_set(L, S) :- sort(L, S).
ord_empty([]).
ord_union(A, B, S) :- '$ord_lista'(A), '$ord_uniao'(A, B, S).
'$ord_uniao'([], B, B).
'$ord_uniao'([H|T], B, S) :- '$ord_uniao'(B, H, T, S).
'$ord_uniao'(B, H1, T1, S) :- '$ord_lista'(B), '$ord_uniao_'(B, H1, T1, S).
'$ord_uniao_'([], H1, T1, [H1|T1]).
'$ord_uniao_'([H2|T2], H1, T1, S) :- compare(O, H1, H2), '$ord_uniao'(O, H1, T1, H2, T2, S).
'$ord_uniao'(<, H1, T1, H2, T2, [H1|S]) :- '$ord_uniao'(T1, H2, T2, S).
'$ord_uniao'(=, H1, T1, _, T2, [H1|S]) :- ord_union(T1, T2, S).
'$ord_uniao'(>, H1, T1, H2, T2, [H2|S]) :- '$ord_uniao'(T2, H1, T1, S).
ord_union(Ls, S) :- '$lista_propria'(Ls), '$ord_unioes'(Ls, S).
'$ord_unioes'([], []).
'$ord_unioes'([L|Ls], S) :- '$ord_unioes'(Ls, L, S).
'$ord_unioes'([], S, S).
'$ord_unioes'([L|Ls], S0, S) :- ord_union(S0, L, S1), '$ord_unioes'(Ls, S1, S).
ord_subtract(A, B, D) :- B == [], !, D = A.
ord_subtract(A, B, D) :- '$ord_lista'(A), '$ord_tira'(A, B, D).
'$ord_tira'([], _, []).
'$ord_tira'([H|T], B, D) :- '$ord_tira'(B, H, T, D).
'$ord_tira'(B, H1, T1, D) :- '$ord_lista'(B), '$ord_tira_'(B, H1, T1, D).
'$ord_tira_'([], H1, T1, [H1|T1]).
'$ord_tira_'([H2|T2], H1, T1, D) :- compare(O, H1, H2), '$ord_tira'(O, H1, T1, H2, T2, D).
'$ord_tira'(<, H1, T1, H2, T2, [H1|D]) :- ord_subtract(T1, [H2|T2], D).
'$ord_tira'(=, _, T1, _, T2, D) :- ord_subtract(T1, T2, D).
'$ord_tira'(>, H1, T1, _, T2, D) :- '$ord_tira'(T2, H1, T1, D).
ord_intersection([], _, []).
ord_intersection([H1|T1], B, I) :- '$ord_inter'(B, H1, T1, I).
'$ord_inter'([], _, _, []).
'$ord_inter'([H2|T2], H1, T1, I) :- compare(O, H1, H2), '$ord_inter'(O, H1, T1, H2, T2, I).
'$ord_inter'(<, _, T1, H2, T2, I) :- '$ord_inter'(T1, H2, T2, I).
'$ord_inter'(=, H1, T1, _, T2, [H1|I]) :- ord_intersection(T1, T2, I).
'$ord_inter'(>, H1, T1, _, T2, I) :- '$ord_inter'(T2, H1, T1, I).
ord_memberchk(E, [H|T]) :- compare(O, E, H), '$ord_memberchk'(O, E, T).
'$ord_memberchk'(=, _, _).
'$ord_memberchk'(>, E, T) :- ord_memberchk(E, T).
ord_subset([], _).
ord_subset([H1|T1], [H2|T2]) :- compare(O, H1, H2), '$ord_subset'(O, H1, T1, T2).
'$ord_subset'(=, _, T1, T2) :- ord_subset(T1, T2).
'$ord_subset'(>, H1, T1, T2) :- ord_subset([H1|T1], T2).
ord_add_element([], E, [E]).
ord_add_element([H|T], E, S) :- compare(O, H, E), '$ord_poe'(O, H, T, E, S).
'$ord_poe'(<, H, T, E, [H|S]) :- ord_add_element(T, E, S).
'$ord_poe'(=, H, T, _, [H|T]).
'$ord_poe'(>, H, T, E, [E, H|T]).
ord_del_element([], _, []).
ord_del_element([H|T], E, S) :- compare(O, H, E), '$ord_tira_um'(O, H, T, E, S).
'$ord_tira_um'(<, H, T, E, [H|S]) :- ord_del_element(T, E, S).
'$ord_tira_um'(=, _, T, _, T).
'$ord_tira_um'(>, H, T, _, [H|T]).
% library(yall), as SWI-Prolog 9.0 has it: Params>>Body, Free/Params>>Body (read as
% (Free/Params)>>Body) and Free/Body, with Free {X, ...} or {}. A lambda is copied before each
% call, but for the variables Free names, which stay shared; arguments past the parameters are
% added to the body's goal. \X^Body is no predicate there, and none here.
'>>'(Ps, L) :- '$lambda'(Ps, L, []).
'>>'(Ps, L, A1) :- '$lambda'(Ps, L, [A1]).
'>>'(Ps, L, A1, A2) :- '$lambda'(Ps, L, [A1, A2]).
'>>'(Ps, L, A1, A2, A3) :- '$lambda'(Ps, L, [A1, A2, A3]).
'>>'(Ps, L, A1, A2, A3, A4) :- '$lambda'(Ps, L, [A1, A2, A3, A4]).
'>>'(Ps, L, A1, A2, A3, A4, A5) :- '$lambda'(Ps, L, [A1, A2, A3, A4, A5]).
'>>'(Ps, L, A1, A2, A3, A4, A5, A6) :- '$lambda'(Ps, L, [A1, A2, A3, A4, A5, A6]).
'>>'(Ps, L, A1, A2, A3, A4, A5, A6, A7) :- '$lambda'(Ps, L, [A1, A2, A3, A4, A5, A6, A7]).
'/'(F, L) :- '$lambda_livre'(F, L, []).
'/'(F, L, A1) :- '$lambda_livre'(F, L, [A1]).
'/'(F, L, A1, A2) :- '$lambda_livre'(F, L, [A1, A2]).
'/'(F, L, A1, A2, A3) :- '$lambda_livre'(F, L, [A1, A2, A3]).
'/'(F, L, A1, A2, A3, A4) :- '$lambda_livre'(F, L, [A1, A2, A3, A4]).
'/'(F, L, A1, A2, A3, A4, A5) :- '$lambda_livre'(F, L, [A1, A2, A3, A4, A5]).
'/'(F, L, A1, A2, A3, A4, A5, A6) :- '$lambda_livre'(F, L, [A1, A2, A3, A4, A5, A6]).
'/'(F, L, A1, A2, A3, A4, A5, A6, A7) :- '$lambda_livre'(F, L, [A1, A2, A3, A4, A5, A6, A7]).
'$lambda'(Ps, L, As) :- nonvar(Ps), Ps = F/Ps0, !, '$lambda_livres'(F),
    copy_term(F/Ps0>>L, F1/Ps1>>L1), F1 = F, '$lambda_params'(Ps1, L1, As, F/Ps1>>L1).
'$lambda'(Ps, L, As) :- copy_term(Ps>>L, Ps1>>L1), '$lambda_params'(Ps1, L1, As, Ps1>>L1).
'$lambda_livre'(F, L, As) :- '$lambda_livres'(F), copy_term(F/L, F1/L1), F1 = F,
    '$lambda_chama'(L1, As).
'$lambda_livres'(F) :- var(F), !, throw(error(instantiation_error, _)).
'$lambda_livres'({}) :- !.
'$lambda_livres'({_}) :- !.
'$lambda_livres'(F) :- throw(error(type_error(lambda_free, F), _)).
'$lambda_params'(Ps, C, As, Ps1>>L1) :- '$lista_propria'(Ps), length(Ps, NP), length(As, NA),
    ( NP > NA -> throw(error(domain_error(lambda_parameters, Ps1>>(user:L1)), _))
    ; '$lambda_liga'(Ps, As, Resto), '$lambda_chama'(C, Resto) ).
'$lambda_liga'([], As, As).
'$lambda_liga'([P|Ps], [P|As], Resto) :- '$lambda_liga'(Ps, As, Resto).
'$lambda_chama'(G, []) :- !, call(G).
'$lambda_chama'(G, As) :- C =.. [call, G|As], call(C).
)";

// Walks the argument of dynamic with an explicit stack, through conjunctions and lists, and makes
// an entry for each Name/Arity found. With `foo/1, bar/2` the conjunction is split and two entries
// with no clauses appear. try_emplace leaves an existing entry as it is, so declaring a predicate
// after some of its clauses loses none of them.
void declaraDinamicos(Programa& p, Termo lista) {
    Monte& m = p.monte;
    Atomos& a = p.atomos;
    std::vector<Termo> pendentes{lista};
    const Functor virgula = a.functor(aVirgula, 2), barra = a.functor(aBarraDiv, 2);
    while (!pendentes.empty()) {
        const Termo t = m.desreferencia(pendentes.back());
        pendentes.pop_back();
        std::vector<Termo> elementos;
        if (m.ehEstrutura(t, virgula)) {
            // The right side is pushed first so that the left one is popped first and the
            // declarations are met in reading order.
            pendentes.push_back(m.argumento(t, 1));
            pendentes.push_back(m.argumento(t, 0));
        } else if (m.ehEstrutura(t, barra)) {
            const Termo n = m.desreferencia(m.argumento(t, 0));
            const Termo k = m.desreferencia(m.argumento(t, 1));
            // The tags are tested before the payloads are read. An indicator with a variable, a
            // name that is no atom or a negative arity declares nothing and is passed over without
            // an error.
            if (n.etiqueta() == Etiqueta::atomo && k.etiqueta() == Etiqueta::inteiro &&
                Monte::valorPequeno(k) >= 0)
                p.predicados.try_emplace(a.functor(static_cast<Atomo>(n.carga()),
                                                   static_cast<uint32_t>(Monte::valorPequeno(k))));
        } else if (m.elementos(t, elementos)) {
            // Elements go back on the stack instead of being handled here, so a list may hold
            // conjunctions or further lists as well as indicators.
            for (Termo e : elementos) pendentes.push_back(e);
        }
    }
}

// Matches on the name alone, whatever the arity. Being accepted just keeps a directive out of
// diretivasPassadas: of these names dynamic/1 is the one leTexto acts on. op/3 and the
// double_quotes flag are dealt with before this test is reached.
bool ehDiretivaAceita(const std::string& nome) {
    return nome == "discontiguous" || nome == "dynamic" || nome == "style_check" ||
           nome == "use_module" || nome == "ensure_loaded";
}

// Appends the clause to the program and its position to the predicate, so clauses keep the order
// they were read in. If the file defines append/3 in two clauses, the first finds the library's
// entry, empties it and marks it as the file's; the second finds that mark and is added after the
// first.
void registra(Programa& p, const Clausula& cl, Atomo nome, uint32_t aridade, bool daBiblioteca) {
    Predicado& pred = p.predicados[p.atomos.functor(nome, aridade)];
    // The whole entry is reset, not just its clause list. The library's clauses stay in
    // p.clausulas, since removing them would shift the positions other predicates hold, but this
    // entry no longer leads to them.
    if (pred.biblioteca && !daBiblioteca) pred = {};
    pred.biblioteca = daBiblioteca;
    // The position is the size before the push below, so these two lines must stay in this order.
    pred.clausulas.push_back(static_cast<uint32_t>(p.clausulas.size()));
    p.clausulas.push_back(cl);
}

// The clause grammar rule c is, H(S0, S) :- B translated, beside the rule, so that goals can
// call the nonterminal as a predicate. Its cells are a block of their own: a copy of the rule's,
// the translation after it. A rule that cannot be translated (a number in the body, pushback
// that is no list) makes none; the rule itself is refused where the grammar is compiled.
void clausulaDaRegra(Programa& p, const ClausulaLida& c, uint32_t indice) {
    // Works in three stages: copy the rule, build the translation on top of the copy, then
    // register the result or roll the arena back to the mark. The original cells are left alone
    // because the entry in p.regras still refers to them.
    Monte& m = p.monte;
    const Monte::Marca marca = m.marca();
    // The arena is both source and destination. The copy starts at base, and relocado moves the
    // rule's root term by the same distance so that it points into the copy.
    const uint64_t base = m.copiaBloco(c.celulasInicio, c.celulasFim, m);
    const Termo regra = m.desreferencia(relocado(c.termo, c.celulasInicio, base));
    Termo cabeca = m.desreferencia(m.argumento(regra, 0));
    // A term whose v is zero stands for "no pushback" here; the tests further down rely on it.
    Termo empurrada{};
    if (m.ehEstrutura(cabeca, p.atomos.functor(aVirgula, 2))) {
        empurrada = m.desreferencia(m.argumento(cabeca, 1));
        cabeca = m.desreferencia(m.argumento(cabeca, 0));
    }
    // s0 is the list before the nonterminal and s what is left after it. Without pushback the body
    // ends directly in s. With it the body ends in a fresh variable, and a last goal ties s to the
    // pushed-back items: `a, [x] --> b` becomes in effect a(S0, S) :- b(S0, M), S = [x|M].
    const Termo s0 = m.novaVariavel(), s = m.novaVariavel();
    const Termo meio = empurrada.v != 0 ? m.novaVariavel() : s;
    Clausula cl;
    Atomo nome;
    uint32_t aridade;
    // The order matters, as each step needs the one before: indicador reads the head that
    // estendeComListas has built, and the system-predicate test needs the name and arity that
    // indicador gives. That arity counts the two added lists, so a nonterminal a is checked and
    // filed as a/2.
    bool feita = estendeComListas(m, cabeca, s0, s, cl.cabeca) &&
                 traduzCorpo(m, m.argumento(regra, 1), s0, meio, cl.corpo) &&
                 m.indicador(cl.cabeca, nome, aridade) &&
                 !ehPredicadoDoSistema(p.atomos, nome, aridade);
    // The body translated so far becomes the left side of a conjunction whose right side is the
    // unification with the pushed-back list. It therefore runs after the body, when the rest of
    // the input is known.
    if (feita && empurrada.v != 0) {
        std::vector<Termo> palavras;
        feita = terminais(m, empurrada, palavras);
        if (feita)
            cl.corpo = m.estrutura(
                p.atomos.functor(aVirgula, 2),
                {cl.corpo, m.estrutura(p.atomos.functor(aIgual, 2), {s, m.lista(palavras, meio)})});
    }
    // Nothing has been registered at this point, so no clause refers to the cells above the mark
    // and they can be given back together, the copy included.
    if (!feita) {
        m.desfaz(marca);
        return;
    }
    // The clause carries the index of the rule it came from, so it counts as the file's own and
    // not as the library's.
    cl.lida = indice;
    cl.celulasInicio = base;
    // Taken after the last cell of the translation has been built, so that the range from base
    // covers the copy and everything added to it. A term built later than this line would fall
    // outside the clause's block.
    cl.celulasFim = m.tamanho();
    // The key comes from the extended head. For a nonterminal with no arguments of its own the
    // first argument is the fresh variable s0, so such a clause has no key.
    cl.chave = chaveDoPrimeiroArgumento(m, cl.cabeca);
    registra(p, cl, nome, aridade, false);
}

void leTexto(Programa& p, std::string_view texto, bool daBiblioteca) {
    Monte& m = p.monte;
    Atomos& a = p.atomos;
    Leitor leitor(texto, m, p.operadores);
    leitor.aspasDuplas = p.aspasDuplas;
    // The reader's tables grow on across texts, so the positions of every clause stay valid.
    leitor.posicoes = std::move(p.posicoes);
    // Until these tables are moved back at the end of the function, the reader owns them. Code
    // called from the loop must not look for positions, children or variable names in p.
    leitor.filhos = std::move(p.filhos);
    leitor.nomes = std::move(p.nomes);
    const Functor pescoco1 = a.functor(aPescoco, 1), pescoco2 = a.functor(aPescoco, 2);
    const Functor seta = a.functor(aSeta, 2), virgula = a.functor(aVirgula, 2);
    const Functor pergunta = a.functor(a.atomo("?-"), 1);
    const Functor op3 = a.functor(aOp, 3), bandeira = a.functor(aSetPrologFlag, 2);
    ClausulaLida c;
    ErroSintaxe erro;
    for (;;) {
        // The reader holds a reference to p.operadores, so an op/3 directive has to be carried out
        // inside this loop, before the next term is read: the text after it may only parse with
        // the new operator.
        const Leitor::Resultado r = leitor.le(c, erro);
        if (r == Leitor::Resultado::fim) break;
        if (r == Leitor::Resultado::erro) {
            // The reader has already skipped to the faulty clause's full stop, so the loop just
            // goes on. c is not used for this term, and no entry is made in p.lidas.
            p.erros.push_back(erro);
            continue;
        }
        // Every term read without a syntax error takes an index, directives and rejected clauses
        // included. Indices therefore follow the order of the text and do not match positions in
        // p.clausulas.
        const uint32_t indice = static_cast<uint32_t>(p.lidas.size());
        p.lidas.push_back(c);
        const Termo t = m.desreferencia(c.termo);
        // `:- D` and `?- D` are treated alike. Neither runs D as a goal: the branches below
        // recognise a few forms and note the others as passed over.
        if (m.ehEstrutura(t, pescoco1) || m.ehEstrutura(t, pergunta)) {
            const Termo d = m.desreferencia(m.argumento(t, 0));
            bool feita = false;
            if (m.ehEstrutura(d, op3)) {
                const Termo pr = m.desreferencia(m.argumento(d, 0));
                const Termo tp = m.desreferencia(m.argumento(d, 1));
                TipoOperador tipo;
                std::vector<Termo> nomes;
                const Termo ns = m.desreferencia(m.argumento(d, 2));
                // The third argument of op/3 may be one name or a list of names; a term that is no
                // list is treated as a list of one.
                if (!m.elementos(ns, nomes)) nomes = {ns};
                // The tag tests come first because the value and the atom are read from the
                // payload. tipo has a value only if tipoDeNome succeeded, which is why nothing
                // uses it unless certos holds. Priorities run from 0 to 1200, so op(1201, xfx,
                // foo) is refused.
                bool certos = pr.etiqueta() == Etiqueta::inteiro && Monte::valorPequeno(pr) >= 0 &&
                              Monte::valorPequeno(pr) <= 1200 && tp.etiqueta() == Etiqueta::atomo &&
                              tipoDeNome(a.nome(static_cast<Atomo>(tp.carga())), tipo);
                // All names are checked before the first one is defined. A list with one bad name,
                // such as [foo, 3], leaves the operator table unchanged.
                for (Termo n : nomes)
                    certos = certos && m.desreferencia(n).etiqueta() == Etiqueta::atomo;
                if (certos) {
                    for (Termo n : nomes)
                        p.operadores.define(static_cast<int>(Monte::valorPequeno(pr)), tipo,
                                            static_cast<Atomo>(m.desreferencia(n).carga()));
                    feita = true;
                }
            } else if (m.ehEstrutura(d, bandeira) &&
                       m.desreferencia(m.argumento(d, 0)) == Monte::atomo(aDoubleQuotes)) {
                // The setting goes to the reader, which is the one that converts quoted text; p
                // gets it when the text ends. Other flags miss this branch and end up among the
                // directives passed over.
                const Termo v = m.desreferencia(m.argumento(d, 1));
                // Assumed done, then withdrawn in the last branch if the value is none of the four
                // known ones.
                feita = true;
                if (v == Monte::atomo(aCodes))
                    leitor.aspasDuplas = AspasDuplas::codes;
                else if (v == Monte::atomo(aChars))
                    leitor.aspasDuplas = AspasDuplas::chars;
                else if (v == Monte::atomo(aAtom))
                    leitor.aspasDuplas = AspasDuplas::atom;
                else if (v == Monte::atomo(aString))
                    leitor.aspasDuplas = AspasDuplas::string;
                else
                    feita = false;
            } else {
                Atomo nome;
                uint32_t aridade;
                // indicador fails on a directive that has no name, such as a variable or a number,
                // and the directive then counts as not done.
                feita = m.indicador(d, nome, aridade) && ehDiretivaAceita(a.nome(nome));
                // A dynamic predicate exists with no clauses: calling it fails, not an error.
                if (feita && nome == a.atomo("dynamic") && aridade == 1)
                    declaraDinamicos(p, m.argumento(d, 0));
            }
            // A directive that was not carried out is no error: its index is kept so that the term
            // can be found in p.lidas, and reading continues.
            if (!feita) p.diretivasPassadas.push_back(indice);
            continue;
        }
        // The rule is stored with its head and pushback separated, for the grammar. A rule from
        // the file also gets a translated clause, built from a copy, so the terms stored in g keep
        // pointing at the cells that were read.
        if (m.ehEstrutura(t, seta)) {
            RegraGramatica g;
            g.lida = indice;
            g.cabeca = m.desreferencia(m.argumento(t, 0));
            g.corpo = m.argumento(t, 1);
            // A head of the form `H, P` carries pushback P. The pushback has to be taken out
            // before g.cabeca is overwritten with H, since both come from the same conjunction.
            if (m.ehEstrutura(g.cabeca, virgula)) {
                g.temEmpurrada = true;
                g.empurrada = m.argumento(g.cabeca, 1);
                g.cabeca = m.desreferencia(m.argumento(g.cabeca, 0));
            }
            p.regras.push_back(g);
            if (!daBiblioteca) clausulaDaRegra(p, c, indice);
            continue;
        }
        Clausula cl;
        // The library's entries in p.lidas are cleared once it is loaded, so an index kept here
        // would later point at a clause of the file. The all-ones value marks "from the library",
        // and chamaIndefinido tests for it.
        cl.lida = daBiblioteca ? ~uint32_t{0} : indice;
        cl.celulasInicio = c.celulasInicio;
        cl.celulasFim = c.celulasFim;
        // `H :- B` is split into its parts; anything else that gets this far is a fact and
        // receives the body true, so every clause has a body to run.
        if (m.ehEstrutura(t, pescoco2)) {
            cl.cabeca = m.desreferencia(m.argumento(t, 0));
            cl.corpo = m.argumento(t, 1);
        } else {
            cl.cabeca = t;
            cl.corpo = Monte::atomo(aTrue);
        }
        Atomo nome;
        uint32_t aridade;
        // A head that is a variable or a number names no predicate, as in `3 :- a.`; it is
        // reported at the start of the clause.
        if (!m.indicador(cl.cabeca, nome, aridade)) {
            p.erros.push_back({c.inicio,
                               "erro: a cabeça da cláusula não é "
                               "um átomo nem um termo composto: " +
                                   escreveTermo(m, p.operadores, cl.cabeca)});
            // The term stays in p.lidas although no clause refers to it, which keeps the indices
            // of later terms in step.
            continue;
        }
        // Checked by name and arity together, so a file may use a system predicate's name with an
        // arity the system does not define. The clause is dropped with an error and reading goes
        // on.
        if (!daBiblioteca && ehPredicadoDoSistema(a, nome, aridade)) {
            std::string indicador;
            escreveAtomo(a.nome(nome), indicador);
            p.erros.push_back({c.inicio, "erro: o predicado do sistema " + indicador + "/" +
                                             std::to_string(aridade) + " não pode ser redefinido"});
            continue;
        }
        // n() is called as n is: the head is kept as the atom, which both unify with.
        if (aridade == 0) cl.cabeca = Monte::atomo(nome);
        // Computed after the head has taken its final form; a head without arguments gives an
        // empty key.
        cl.chave = chaveDoPrimeiroArgumento(m, cl.cabeca);
        registra(p, cl, nome, aridade, daBiblioteca);
    }
    // Hands the reader's state back to the program. These moves must come after the last use of
    // the reader, and a new early return from the loop would have to do them too, or p would lose
    // its tables.
    p.aspasDuplas = leitor.aspasDuplas;
    p.posicoes = std::move(leitor.posicoes);
    p.filhos = std::move(leitor.filhos);
    p.nomes = std::move(leitor.nomes);
}

}  // namespace

// Gives the value by which clauses are told apart on their first argument. p(foo) gives the atom
// foo, p(3) the integer 3, p(f(a)) the functor f/1, and p(X) an empty term. Equal keys do not mean
// that two terms unify: f(a) and f(b) share f/1, so a key narrows the candidates and unification
// still decides.
Termo chaveDoPrimeiroArgumento(const Monte& m, Termo termo) {
    // n() is a compound with no argument at all.
    if (termo.etiqueta() != Etiqueta::estrutura || m.atomos().aridadeDe(m.functorDe(termo)) == 0)
        return {};
    const Termo a = m.desreferencia(m.argumento(termo, 0));
    switch (a.etiqueta()) {
        case Etiqueta::atomo:
        case Etiqueta::inteiro:
            return a;
        case Etiqueta::estrutura:
            // The functor tag keeps a compound's key distinct from an atom's or an integer's, so
            // f(a) is not taken for the atom f.
            return Termo::de(Etiqueta::functor, m.functorDe(a));
        default:
            // An empty key means that the first argument rules nothing out. indexa files such
            // clauses apart, as candidates for any call.
            return {};
    }
}

// The arena and the operator table share the program's atom table. Members are constructed in the
// order the class declares them, so atomos has to be declared before the other two.
Programa::Programa() : monte(atomos), operadores(atomos) {}

namespace {

// Below this many clauses a pass over them costs no more than a search.
constexpr size_t clausulasParaIndice = 8;

// Builds, for predicates with enough clauses, a sorted list of (key, position) pairs and a list of
// the positions without a key. Positions count within the predicate, not within p.clausulas. With
// the keys a, none, b, a, and a sorting before b, porChave is (a,0), (a,3), (b,2) and semChave is
// 1. registra does not update these lists, so this has to run after the last clause is added.
void indexa(Programa& p) {
    for (auto& [f, pred] : p.predicados) {
        if (pred.clausulas.size() < clausulasParaIndice) continue;
        // Emptied first, so that running this again rebuilds the lists instead of adding
        // duplicates.
        pred.porChave.clear();
        pred.semChave.clear();
        for (uint32_t k = 0; k < pred.clausulas.size(); ++k) {
            const Termo chave = p.clausulas[pred.clausulas[k]].chave;
            if (chave.v == 0)
                pred.semChave.push_back(k);
            else
                pred.porChave.emplace_back(chave.v, k);
        }
        // When no clause has a key the index would exclude nothing, so the predicate is left
        // marked as not indexed and the list of keyless positions is dropped as well.
        pred.indexado = !pred.porChave.empty();
        if (!pred.indexado) {
            pred.semChave.clear();
            continue;
        }
        // Pairs compare by key and then by position, so clauses with the same key stay in program
        // order. Prolog tries clauses in that order, and sorting by key alone could change the
        // order of solutions.
        std::sort(pred.porChave.begin(), pred.porChave.end());
        pred.porChave.shrink_to_fit();
        pred.semChave.shrink_to_fit();
    }
}

}  // namespace

// Answers whether the body of some clause of the file names a predicate that is neither a system
// one nor in p.predicados, and stops at the first. It looks through the control constructs below
// but not into the arguments of other goals: a goal passed to findall/3 is not examined.
bool chamaIndefinido(Programa& p) {
    Monte& m = p.monte;
    Atomos& a = p.atomos;
    const Functor virgula = a.functor(aVirgula, 2), ou = a.functor(aPontoVirgula, 2),
                  barra = a.functor(aBarra, 2), se = a.functor(aSe, 2),
                  seSuave = a.functor(aSeSuave, 2), nao = a.functor(aNao, 1),
                  chama = a.functor(aCall, 1);
    std::vector<Termo> pendentes;
    for (const Clausula& c : p.clausulas) {
        if (c.lida == ~uint32_t{0}) continue;  // the library's
        // Replaces whatever the stack held with this clause's body; the vector is shared by all
        // clauses so that its memory is reused.
        pendentes.assign(1, c.corpo);
        while (!pendentes.empty()) {
            const Termo t = m.desreferencia(pendentes.back());
            pendentes.pop_back();
            // Both sides of these constructs are goals, so both are examined. The order in which
            // they are popped does not matter, as the result is a plain yes or no.
            if (m.ehEstrutura(t, virgula) || m.ehEstrutura(t, ou) || m.ehEstrutura(t, barra) ||
                m.ehEstrutura(t, se) || m.ehEstrutura(t, seSuave)) {
                pendentes.push_back(m.argumento(t, 0));
                pendentes.push_back(m.argumento(t, 1));
                continue;
            }
            // Negation and call/1 hold one goal as their argument. call with more arguments is not
            // opened here, because the goal it runs is completed only at the call; it is tested by
            // name like any other.
            if (m.ehEstrutura(t, nao) || m.ehEstrutura(t, chama)) {
                pendentes.push_back(m.argumento(t, 0));
                continue;
            }
            Atomo nome;
            uint32_t aridade;
            // A variable is known only when the goal runs; a number is no call.
            if (!m.indicador(t, nome, aridade) || (nome == aNil && aridade == 0)) continue;
            if (ehPredicadoDoSistema(a, nome, aridade)) continue;
            // Having an entry is enough, with or without clauses, so a predicate declared dynamic
            // counts as known.
            if (p.predicados.count(a.functor(nome, aridade)) == 0) return true;
        }
    }
    return false;
}

// Fills the program from the library and then from the text. The library has to come first:
// registra gives way to a file's definition by replacing an entry marked as the library's, which
// must already exist.
void carregaPrograma(Programa& programa, std::string_view texto) {
    // Room at once for what a file of this size usually makes (about a cell, a position and a
    // twentieth of a clause a byte), so a large file is not copied over as the tables grow.
    programa.monte.reserva(texto.size() + 4096);
    programa.posicoes.reserve(texto.size() / 2);
    programa.filhos.reserve(texto.size() / 2);
    programa.lidas.reserve(texto.size() / 20);
    programa.clausulas.reserve(texto.size() / 40);
    programa.regras.reserve(texto.size() / 40);
    leTexto(programa, biblioteca, true);
    // What the library read is no clause of the file.
    programa.lidas.clear();
    // Only the reading records go. The library's clauses and their cells stay in the program, and
    // since those clauses carry the all-ones mark, none of them refers to the records cleared
    // here. The file's own indices start from zero.
    programa.posicoes.clear();
    programa.filhos.clear();
    programa.nomes.clear();
    leTexto(programa, texto, false);
    // Last, so that predicates from both texts are indexed with their final clause lists.
    indexa(programa);
}

}  // namespace prolog

#pragma once

#include <utility>

// A callable taken by reference, without the allocation std::function makes for a lambda that
// captures more than a pointer: the search's continuations are made at every step.
template <class F>
class RefFuncao;
template <class R, class... A>
class RefFuncao<R(A...)> {
public:
    template <class F>
    RefFuncao(const F& f)  // NOLINT(google-explicit-constructor): used as a parameter type
        : objeto_(&f), chama_([](const void* o, A... a) -> R {
              return (*static_cast<const F*>(o))(std::forward<A>(a)...);
          }) {}
    R operator()(A... a) const { return chama_(objeto_, std::forward<A>(a)...); }

private:
    const void* objeto_;
    R (*chama_)(const void*, A...);
};

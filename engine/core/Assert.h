#pragma once
// FEN_ASSERT checks an invariant of the engine's own data: a list slot that points back
// at its entry, a parent link, a routine's state, a lifecycle call delivered once.
// It is on in debug and sanitizer builds, where a broken invariant stops the program at
// once with the expression and its place; release builds compile it away, condition
// and all. Outside input (a save file, a table, a reply) is never checked with it: that
// gets an error in the log and the game goes on.
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(FEN_CHECKS)
#define FEN_ASSERTS_ON 1
#else
#define FEN_ASSERTS_ON 0
#endif

namespace eng::detail {
[[noreturn]] inline void AssertFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s\n", file, line, expr);
    std::fflush(stderr);
    std::abort();
}
}  // namespace eng::detail

#if FEN_ASSERTS_ON
#define FEN_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : ::eng::detail::AssertFailed(#cond, __FILE__, __LINE__))
#else
#define FEN_ASSERT(cond) static_cast<void>(sizeof(!(cond)))
#endif

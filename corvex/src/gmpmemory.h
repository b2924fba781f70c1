#pragma once

#include <corvex/corvex_global.h>

namespace Pelko::Corvex::detail {

// Exact numbers are GMP's, which can neither take an allocation that fails nor an exception thrown through
// it: mpz_mul frees the destination's buffer before it asks for the new one, so an exception there leaves
// a number pointing at freed memory, and clearing it later frees it twice. The allocation functions set
// here (once for the process; they allocate as GMP's own do, so numbers made before stay valid) never fail:
// where malloc fails, the request is served from a reserve held for that, and the thread is told through
// gmpMemoryShort(). Whoever reads that at each step of its work stops there, in its own code, and the
// memory goes back to the reserve as the numbers are freed, on any thread.
void useGmpMemory();

// Whether GMP took memory from the reserve on this thread since the last clear.
bool gmpMemoryShort();
void clearGmpMemoryShort();

// The bytes the reserve holds: thousands of times what GMP holds at once between two looks at the flag
// (a step makes a few comparisons or crossings, each a few numbers of a few hundred bytes: at most 1.3 KB
// over the tests and a corridor of 40,000 faces), enough for numbers of doubles at either end of their
// exponents' range, some tens of KB each. Its pages cost nothing until used.
constexpr unsigned long gmpReserveBytes = 4ul << 20;

// For tests: the n-th GMP allocation or reallocation from now (0 the next one), on any thread, is taken
// as one that malloc could not serve; negative, none. Returns what was left of the count before.
CORVEX_EXPORT long failGmpAllocation(long n);

} // namespace Pelko::Corvex::detail

#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "args/scale.hpp"
#include "grid/line_budget.hpp"

namespace quarnel {

// Converts a count argument; a negative count has no meaning and fails with
// "<name> must not be negative". The value is not multiplied out.
args::Scaled readCount(std::string_view text, const char* name);

// A width as the memory its line needs: `columns`, or, for a line that no
// allocation can hold, the size of the request that the out-of-memory
// report names (`refused`, never 0 then). Known from the literal alone.
struct LineWidth {
  std::size_t columns = 0;
  std::size_t refused = 0;
};
LineWidth lineWidth(const args::Scaled& width);
// The same for a width already a machine integer.
LineWidth lineWidth(std::size_t columns);

// The memory of one line; throws MemoryRefused when it cannot be had.
std::unique_ptr<char[]> lineMemory(const LineWidth& width);

// The lines still to be written, exact however large. A count too large for
// the run to build is refused as out of memory at once; a count beyond any
// number of lines that could ever be written is kept as its literal and
// multiplied out only if the lines taken off it ever come near it.
class LineCount {
 public:
  explicit LineCount(args::Scaled height);
  bool isZero() const { return !lazy_ && exact_ == 0; }
  // The lines still to be written, as the budget of the lines that follow.
  LineBudget budget() const;
  // Takes up to `most` lines off the count and returns how many; 0 once
  // the count is used up.
  std::uint64_t take(std::uint64_t most);

 private:
  args::Scaled literal_;
  bool lazy_;
  mpz_class exact_;  // the count left, unless lazy
  mpz_class taken_;  // lines taken off the literal, while lazy
};

}  // namespace quarnel

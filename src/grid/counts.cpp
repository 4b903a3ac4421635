#include "grid/counts.hpp"

#include <climits>
#include <new>
#include <string>
#include <utility>

#include "args/read.hpp"
#include "base/failure.hpp"

namespace quarnel {

using args::atLeastTwoToThe;

args::Scaled readCount(std::string_view text, const char* name) {
  args::Scaled value = args::readScaled(text);
  if (value.mantissa < 0)
    throw ErrorCall{std::string(name) + " must not be negative", ErrorCall::Kind::Negative};
  return value;
}

LineWidth lineWidth(const args::Scaled& width) {
  // A value the run would not build is refused with the size of that value.
  if (!args::buildable(width)) return {SIZE_MAX, args::bytesNeeded(width)};
  if (width.mantissa != 0 && atLeastTwoToThe(width, 64)) return {SIZE_MAX, SIZE_MAX};
  // Below 2^64, so 10^exponent is at most 10^21.
  const mpz_class value = args::multiplyOut(width);
  if (!value.fits_ulong_p()) return {SIZE_MAX, SIZE_MAX};
  return lineWidth(std::size_t{value.get_ui()});
}

LineWidth lineWidth(std::size_t columns) {
  // Beyond what any allocation can hold, the line is refused with its size.
  if (columns > PTRDIFF_MAX) return {SIZE_MAX, columns};
  return {columns, 0};
}

std::unique_ptr<char[]> lineMemory(const LineWidth& width) {
  if (width.refused != 0) throw MemoryRefused{width.refused};
  // The nothrow form, so that a refusal comes here whoever replaced
  // operator new, or did not.
  std::unique_ptr<char[]> line(new (std::nothrow) char[width.columns]);
  if (!line) throw MemoryRefused{width.columns};
  return line;
}

LineCount::LineCount(args::Scaled height) : literal_(std::move(height)) {
  args::refuseUnbuildable(literal_);
  lazy_ = literal_.mantissa != 0 && atLeastTwoToThe(literal_, 128);
  if (!lazy_) exact_ = args::multiplyOut(literal_);
}

LineBudget LineCount::budget() const {
  if (lazy_ || !exact_.fits_ulong_p() || exact_.get_ui() == UINT64_MAX) return {true, 0};
  return {false, exact_.get_ui()};
}

std::uint64_t LineCount::take(std::uint64_t most) {
  // While the literal exceeds what was taken by more than 2^64, the taking
  // cannot reach it: taken + most < 2^(bits(taken) + 65) ≤ the literal.
  if (lazy_ && atLeastTwoToThe(literal_, mpz_sizeinbase(taken_.get_mpz_t(), 2) + 65)) {
    taken_ += static_cast<unsigned long>(most);
    return most;
  }
  if (lazy_) {
    exact_ = args::multiplyOut(literal_) - taken_;
    lazy_ = false;
  }
  const std::uint64_t n = exact_.fits_ulong_p() && exact_.get_ui() < most ? exact_.get_ui() : most;
  exact_ -= static_cast<unsigned long>(n);
  return n;
}

}  // namespace quarnel

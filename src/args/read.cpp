// The integer syntax, checked against its grammar (w: a run of whitespace):
//
//   text     := w signed w END
//   signed   := "-" w signed      (the "-" not followed by a symbol character)
//             | "(" w signed w ")"
//             | literal
//   literal  := "0" ("x"|"X") hex+  |  "0" ("o"|"O") oct+
//             | dec+ [ ("e"|"E") ["+"] dec+ ]  |  dec+ ("e"|"E") "-" "0"+
//
// A literal with a fraction or a negative exponent is a rational and is
// refused, as is anything else. Every choice is decided by one character, so
// at most one reading exists and the reader never backtracks. The prefix of
// signs and parentheses is read in a loop, not by recursion, so no nesting
// depth can exhaust the stack.
#include "args/read.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "args/chars.hpp"
#include "base/failure.hpp"
#include "base/interrupt.hpp"

namespace quarnel::args {
namespace {

[[noreturn]] void noParse() {
  throw ErrorCall{kNoParse, ErrorCall::Kind::NoParse};
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Scaled text() {
    bool negate = false;
    std::size_t open = 0;
    for (;;) {  // signed := "-" w signed | "(" w signed w ")" | literal
      skipSpace();
      if (at('-')) {
        ++pos_;
        if (isSymbol(peek())) noParse();  // "--", "-+", "->" ... are other tokens
        negate = !negate;
      } else if (at('(')) {
        ++pos_;
        ++open;
      } else {
        break;
      }
    }
    Scaled value = literal();
    for (; open > 0; --open) {
      skipSpace();
      if (!at(')')) noParse();
      ++pos_;
    }
    skipSpace();
    if (pos_ != text_.size()) noParse();
    if (negate) value.mantissa = -value.mantissa;
    return value;
  }

 private:
  Scaled literal() {
    if (!isDecDigit(peek())) noParse();
    if (at('0')) {
      const unsigned char radix = peek(1);
      if ((radix == 'x' || radix == 'X') && isHexDigit(peek(2))) return {radixDigits(16), 0};
      if ((radix == 'o' || radix == 'O') && isOctDigit(peek(2))) return {radixDigits(8), 0};
    }
    mpz_class mantissa = digits(10);
    if (at('.') && isDecDigit(peek(1))) noParse();  // a fraction: rational
    if (at('e') || at('E')) {
      const unsigned char sign = peek(1);
      const std::size_t first = pos_ + ((sign == '+' || sign == '-') ? 2 : 1);
      if (first < text_.size() && isDecDigit(byte(first))) {
        pos_ = first;
        mpz_class exponent = digits(10);
        if (sign == '-' && exponent != 0) noParse();  // a negative exponent: rational
        return {std::move(mantissa), std::move(exponent)};
      }
    }
    return {std::move(mantissa), 0};
  }

  mpz_class radixDigits(int base) {
    pos_ += 2;
    return digits(base);
  }

  // The longest run of digits of the base at pos_ (at least one), as a value.
  mpz_class digits(int base) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isDigitOf(base, byte(pos_))) ++pos_;
    const std::string run(text_.substr(start, pos_ - start));
    return mpz_class(run, base);  // GMP converts long runs in subquadratic time
  }

  void skipSpace() {
    while (pos_ < text_.size() && isSpace(byte(pos_))) ++pos_;
  }
  unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
  // The character ahead of pos_, or 0 past the end (0 belongs to no class).
  unsigned char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? byte(pos_ + ahead) : 0;
  }
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Scaled readScaled(std::string_view text) {
  const PureWork pure;  // long digit runs take their time
  return Reader(text).text();
}

mpz_class read(std::string_view text) {
  return multiplyOut(readScaled(text));
}

}  // namespace quarnel::args

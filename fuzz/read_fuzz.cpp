// Fuzzes the integer reader. Whatever the text, the reader returns a value or
// throws the "no parse" failure, never anything else. And whenever a text
// reads, the same value written out anew (in another base or with an
// exponent, under fresh whitespace, parentheses and minus signs) must read
// back as the value those signs give.
//
// Run it with inputs bounded in size (-max_len=256), as fuzz/run does.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "args/read.hpp"
#include "base/failure.hpp"

namespace {

using quarnel::ErrorCall;

// An exponent above this would have the reader build a number too large to
// be worth fuzzing (or end the run as out of memory), so such texts are
// skipped. Exponent-like digit runs are spotted anywhere, which also skips a
// few hexadecimal texts: a small price for never stalling.
constexpr std::size_t kMaxExponentDigits = 4;

bool hasHugeExponent(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'e' && text[i] != 'E') continue;
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < text.size() && text[j] == '0') ++j;
    std::size_t digits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++digits;
    if (digits > kMaxExponentDigits) return true;
  }
  return false;
}

std::optional<mpz_class> attempt(std::string_view text) {
  try {
    return quarnel::args::read(text);
  } catch (const ErrorCall& e) {
    if (e.message != "Prelude.read: no parse") std::abort();
    return std::nullopt;
  }
}

class Writer {
 public:
  explicit Writer(std::string_view seedText) {
    std::seed_seq seq(seedText.begin(), seedText.end());
    random_.seed(seq);
  }

  // A text whose value is `value`: a literal of |value| under a random stack
  // of minus signs (of the right parity) and parentheses.
  std::string text(const mpz_class& value) {
    const mpz_class magnitude = abs(value);
    std::string inner = literal(magnitude);
    bool negative = false;
    for (int layers = below(6); layers > 0; --layers) {
      if (chance(2)) {
        inner = "(" + space() + inner + space() + ")";
      } else {
        std::string gap = space();
        // "-" directly before another symbol character would lex as one
        // longer symbol, so a second minus needs something in between.
        if (gap.empty() && inner[0] == '-') gap = " ";
        inner = "-" + gap + inner;
        negative = !negative;
      }
    }
    if (negative != (value < 0) && magnitude != 0) inner = "-" + space() + "(" + inner + ")";
    return space() + inner + space();
  }

 private:
  std::string literal(const mpz_class& magnitude) {
    switch (below(4)) {
      case 0:
        return (chance(2) ? "0x" : "0X") + zeros() + mixedCase(magnitude.get_str(16));
      case 1:
        return (chance(2) ? "0o" : "0O") + zeros() + magnitude.get_str(8);
      case 2:
        return withExponent(magnitude);
      default:
        return zeros() + magnitude.get_str(10);
    }
  }

  // The decimal digits with some of the trailing zeros moved into an
  // exponent; an exponent of zero may be written with either sign.
  std::string withExponent(const mpz_class& magnitude) {
    std::string digits = magnitude.get_str(10);
    std::size_t trailing = 0;
    while (trailing + 1 < digits.size() && digits[digits.size() - 1 - trailing] == '0') ++trailing;
    const std::size_t moved = magnitude == 0 ? below(20) : below(static_cast<int>(trailing) + 1);
    digits.resize(digits.size() - (magnitude == 0 ? 0 : moved));
    const char* sign = moved == 0 ? (chance(2) ? "-" : chance(2) ? "+" : "") : chance(2) ? "+" : "";
    return zeros() + digits + (chance(2) ? "e" : "E") + sign + zeros() + std::to_string(moved);
  }

  std::string mixedCase(std::string digits) {
    for (char& c : digits)
      if (c >= 'a' && c <= 'f' && chance(2)) c = static_cast<char>(c - 'a' + 'A');
    return digits;
  }

  std::string zeros() { return std::string(chance(3) ? below(4) : 0, '0'); }

  std::string space() {
    static constexpr char kSpaces[] = {'\t', '\n', '\v', '\f', '\r', ' ', static_cast<char>(160)};
    std::string s;
    for (int n = chance(2) ? below(4) : 0; n > 0; --n)
      s += kSpaces[below(static_cast<int>(sizeof kSpaces))];
    return s;
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int n) { return below(n) == 0; }

  std::mt19937 random_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (hasHugeExponent(text)) return 0;
  const std::optional<mpz_class> value = attempt(text);

  // Parentheses around the whole text, or a minus sign and a space in front
  // of it, read exactly when the text itself reads.
  const std::string whole(text);
  const std::optional<mpz_class> inParens = attempt("(" + whole + ")");
  const std::optional<mpz_class> negated = attempt("- " + whole);
  if (inParens.has_value() != value.has_value() || negated.has_value() != value.has_value())
    std::abort();
  if (!value) return 0;
  if (*inParens != *value || *negated != -*value) std::abort();

  Writer writer(text);
  for (int i = 0; i < 4; ++i) {
    const std::string again = writer.text(*value);
    const std::optional<mpz_class> back = attempt(again);
    if (!back || *back != *value) std::abort();
  }
  return 0;
}

#include "args/read.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/failure.hpp"

namespace quarnel::args {
namespace {

// The value read, or nothing when the text does not parse. Any failure other
// than the one "no parse" failure is itself a test failure.
std::optional<mpz_class> attempt(const std::string& text) {
  try {
    return read(text);
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message, "Prelude.read: no parse");
    return std::nullopt;
  }
}

// Unprintable bytes shown as \xNN so that a failing row can be found.
std::string shown(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "\"";
}

void expectReads(const std::string& text, const char* value) {
  SCOPED_TRACE(shown(text));
  const std::optional<mpz_class> got = attempt(text);
  if (value == nullptr) {
    EXPECT_FALSE(got.has_value()) << "read as " << got->get_str();
  } else {
    ASSERT_TRUE(got.has_value()) << "expected " << value;
    EXPECT_EQ(got->get_str(), mpz_class(value).get_str());
  }
}

constexpr const char* kFails = nullptr;

struct Row {
  std::string text;
  const char* value;  // decimal, or kFails
};

std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (const int c : codes) s += static_cast<char>(c);
  return s;
}

const std::vector<Row>& table() {
  static const std::vector<Row> rows = {
      // Plain decimal literals; leading zeros add nothing.
      {"7", "7"},
      {"0", "0"},
      {"00012", "12"},
      {"-0", "0"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-2147483649", "-2147483649"},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775809", "-9223372036854775809"},

      // Minus signs: each one separated from the next negates; a run of
      // symbol characters is one other token.
      {"-7", "-7"},
      {"- 7", "-7"},
      {"- -7", "7"},
      {"- - -7", "-7"},
      {"-\t-\n7", "7"},
      {"--7", kFails},
      {"-- 7", kFails},
      {"-+7", kFails},
      {"+7", kFails},
      {"-.5", kFails},
      {"-!7", kFails},
      {"-~7", kFails},
      {"-", kFails},
      {"- ", kFails},
      {"7-", kFails},
      {"7 -", kFails},
      {"-7-", kFails},

      // Parentheses: balanced, around a signed number, whitespace anywhere
      // between the tokens.
      {"(7)", "7"},
      {"(((-7)))", "-7"},
      {"-(7)", "-7"},
      {"(- 7)", "-7"},
      {"-(-7)", "7"},
      {"-(-(-7))", "-7"},
      {"- ( - 7 )", "7"},
      {" ( - 7 ) ", "-7"},
      {"(\t-\v7\r)\f", "-7"},
      {"(7", kFails},
      {"7 )", kFails},
      {"(7))", kFails},
      {"((7)", kFails},
      {"7(", kFails},
      {"()", kFails},
      {"(-)", kFails},
      {"(7)(7)", kFails},
      {"(7)-", kFails},
      {"[7]", kFails},
      {"{7}", kFails},
      {"`7`", kFails},

      // Runs of symbol characters that are reserved words, in front of a
      // number and after a minus sign.
      {"..7", kFails},
      {"::7", kFails},
      {"=7", kFails},
      {"\\7", kFails},
      {"|7", kFails},
      {"<-7", kFails},
      {"->7", kFails},
      {"@7", kFails},
      {"~7", kFails},
      {"=>7", kFails},
      {"-> 7", kFails},
      {"- <- 7", kFails},

      // Hexadecimal and octal: the prefix needs a digit of its base after
      // it, or the text is read as a decimal "0" followed by a letter.
      {"0x1F", "31"},
      {"0X1f", "31"},
      {"0xAbC", "2748"},
      {"0x1e3", "483"},
      {"0x0", "0"},
      {"0x000ff", "255"},
      {"-0x10", "-16"},
      {"(0x10)", "16"},
      {"0xffffffffffffffffffffffff", "79228162514264337593543950335"},
      {"0o17", "15"},
      {"0O17", "15"},
      {"0o0", "0"},
      {"0o777", "511"},
      {"-0o10", "-8"},
      {"0x", kFails},
      {"0X", kFails},
      {"0xg", kFails},
      {"0x1g", kFails},
      {"0x-10", kFails},
      {"0x 1", kFails},
      {"0 x1", kFails},
      {"00x1", kFails},
      {"0xx1", kFails},
      {"1x10", kFails},
      {"0x1.5", kFails},
      {"0x1e+3", kFails},
      {"0o", kFails},
      {"0o8", kFails},
      {"0o78", kFails},
      {"0o1e3", kFails},
      {"0b1", kFails},

      // Exponents: exact, never negative, "-" allowed only before zeros.
      {"1e3", "1000"},
      {"1E3", "1000"},
      {"1e+3", "1000"},
      {"2e2", "200"},
      {"-1e3", "-1000"},
      {"12e0003", "12000"},
      {"0e5", "0"},
      {"1e30", "1000000000000000000000000000000"},
      {"1e-0", "1"},
      {"1e+0", "1"},
      {"5E-00", "5"},
      {"0e-0", "0"},
      {"-(3e-000)", "-3"},
      {"0e99999999999999999999", "0"},
      {"-0e99999999999999999999", "0"},
      {"1e-1", kFails},
      {"0e-1", kFails},
      {"10e-1", kFails},
      {"0e-99999999999999999999", kFails},
      {"7e", kFails},
      {"7E", kFails},
      {"7e+", kFails},
      {"7e-", kFails},
      {"1e 3", kFails},
      {"1 e3", kFails},
      {"1e+-3", kFails},
      {"1e3e3", kFails},
      {"e3", kFails},

      // Fractions are never integers.
      {"7.", kFails},
      {"7.0", kFails},
      {".7", kFails},
      {"1.5e3", kFails},
      {"1e1.5", kFails},
      {"7..", kFails},

      // A literal followed by anything but whitespace, ")" or the end.
      {"7 000", kFails},
      {"7,000", kFails},
      {"7_000", kFails},
      {"7a", kFails},
      {"7;", kFails},
      {"7'", kFails},
      {"7e3x", kFails},
      {"(7)x", kFails},
      {"(7x", kFails},
      {"((7)]", kFails},

      // Words, quotes and the empty text.
      {"NaN", kFails},
      {"Infinity", kFails},
      {"-Infinity", kFails},
      {"x", kFails},
      {"_7", kFails},
      {"'7'", kFails},
      {"\"7\"", kFails},
      {"", kFails},
      {"   ", kFails},

      // Whitespace: tab, line feed, vertical tab, form feed, carriage
      // return, space and byte 160, each byte taken as it is.
      {"\t7\n", "7"},
      {"\v7\f\r", "7"},
      {bytes({160, '7', 160}), "7"},
      {bytes({'-', 160, '7'}), "-7"},
      {bytes({'(', 160, '7', 160, ')'}), "7"},
      {bytes({' ', '\t', '\n', '\v', '\f', '\r', 160, '7', 160, '\r', '\f', '\v', '\n', '\t', ' '}),
       "7"},
      {bytes({194, 160, '7'}), kFails},
      {bytes({28, '7'}), kFails},
      {bytes({133, '7'}), kFails},
      {bytes({'7', 133}), kFails},
      {bytes({0, '7'}), kFails},
      {bytes({'7', 0}), kFails},
      {bytes({'-', 0, '7'}), kFails},
      {bytes({'7', 160, 160}), "7"},
  };
  return rows;
}

TEST(Read, TableOfTexts) {
  for (const Row& row : table()) expectReads(row.text, row.value);
}

// Every byte in front of a literal and after it: only the seven whitespace
// bytes leave the value alone; no byte is decoded into anything else.
TEST(Read, EveryByteAroundALiteral) {
  const std::string whitespace = bytes({9, 10, 11, 12, 13, 32, 160});
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const bool space = whitespace.find(c) != std::string::npos;
    const bool digit = code >= '0' && code <= '9';
    const std::string d(1, c);
    expectReads(d + "7", space ? "7" : digit ? (d + "7").c_str() : code == '-' ? "-7" : kFails);
    expectReads("7" + d, space ? "7" : digit ? ("7" + d).c_str() : kFails);
    expectReads("-" + d + "7", space ? "-7" : digit ? ("-" + d + "7").c_str() : kFails);
  }
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(Read, DeepNestingNeitherCrashesNorMiscounts) {
  constexpr std::size_t kDepth = 100000;
  expectReads(repeated("(", kDepth) + "7" + repeated(")", kDepth), "7");
  expectReads(repeated("-(", kDepth) + "7" + repeated(")", kDepth), "7");
  expectReads(repeated("- (", kDepth + 1) + "7" + repeated(" )", kDepth + 1), "-7");
  expectReads(repeated("- ", kDepth + 1) + "7", "-7");
  expectReads(repeated("(", kDepth) + "7" + repeated(")", kDepth - 1), kFails);
  expectReads(repeated("(", kDepth - 1) + "7" + repeated(")", kDepth), kFails);
  expectReads(repeated("(", kDepth), kFails);
}

// Long literals read back digit for digit, in every base; a power of ten
// written with an exponent equals the same number written out.
TEST(Read, LongLiteralsAreExact) {
  std::string digits;
  unsigned state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1103515245u + 12345u;
    digits += static_cast<char>('0' + (state >> 16) % 10);
  }
  digits[0] = '9';
  EXPECT_EQ(read(digits).get_str(), digits);
  EXPECT_EQ(read("-(" + digits + ")").get_str(), "-" + digits);

  std::string hex = digits, octal = digits;
  for (char& c : hex) c = "0123456789abcdef"[(c - '0') * 7 % 16];
  for (char& c : octal) c = static_cast<char>('0' + (c - '0') % 8);
  hex[0] = 'f';
  octal[0] = '7';
  EXPECT_EQ(read("0x" + hex).get_str(16), hex);
  EXPECT_EQ(read("0o" + octal).get_str(8), octal);

  const std::string power = "1" + std::string(100000, '0');
  EXPECT_EQ(read("1e100000"), read(power));
  EXPECT_EQ(read("10e99999"), read(power));
  EXPECT_EQ(read(std::string(100000, '0') + "42"), 42);
}

// The literal's mantissa and exponent as written, the sign on the mantissa:
// neither a huge exponent nor a too large value costs anything yet.
TEST(ReadScaled, KeepsTheLiteralUnmultiplied) {
  struct Literal {
    std::string text;
    std::string mantissa;
    std::string exponent;
  };
  const Literal rows[] = {
      {"7", "7", "0"},
      {"-(7e3)", "-7", "3"},
      {"- -12e+05", "12", "5"},
      {"0x1e3", "483", "0"},
      {"3e-00", "3", "0"},
      {"1e30000000000", "1", "30000000000"},
      {"-1e99999999999999999999", "-1", "99999999999999999999"},
      {"0e99999999999999999999", "0", "99999999999999999999"},
  };
  for (const Literal& r : rows) {
    SCOPED_TRACE(r.text);
    const Scaled v = readScaled(r.text);
    EXPECT_EQ(v.mantissa.get_str(), r.mantissa);
    EXPECT_EQ(v.exponent.get_str(), r.exponent);
  }
  EXPECT_EQ(multiplyOut(readScaled("-(7e3)")), -7000);
  EXPECT_EQ(multiplyOut(readScaled("0e99999999999999999999")), 0);
  EXPECT_THROW(readScaled("1e-1"), ErrorCall);
  EXPECT_THROW(readScaled("x"), ErrorCall);
}

// A value too large to hold ends the run as out of memory, before any of it
// is built; the number reported is the size of the value refused.
// The request named is what the value would take.
std::size_t refusedRequest(const std::string& text) {
  try {
    read(text);
  } catch (const MemoryRefused& e) {
    return e.requested;
  }
  ADD_FAILURE() << text << " was built";
  return 0;
}

TEST(Read, ValuesTooLargeToHoldAreRefusedAsOutOfMemory) {
  const std::size_t request = refusedRequest("1e1000000000000");
  EXPECT_GE(request, 415241000000u);
  EXPECT_LE(request, 415241099999u);
  EXPECT_GT(refusedRequest("-(7e99999999999999999999)"), 0u);
  EXPECT_GT(refusedRequest("1e" + std::string(5000, '9')), 0u);
}

}  // namespace
}  // namespace quarnel::args

#pragma once
// Character classes of the integer syntax. Characters are bytes 0..255 with
// no decoding, so every test takes an unsigned char.

namespace quarnel::args {

constexpr bool isSpace(unsigned char c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 160;
}

constexpr bool isDecDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool isOctDigit(unsigned char c) {
  return c >= '0' && c <= '7';
}
constexpr bool isHexDigit(unsigned char c) {
  return isDecDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr bool isDigitOf(int base, unsigned char c) {
  return base == 8 ? isOctDigit(c) : base == 16 ? isHexDigit(c) : isDecDigit(c);
}

// The characters that run together into one operator token.
constexpr bool isSymbol(unsigned char c) {
  for (const char* s = "!@#$%&*+./<=>?\\^|:-~"; *s; ++s)
    if (c == static_cast<unsigned char>(*s)) return true;
  return false;
}

}  // namespace quarnel::args

#pragma once
// The bytes that eight consecutive draws put into the draw stream, for every
// pattern of outcomes. Data only, built at compile time, in plain arrays
// that are read without any function: every kernel unit may read it,
// whatever instructions it is compiled for.
#include <cstddef>
#include <cstdint>

namespace quarnel::random {

// Entry b holds the bytes of eight draws, bit j set where draw j gives 0,
// right-aligned in 16 bytes in reverse draw order (draw 0 takes the highest
// addresses): the pair "><" reversed, "|" for a bar. A store of all
// 16 bytes ending at the stream's bottom, followed by a step down of
// length[b] bytes, appends the eight draws; the bytes below are overwritten
// by the next store.
struct Expansion {
  char bytes[256][16]{};
  std::uint8_t length[256]{};
};

consteval Expansion makeExpansion() {
  Expansion e{};
  for (int b = 0; b < 256; ++b) {
    int at = 16;
    for (int j = 0; j < 8; ++j) {
      if (b >> j & 1) {
        e.bytes[b][--at] = '<';
        e.bytes[b][--at] = '>';
      } else {
        e.bytes[b][--at] = '|';
      }
    }
    e.length[b] = static_cast<std::uint8_t>(16 - at);
  }
  return e;
}

// Not inline: each unit that reads the table has its own copy, so none
// defines a symbol that another unit's could stand in for.
constexpr Expansion kExpansion = makeExpansion();

// Room a store may take below the last byte it appends.
inline constexpr std::size_t kExpansionSlack = 16;

}  // namespace quarnel::random

// A harness that logs the seed of its grid, so that the grid can be made again.
#include <quarnel/quarnel.hpp>

#include <iostream>

int main(int argc, char** argv) {
  // A fresh seed from the clocks, as the program takes it, or one from a log.
  const std::string seed = argc > 1 ? argv[1] : quarnel::clockSeed();
  std::clog << "grid seed " << seed << '\n';
  const std::string grid = quarnel::Grid(16, "3", quarnel::State::fromSeed(seed)).take(4);
  // The same seed makes the same grid again, here or in any other process.
  const std::string again = quarnel::Grid(16, "3", quarnel::State::fromSeed(seed)).take(4);
  std::cout << grid;
  return grid == again ? 0 : 1;
}

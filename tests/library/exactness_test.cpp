// The library's lines are the program's: for a state, the grid of a Grid
// from it is byte for byte what the program writes with its clocks pinned to
// give that state, and what the grid model computes, for every class of freq,
// every kind of width and any number of drawing threads.
#include <gtest/gtest.h>

#include <quarnel/quarnel.hpp>

#include <string>
#include <vector>

#include "support/grid_model.hpp"
#include "support/launch.hpp"

namespace quarnel::test {
namespace {

model::Gen genOf(const State& s) {
  return {s.first(), s.second()};
}

// Draws of one step, of two (from 2147483561 on, to the largest freq of two
// steps) and of many, for freq 1 (drawn from nowhere), positive, zero and
// negative.
const std::vector<std::string> kFreqs = {
    "1",
    "2",
    "3",
    "0",
    "-5",
    "1000",
    "2147483560",
    "2147483561",
    "4611685644765240720",
    "1180591620717411303424",  // 2^70: four steps
};

const std::vector<State> kStates = {
    State::fromSeed(13582500000000),  // the seed of the clocks the other tests pin
    State::fromComponents(1, 1),
    State::fromComponents(2147483562, 2147483398),
    State::fromComponents(977, 1234567),
};

std::string describe(std::size_t width, std::size_t height, const std::string& freq,
                     const State& s) {
  return std::to_string(width) + " x " + std::to_string(height) + ", freq " + freq + ", state (" +
         std::to_string(s.first()) + ", " + std::to_string(s.second()) + ")";
}

// The program's output for `quarnel width height freq` from state s.
std::string programGrid(std::size_t width, std::size_t height, const std::string& freq,
                        const State& s) {
  const Outcome o = run({.args = {std::to_string(width), std::to_string(height), freq},
                         .env = pinnedClocks(model::clocksFor(genOf(s)))});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  return o.out;
}

TEST(LibraryGrid, LinesAreTheProgramsAndTheModelsForEveryFreqAndWidth) {
  for (const State& s : kStates) {
    for (const std::string& freq : kFreqs) {
      for (const std::size_t width : {0, 1, 2, 80, 20011}) {
        const std::size_t height = width > 100 ? 3 : 40;
        SCOPED_TRACE(describe(width, height, freq, s));
        const std::string library = Grid(width, freq, s).take(height);
        ASSERT_EQ(library, programGrid(width, height, freq, s));
        ASSERT_EQ(library, model::grid(width, height, mpz_class(freq), model::clocksFor(genOf(s))));
      }
    }
  }
}

// Grids of many blocks of draws, long enough for the program to start its
// own drawing threads, from the library with none, one and three.
TEST(LibraryGrid, AnyNumberOfDrawingThreadsGivesTheProgramsLines) {
  const State s = kStates[0];
  for (const char* freq : {"3", "-5", "2147483561", "1"}) {
    SCOPED_TRACE(std::string("freq ") + freq);
    const std::string program = programGrid(80, 60000, freq, s);
    for (const int threads : {0, 1, 3}) {
      Grid grid(80, freq, s, {.threads = threads});
      EXPECT_TRUE(grid.take(60000) == program) << threads << " threads: the grids differ";
    }
  }
}

TEST(LibraryGrid, AMachineIntegerFreqIsItsText) {
  const State s = kStates[1];
  for (const std::int64_t freq : {std::int64_t{3}, std::int64_t{-5}, std::int64_t{1},
                                  std::int64_t{4611685644765240720}, INT64_MIN}) {
    SCOPED_TRACE(freq);
    EXPECT_EQ(Grid(80, freq, s).take(30), Grid(80, std::to_string(freq), s).take(30));
  }
  EXPECT_EQ(Grid("0x50", "3", s).take(30), Grid(80, 3, s).take(30));
}

// The state a grid hands back is where its lines left the generator: lines
// taken in pieces, and a new grid from the state after the first lines, go
// on with the same lines as one grid taken whole.
TEST(LibraryGrid, TheStateAfterLinesContinuesTheGrid) {
  for (const std::string& freq : kFreqs) {
    for (const std::size_t width : {1, 2, 7, 80, 20011}) {
      for (const int threads : {0, 2}) {
        SCOPED_TRACE(describe(width, 12, freq, kStates[0]) + ", threads " +
                     std::to_string(threads));
        const std::string whole = Grid(width, freq, kStates[0]).take(12);
        Grid first(width, freq, kStates[0], {.threads = threads});
        std::string pieces = first.take(5);
        pieces += first.take(0);
        pieces += first.take(2);
        Grid second(width, freq, first.state(), {.threads = threads});
        pieces += second.take(5);
        EXPECT_EQ(pieces, whole);
      }
    }
  }
}

// The state after the lines, against the model's generator stepped through
// the same draws.
TEST(LibraryGrid, TheStateAfterLinesIsTheModelsAfterTheirDraws) {
  for (const char* freq : {"1", "3", "2147483561", "1180591620717411303424"}) {
    for (const std::size_t width : {0, 1, 9, 80}) {
      SCOPED_TRACE(describe(width, 7, freq, kStates[3]));
      Grid grid(width, freq, kStates[3]);
      grid.take(7);
      model::Gen g = genOf(kStates[3]);
      for (int line = 0; line < 7; ++line)
        for (std::size_t k = width; k >= 2;)
          k -= model::randomIvalInteger(0, mpz_class(freq) - 1, g) == 0 ? 2 : 1;
      EXPECT_EQ(grid.state(), State::fromComponents(g.s1, g.s2));
    }
  }
}

// A grid the program refuses is refused with the message of its report.
TEST(LibraryGrid, FailuresAreThoseOfTheProgramsReports) {
  const std::vector<std::vector<std::string>> cases = {
      {"80", "3.5"},          {"-1", "3"},
      {"1e30", "3"},          {"1e30", "x"},
      {"2", "1e50000000000"}, {"1e50000000000", "3"},
      {"-0x10", "x"},         {"2", "-1e50000000000"},
  };
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(c[0] + " " + c[1]);
    const Outcome o = run({.args = {c[0], "1", c[1]}, .env = pinnedClocks(kSeconds, kCpuMicros)});
    ASSERT_EQ(o.status, 1);
    try {
      Grid(c[0], c[1], kStates[0]);
      ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
      EXPECT_EQ("quarnel: " + std::string(e.what()) + "\n", o.err);
    }
  }
}

TEST(LibraryState, SeedsMakeTheProgramsState) {
  for (const char* seed : {"0", "13582500000000", "-13582500000000", "2147483561",
                           "4611685644765240720", "123456789012345678901234567890"}) {
    SCOPED_TRACE(seed);
    const model::Gen g = model::createStdGen(mpz_class(seed));
    EXPECT_EQ(State::fromSeed(seed), State::fromComponents(g.s1, g.s2));
  }
  EXPECT_EQ(State::fromSeed(-13582500000000), State::fromSeed("13582500000000"));
  EXPECT_EQ(State::fromSeed("0x1F"), State::fromSeed(31));
  EXPECT_EQ(State::fromSeed("1e3"), State::fromSeed(1000));
}

}  // namespace
}  // namespace quarnel::test

// What the library promises where its caller errs or the process runs short:
// a Grid that can take no call refuses it with std::logic_error and writes
// nothing, and memory that cannot be had is an exception, never the end of
// the process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <quarnel/quarnel.hpp>

#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

const State kState = State::fromSeed(13582500000000);

// Every call of a grid that may write, into memory it must leave as it is.
void expectEveryCallRefused(Grid& grid) {
  std::vector<char> buffer(4, '?');
  EXPECT_THROW(grid.fill(buffer), std::logic_error);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "????");
  EXPECT_THROW(grid.take(1000), std::logic_error);
  bool handed = false;
  EXPECT_THROW(grid.send(1000, [&](const char*, std::size_t) { handed = true; }), std::logic_error);
  EXPECT_FALSE(handed);
  EXPECT_THROW(grid.state(), std::logic_error);
}

// A grid left part-way by a call that threw: its output's pending bytes and
// its line where they stood. Lines of no draws and of draws, whole and longer
// than a hand-over.
TEST(LibraryMisuse, AGridAfterAFailedCallRefusesEveryCall) {
  struct Case {
    const char* what;
    std::function<void(Grid&, std::stop_source&)> fail;
  };
  const std::vector<Case> cases = {
      {"a sink threw",
       [](Grid& g, std::stop_source&) {
         EXPECT_THROW(g.send(5000, [](const char*, std::size_t) { throw std::runtime_error("x"); }),
                      std::runtime_error);
       }},
      {"Stopped",
       [](Grid& g, std::stop_source& stop) {
         stop.request_stop();
         std::vector<char> big(std::size_t{1} << 20);
         EXPECT_THROW(g.fill(big), Stopped);
       }},
  };
  for (const Case& c : cases) {
    for (const std::size_t width : {3, 80, 20000}) {
      for (const char* freq : {"1", "3", "1180591620717411303424"}) {
        SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(width) + ", freq " + freq);
        std::stop_source stop;
        Grid grid(width, freq, kState, {.stop = stop.get_token()});
        c.fail(grid, stop);
        expectEveryCallRefused(grid);
      }
    }
  }
}

// A sink that calls its own grid, which is in the middle of a call.
TEST(LibraryMisuse, ACallFromTheGridsOwnSinkIsRefused) {
  Grid grid(80, "3", kState);
  std::size_t calls = 0;
  grid.send(3, [&](const char*, std::size_t) {
    ++calls;
    expectEveryCallRefused(grid);
  });
  EXPECT_GT(calls, 0u);
  // The outer call went on, and so does the grid.
  EXPECT_EQ(grid.take(1).size(), 81u);
}

TEST(LibraryMisuse, AGridMovedFromRefusesEveryCall) {
  Grid from(80, "3", kState);
  Grid to = std::move(from);
  expectEveryCallRefused(from);
  EXPECT_EQ(to.take(1).size(), 81u);
  from = Grid(5, "3", kState);  // assigned to, it is a grid again
  EXPECT_EQ(from.take(1).size(), 6u);
}

#ifndef QUARNEL_SANITIZED  // an address-space limit means nothing under a sanitizer
// In a child with 300 MB of address space and GMP's default memory
// functions, which end the process when an allocation fails: values of
// 415 MB are refused as out of memory, with nothing written, and the process
// goes on.
bool refusedAsOutOfMemory(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.kind() == Error::Kind::OutOfMemory;
  } catch (const std::bad_alloc&) {
    return true;
  }
  return false;
}

[[noreturn]] void underAnAddressSpaceOf300MB() {
  constexpr rlim_t kLimit = rlim_t{300} << 20;
  const rlimit limit{kLimit, kLimit};
  ::setrlimit(RLIMIT_AS, &limit);
  const bool grid = refusedAsOutOfMemory([] { Grid(2, "1e1000000000", kState).take(1); });
  const bool seed = refusedAsOutOfMemory([] { State::fromSeed("1e1000000000"); });
  const bool after = Grid(80, "3", kState).take(2).size() == 162;
  std::exit(grid && seed && after ? 0 : 1);
}

TEST(LibraryLowMemory, AValueThatCannotBeHeldIsAnErrorNotTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(underAnAddressSpaceOf300MB(), ::testing::ExitedWithCode(0), "^$");
}
#endif

}  // namespace
}  // namespace quarnel

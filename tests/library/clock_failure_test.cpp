// The clock functions of this executable are the pinned stand-ins of
// support/preload.c, linked in: a failed reading of the wall clock reaches
// the caller as the library's Error, with the program's message.
#include <gtest/gtest.h>

#include <quarnel/quarnel.hpp>

#include <cstdlib>
#include <functional>
#include <string>

namespace quarnel {
namespace {

TEST(LibraryClock, AFailedReadingIsAnErrorWithTheProgramsMessage) {
  ::setenv("PIN_CLOCK_FAIL_ERRNO", "14", 1);
  const std::function<void()> calls[] = {[] { clockSeed(); }, [] { State::fromClocks(); }};
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Clock);
      EXPECT_STREQ(e.what(), "getClockTime: failed (Bad address)");
    } catch (...) {
      ADD_FAILURE() << "not an Error";
    }
  }
  ::unsetenv("PIN_CLOCK_FAIL_ERRNO");
  EXPECT_NO_THROW(clockSeed());
}

}  // namespace
}  // namespace quarnel

// A thread's stop check, seen at the checkpoints of the thread that set it.
#include <gtest/gtest.h>

#include <thread>

#include "base/interrupt.hpp"

namespace quarnel {
namespace {

struct Stop {};

// Stops once asked to; counts the pure work it is inside.
class AskedStop final : public StopCheck {
 public:
  bool asked = false;
  int depth = 0;
  void checkpoint() override {
    if (asked) throw Stop{};
  }
  void enterPureWork() override {
    checkpoint();
    ++depth;
  }
  void leavePureWork() noexcept override { --depth; }
};

TEST(StopCheckScope, CheckpointsThrowOnlyOnceTheStopIsRequestedAndOnlyInsideTheScope) {
  AskedStop stop;
  EXPECT_NO_THROW(checkpoint());
  {
    const StopCheckScope scope(stop);
    EXPECT_NO_THROW(checkpoint());
    stop.asked = true;
    EXPECT_THROW(checkpoint(), Stop);
    // Another thread has scopes of its own.
    std::thread([] { EXPECT_NO_THROW(checkpoint()); }).join();
  }
  EXPECT_NO_THROW(checkpoint());
}

TEST(StopCheckScope, PureWorkStoppedAtItsEntryLeavesNoDepthBehind) {
  AskedStop stop;
  const StopCheckScope scope(stop);
  {
    const PureWork pure;
    EXPECT_EQ(stop.depth, 1);
  }
  stop.asked = true;
  EXPECT_THROW(PureWork(), Stop);
  EXPECT_EQ(stop.depth, 0);
}

}  // namespace
}  // namespace quarnel

// A caller's stop token, seen at the checkpoints of the thread that set it.
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "base/interrupt.hpp"

namespace quarnel {
namespace {

TEST(StopScope, CheckpointsThrowOnlyOnceTheStopIsRequestedAndOnlyInsideTheScope) {
  std::stop_source stop;
  EXPECT_NO_THROW(checkpoint());
  {
    const StopScope scope(stop.get_token());
    EXPECT_NO_THROW(checkpoint());
    stop.request_stop();
    EXPECT_THROW(checkpoint(), StopRequested);
    // Another thread has scopes of its own.
    std::thread([] { EXPECT_NO_THROW(checkpoint()); }).join();
  }
  EXPECT_NO_THROW(checkpoint());
}

TEST(StopScope, PureWorkStoppedAtItsEntryLeavesNoDepthBehind) {
  std::stop_source stop;
  stop.request_stop();
  const StopScope scope(stop.get_token());
  const std::sig_atomic_t before = pureWorkDepth;
  EXPECT_THROW(PureWork(), StopRequested);
  EXPECT_EQ(pureWorkDepth, before);
}

}  // namespace
}  // namespace quarnel

/*
 * Adds a hold variable to the launch's environment, then uses the "held" line in the run's log as
 * the marker to wait for and to cut at.
 */
#include "support/held_threads.hpp"

#include <string_view>
#include <utility>

namespace quarnel::test {
namespace {

constexpr std::string_view kHeld = "held\n";

Launch holding(Launch l) {
  l.env.push_back("PIN_HOLD_THREADS=1");
  return l;
}

}  // namespace

HeldThreadsRun::HeldThreadsRun(Launch l) : LoggedRun(holding(std::move(l))) {}

bool HeldThreadsRun::waitUntilHeld() {
  return readUntil([](const std::string& log) { return log.find(kHeld) != std::string::npos; },
                   kUnread);
}

// Cuts after the first marker only; a log without one gives an empty string.
std::string HeldThreadsRun::restOfLog() {
  const std::string& log = logToEnd();
  const std::size_t held = log.find(kHeld);
  return held == std::string::npos ? std::string() : log.substr(held + kHeld.size());
}

}  // namespace quarnel::test

#pragma once
// A run whose preload log (PIN_CLOCK_LOG in preload.c) the test reads while
// the run goes on, beside its output, which is read at a chosen pace and kept
// only as a hash: long grids without holding their bytes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "support/descriptors.hpp"
#include "support/launch.hpp"

namespace quarnel::test {

// FNV-1a over a stream of bytes.
struct StreamHash {
  std::uint64_t value = 14695981039346656037ull;
  std::uint64_t bytes = 0;
  void add(const char* data, std::size_t n);
};

// The hash of the first `n` bytes of a run's output (all of it when it ends
// sooner); the run is then interrupted.
StreamHash outputPrefix(const Launch& l, std::uint64_t n);

class LoggedRun {
 public:
  // The launch needs the preload (pinned clocks) in its environment.
  explicit LoggedRun(Launch l);

  // How the output is read meanwhile: not at all, as fast as it comes, or
  // at most this many bytes a second.
  static constexpr long kUnread = -1;
  static constexpr long kAtOnce = 0;

  // Reads the log, and the output at `pace`, until `done` holds for the log
  // so far, the output ends, or a generous deadline passes; whether `done`
  // held, or the output ended when `untilEnd`.
  bool readUntil(const std::function<bool(const std::string&)>& done, long pace,
                 bool untilEnd = false);
  // Reads the output to its end at `pace`.
  void readToEnd(long pace) {
    readUntil([](const std::string&) { return false; }, pace, true);
  }
  const std::string& log() const { return log_; }
  const StreamHash& output() const { return output_; }
  Child& child() { return *child_; }
  // Reaps the child once its output has ended (or after a signal); the rest
  // of the log is read.
  Outcome finish();
  // The whole log, once the child has ended (reaped through child()).
  const std::string& logToEnd();

 private:
  Channel logPipe_;
  std::string log_;
  StreamHash output_;
  bool outputEnded_ = false;
  bool logEnded_ = false;
  std::optional<Child> child_;
};

}  // namespace quarnel::test

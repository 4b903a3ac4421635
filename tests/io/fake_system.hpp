#pragma once
// A System whose every write(2) answer the test decides, recording what the
// stream asked of it.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "base/interrupt.hpp"
#include "io/system.hpp"

namespace quarnel::io::test {

// The answer to one write call: accept up to `count` bytes, or fail with `error`.
struct Reply {
  std::size_t count;
  int error;
};
inline Reply take(std::size_t n) {
  return {n, 0};
}
inline Reply fail(int errnum) {
  return {0, errnum};
}

// It is the stop check of the thread that makes it, too, while it lives: a
// checkpoint is recorded among the calls of the fake called last, as a
// stream looks at its checkpoint right after its own calls.
class FakeSystem final : public System, public StopCheck {
 public:
  explicit FakeSystem(bool terminal = false) : terminal_(terminal), scope_(*this) {}

  // Answers for the next write calls, in order; once they are used up every
  // write takes everything it is offered.
  std::deque<Reply> replies;
  std::vector<std::string> offers;  // the bytes offered by each write call
  std::string received;             // the bytes accepted, in order
  std::string events;               // 'w' write, 'c' checkpoint, 'p' wait for writability
  int terminalQuestions = 0;

  bool isTerminal() override {
    ++terminalQuestions;
    return terminal_;
  }
  WriteResult write(const char* data, std::size_t size) override {
    lastCalled = this;
    events += 'w';
    offers.emplace_back(data, size);
    Reply r{size, 0};
    if (!replies.empty()) {
      r = replies.front();
      replies.pop_front();
    }
    if (r.error != 0) return {-1, r.error};
    const std::size_t n = std::min(r.count, size);
    received.append(data, n);
    return {static_cast<ssize_t>(n), 0};
  }
  void waitWritable() override {
    lastCalled = this;
    events += 'p';
  }
  void checkpoint() override { lastCalled->events += 'c'; }
  void enterPureWork() override {}
  void leavePureWork() noexcept override {}

  std::vector<std::size_t> sizes() const {
    std::vector<std::size_t> out;
    for (const std::string& o : offers) out.push_back(o.size());
    return out;
  }

 private:
  static inline thread_local FakeSystem* lastCalled = nullptr;
  bool terminal_;
  StopCheckScope scope_;
};

// n bytes that differ from their neighbours, so that a lost, repeated or
// reordered byte shows. `from` sets where the pattern starts.
inline std::string pattern(std::size_t n, std::size_t from = 0) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (from + i * 7) % 90);
  return s;
}

// A list of write sizes written as runs: {{8100, 12}, {2800, 1}}.
inline std::vector<std::size_t> runs(std::initializer_list<std::pair<std::size_t, int>> parts) {
  std::vector<std::size_t> out;
  for (const auto& [size, times] : parts)
    out.insert(out.end(), static_cast<std::size_t>(times), size);
  return out;
}

}  // namespace quarnel::io::test

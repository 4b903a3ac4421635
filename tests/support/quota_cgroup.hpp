#pragma once
// A cgroup of the test's own with a CPU quota, for runs that it launches
// into it (Launch::cgroup): made under the hierarchy that holds the cpu
// controller, cgroup v2's where it does, else v1's, and removed at the end.
// Only root may make one.
#include <string>

namespace quarnel::test {

class QuotaCgroup {
 public:
  // `quotaMicros` of processor time in every 100000 µs.
  explicit QuotaCgroup(long quotaMicros);
  ~QuotaCgroup();
  QuotaCgroup(const QuotaCgroup&) = delete;
  QuotaCgroup& operator=(const QuotaCgroup&) = delete;

  // Empty when none could be made; then error() says why.
  const std::string& folder() const { return folder_; }
  const std::string& error() const { return error_; }

 private:
  std::string made_;
  std::string folder_;
  std::string error_;
};

}  // namespace quarnel::test

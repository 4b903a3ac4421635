#pragma once
// Descriptors that the tests hand to the program (or to the output code) as
// standard output, and ways of collecting what arrives at the other end. Every descriptor is made
// close-on-exec: the launcher gives the child only the one it names.
#include <chrono>
#include <string>
#include <vector>

namespace quarnel::test {

// An owned descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  void reset();

 private:
  int fd_ = -1;
};

// The end the test keeps and the end the child writes into.
struct Channel {
  Fd ours;
  Fd theirs;
};

Channel makePipe();
// The writing end of a pipe whose reading end is already closed.
Fd makeBrokenPipe();
// A socket that keeps the boundary of every write: each receive gives what
// one write(2) sent.
Channel makeRecordSocket();
// A pseudo-terminal in raw mode, so that bytes pass through unchanged; ours
// is the master, theirs the slave.
Channel makeTerminal();

// Everything that arrives until the writing side is gone (end of file, or EIO
// from a terminal master).
std::string drain(int fd);
// Exactly n bytes, or fewer if the writing side goes first.
std::string readExactly(int fd, std::size_t n);
// The same, or fewer once `patience` has passed: a writer that stalls
// fails the test instead of holding it.
std::string readWithin(int fd, std::size_t n, std::chrono::milliseconds patience);
// The records of a record socket until its writing side is gone.
std::vector<std::string> receiveRecords(int fd);

}  // namespace quarnel::test

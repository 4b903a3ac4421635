#pragma once
#include <sys/types.h>
#include <cstddef>

namespace quarnel::io {

// The result of one write(2): a count of accepted bytes, or -1 with errno.
struct WriteResult {
  ssize_t count;
  int error;
};

// What an output stream asks of the system. The process uses the real
// descriptor; tests substitute a fake that decides what every call returns.
class System {
 public:
  virtual ~System() = default;
  virtual bool isTerminal() = 0;  // asked once, when the stream is created
  virtual WriteResult write(const char* data, std::size_t size) = 0;
  virtual void waitWritable() = 0;  // blocks until a write may succeed again
};

}  // namespace quarnel::io

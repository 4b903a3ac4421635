#pragma once
#include "io/system.hpp"

namespace quarnel::io {

// A descriptor as the system really has it. The descriptor is only ever
// written, polled and asked isatty: no fcntl, no seek, no change of mode.
class PosixSystem final : public System {
 public:
  explicit PosixSystem(int fd) : fd_(fd) {}
  bool isTerminal() override;
  WriteResult write(const char* data, std::size_t size) override;
  void waitWritable() override;

 private:
  int fd_;
};

}  // namespace quarnel::io

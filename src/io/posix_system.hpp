#pragma once
#include "io/system.hpp"

namespace quarnel::io {

// A descriptor as the system really has it. The descriptor is only ever
// written, polled and asked isatty: no fcntl, no seek, no change of mode.
class PosixSystem final : public System {
 public:
  PosixSystem(int fd, void (*onCheckpoint)()) : fd_(fd), checkpoint_(onCheckpoint) {}
  bool isTerminal() override;
  WriteResult write(const char* data, std::size_t size) override;
  void waitWritable() override;
  void checkpoint() override { checkpoint_(); }

 private:
  int fd_;
  void (*checkpoint_)();
};

}  // namespace quarnel::io

#pragma once
#include <cstddef>
#include <span>
#include <stop_token>

#include "io/system.hpp"

namespace quarnel::library {

// Where a grid's bytes go instead of a descriptor: the output stream hands
// its full buffers and its flushes here, and each is passed on to the
// caller's target of the moment, a buffer or a sink. Nothing is ever refused
// or waited for. Its checkpoints are the caller's stop token.
class CallerOutput final : public io::System {
 public:
  using Sink = void (*)(void* context, const char* data, std::size_t size);

  explicit CallerOutput(std::stop_token stop) : stop_(std::move(stop)) {}

  // The next bytes are copied into `buffer`, which has room for them all.
  void intoBuffer(std::span<char> buffer) {
    buffer_ = buffer;
    sink_ = nullptr;
  }
  // The next bytes go to sink(context, ...).
  void intoSink(Sink sink, void* context) {
    sink_ = sink;
    context_ = context;
  }
  const std::stop_token& stop() const { return stop_; }

  bool isTerminal() override { return false; }
  io::WriteResult write(const char* data, std::size_t size) override;
  void waitWritable() override {}
  void checkpoint() override;

 private:
  std::stop_token stop_;
  std::span<char> buffer_;
  Sink sink_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace quarnel::library

#pragma once
#include <cstddef>
#include <cstring>
#include <span>
#include <stdexcept>

#include "base/interrupt.hpp"
#include "io/line_output.hpp"
#include "io/system.hpp"

namespace quarnel::library {

// A caller's sink in place of a descriptor: the output stream hands its full
// buffers and its flushes here, and each is passed on as it is. Nothing is
// ever refused or waited for.
class CallerSink final : public io::System {
 public:
  using Sink = void (*)(void* context, const char* data, std::size_t size);

  // The next bytes go to sink(context, ...).
  void to(Sink sink, void* context) {
    sink_ = sink;
    context_ = context;
  }

  bool isTerminal() override { return false; }
  io::WriteResult write(const char* data, std::size_t size) override {
    sink_(context_, data, size);
    return {static_cast<ssize_t>(size), 0};
  }
  void waitWritable() override {}

 private:
  Sink sink_ = nullptr;
  void* context_ = nullptr;
};

// The caller's memory as the output of lines: they are made in place, with
// no buffer between. The caller's stop is looked at after every
// kStopStride bytes or so of lines (after each line when lines are longer),
// where the program's output looks at its interrupt flag between
// hand-overs.
class CallerMemory final : public io::LineOutput {
 public:
  static constexpr std::size_t kStopStride = 8192;

  explicit CallerMemory(std::span<char> to) : at_(to.data()), left_(to.size()) {}

  Room lineRoom(std::size_t n) override {
    const std::size_t fit = left_ / (n + 1), stride = kStopStride / (n + 1);
    const std::size_t most = stride > 0 ? stride : 1;
    return {at_, fit < most ? fit : most};
  }
  void commitLines(std::size_t lines, std::size_t n) override {
    at_ += lines * (n + 1);
    left_ -= lines * (n + 1);
    checkpoint();
  }
  // Never needed: the memory is sized for whole lines.
  void handOverLine(const char* line, std::size_t n) override {
    if (left_ < n + 1) throw std::logic_error("quarnel: a line past the caller's memory");
    std::memcpy(at_, line, n);
    at_[n] = '\n';
    commitLines(1, n);
  }

 private:
  char* at_;
  std::size_t left_;
};

}  // namespace quarnel::library

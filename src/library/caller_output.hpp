#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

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

// The caller's stop is looked at after every kStopStride bytes or so of
// lines made in its memory (after each line when lines are longer), where
// the program's output looks at its interrupt flag between hand-overs.
inline constexpr std::size_t kStopStride = 8192;

// The lines of n bytes, with their newlines, made between two looks at the
// stop, out of `fit` that the memory holds.
constexpr std::size_t strideLines(std::size_t fit, std::size_t n) {
  const std::size_t stride = kStopStride / (n + 1);
  const std::size_t most = stride > 0 ? stride : 1;
  return fit < most ? fit : most;
}

// The caller's memory as the output of lines: they are made in place, with
// no buffer between.
class CallerMemory final : public io::LineOutput {
 public:
  explicit CallerMemory(std::span<char> to) : at_(to.data()), left_(to.size()) {}

  Room lineRoom(std::size_t n) override { return {at_, strideLines(left_ / (n + 1), n)}; }
  void commitLines(std::size_t lines, std::size_t n) override {
    at_ += lines * (n + 1);
    left_ -= lines * (n + 1);
    checkpoint();
  }
  // How lines drawn off the caller's thread arrive, one at a time; the
  // memory is sized for whole lines.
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

// A string as the output of `count` lines: it grows by a stride's worth of
// lines at a time, each zeroed by the growth just before the lines are made
// over it, while it is in the cache; its whole size is reserved first, so
// it is never moved. Nothing of it is touched before the first lines.
class StringLines final : public io::LineOutput {
 public:
  StringLines(std::string& to, std::uint64_t count) : to_(to), left_(count) {}

  Room lineRoom(std::size_t n) override {
    const std::size_t lines = strideLines(left_ < SIZE_MAX ? left_ : SIZE_MAX, n);
    to_.resize(to_.size() - pending_ + lines * (n + 1));
    pending_ = lines * (n + 1);
    return {to_.data() + to_.size() - pending_, lines};
  }
  void commitLines(std::size_t lines, std::size_t n) override {
    to_.resize(to_.size() - pending_ + lines * (n + 1));
    pending_ = 0;
    left_ -= lines;
    checkpoint();
  }
  void handOverLine(const char* line, std::size_t n) override {
    to_.resize(to_.size() - pending_);
    pending_ = 0;
    to_.append(line, n);
    to_.push_back('\n');
    --left_;
    checkpoint();
  }

 private:
  std::string& to_;
  std::uint64_t left_;
  std::size_t pending_ = 0;  // bytes of the last room, not yet committed
};

}  // namespace quarnel::library

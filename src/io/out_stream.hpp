#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/line_output.hpp"
#include "io/system.hpp"

namespace quarnel::io {

enum class BufferingMode { LineBuffering, BlockBuffering };

// An output stream with an 8192-byte buffer over one descriptor. After every
// operation that succeeds it holds 0 to 8191 pending bytes: a buffer that
// fills is handed over at once. Every refused write throws IOException naming
// the operation in progress; bytes the system accepted are never offered
// again and bytes it did not accept stay pending, up to a full buffer, which
// the next operation hands over first. Once a range is handed over whole,
// the work may be stopped: a write a signal cut short is finished first.
class OutStream final : public LineOutput {
 public:
  static constexpr std::size_t kCapacity = 8192;

  OutStream(System& system, const char* label);
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;

  void putStrLn(std::string_view text) {
    hPutStr(text);
    hPutChar('\n');
  }
  // The text between double quotes, then a newline. Only for texts with no
  // quote or backslash, which stand for themselves in the quoted form.
  void print(std::string_view text);
  void hPutStr(std::string_view text);  // texts never hold a newline
  void hPutChar(char c);
  void hFlush();

  // Lines appended in place, with the same hand-overs at the same points as
  // putStrLn of each: the room holds the lines whose bytes hPutStr would
  // append with no hand-over, and the newline of the last may fill the
  // buffer, which commitLines then hands over as hPutChar does. Line
  // buffered, it holds one line at most, as each newline hands it over.
  Room lineRoom(std::size_t n) override {
    const std::size_t lines = linesWithByteToSpare(n);
    return {buffer_ + pending_, mode_ == BufferingMode::LineBuffering && lines > 1 ? 1 : lines};
  }
  void commitLines(std::size_t lines, std::size_t n) override {
    pending_ += lines * (n + 1);
    if (lines != 0 && (pending_ == kCapacity || mode_ == BufferingMode::LineBuffering))
      commitPending(kPutChar);
  }
  void handOverLine(const char* line, std::size_t n) override { putStrLn({line, n}); }

 private:
  // The tests' view of the pending bytes and the mode.
  friend struct OutStreamProbe;

  // How many texts of n < SIZE_MAX bytes, each followed by one byte more,
  // fit after the pending bytes with each text leaving at least one byte of
  // the buffer free: a text appended so goes in without a hand-over.
  std::size_t linesWithByteToSpare(std::size_t n) const { return (kCapacity - pending_) / (n + 1); }
  static constexpr const char* kPutChar = "hPutChar";
  void commitPending(const char* location);
  // Writes all n ≤ kCapacity bytes, continuing short writes and waiting out
  // EINTR and EAGAIN. On a refusal the bytes not accepted become the pending
  // ones, and the failure is thrown.
  void handOver(const char* data, std::size_t n, const char* location);

  System& system_;
  const char* label_;
  BufferingMode mode_;
  std::size_t pending_ = 0;
  char buffer_[kCapacity];
};

}  // namespace quarnel::io

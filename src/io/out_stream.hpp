#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/system.hpp"

namespace quarnel::io {

enum class BufferingMode { LineBuffering, BlockBuffering };

// An output stream with an 8192-byte buffer over one descriptor. After every
// operation that succeeds it holds 0 to 8191 pending bytes: a buffer that
// fills is handed over at once. Every refused write throws IOException naming
// the operation in progress; bytes the system accepted are never offered
// again and bytes it did not accept stay pending, up to a full buffer, which
// the next operation hands over first.
class OutStream {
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
  // The same as count calls of putStrLn(text), with the same hand-overs at
  // the same points, but with the lines copied into the buffer in bulk.
  void putStrLnRepeated(std::string_view text, std::uint64_t count);
  void hPutStr(std::string_view text);  // texts never hold a newline
  void hPutChar(char c);
  void hFlush();

  // A line of n bytes can go straight into the buffer when it fits with a
  // byte to spare, exactly when hPutStr would append it without a hand-over.
  // Returns where to write it, or nullptr; then commitLine(n) adds the newline.
  char* lineSlot(std::size_t n) { return fitsWithByteToSpare(n) ? buffer_ + pending_ : nullptr; }
  void commitLine(std::size_t n) {
    pending_ += n;
    if (fitsWithByteToSpare(1) && mode_ == BufferingMode::BlockBuffering) {
      buffer_[pending_++] = '\n';  // what hPutChar does when nothing is handed over
      return;
    }
    hPutChar('\n');
  }

  // Room for whole lines of n bytes, each with its newline, appended as
  // lineSlot and commitLine append them, with no hand-over: where the next
  // one goes, and how many fit. None when the stream is line buffered, where
  // each newline hands the line over. appendLines(bytes) then counts the
  // lines written there.
  struct LineRoom {
    char* at;
    std::size_t lines;
  };
  LineRoom lineRoom(std::size_t n) {
    // Each line leaves at least one byte free after its newline: the last
    // of j fits when pending + j · (n + 1) ≤ kCapacity − 1.
    const std::size_t lines =
        mode_ == BufferingMode::BlockBuffering ? (kCapacity - 1 - pending_) / (n + 1) : 0;
    return {buffer_ + pending_, lines};
  }
  void appendLines(std::size_t bytes) { pending_ += bytes; }

  // For tests
  std::size_t pending() const { return pending_; }
  BufferingMode mode() const { return mode_; }
  std::string_view pendingBytes() const { return {buffer_, pending_}; }

 private:
  // Whether n more bytes leave at least one byte of the buffer free: then
  // they are appended without a hand-over.
  bool fitsWithByteToSpare(std::size_t n) const { return kCapacity - pending_ > n; }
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

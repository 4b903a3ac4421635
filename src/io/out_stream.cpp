#include "io/out_stream.hpp"

#include <cerrno>
#include <cstring>

#include "base/interrupt.hpp"
#include "io/io_error.hpp"

namespace quarnel::io {
namespace {
// The location that a refused hand-over made by hPutStr names: the
// system's own label for it, not the name of the operation.
constexpr const char* kCommitAndReleaseBuffer = "commitAndReleaseBuffer";
constexpr const char* kFlush = "hFlush";
}  // namespace

OutStream::OutStream(System& system, const char* label)
    : system_(system),
      label_(label),
      mode_(system.isTerminal() ? BufferingMode::LineBuffering : BufferingMode::BlockBuffering) {}

void OutStream::print(std::string_view text) {
  hPutChar('"');
  hPutStr(text);
  hPutChar('"');
  hPutChar('\n');
}

void OutStream::hPutStr(std::string_view text) {
  while (text.size() >= kCapacity) {  // a full chunk goes out after what is pending
    commitPending(kCommitAndReleaseBuffer);
    handOver(text.data(), kCapacity, kCommitAndReleaseBuffer);
    text.remove_prefix(kCapacity);
  }
  if (linesWithByteToSpare(text.size()) == 0) commitPending(kCommitAndReleaseBuffer);
  std::memcpy(buffer_ + pending_, text.data(), text.size());
  pending_ += text.size();
}

void OutStream::hPutChar(char c) {
  // A refused hand-over can leave a full buffer pending: it goes first.
  if (pending_ == kCapacity) commitPending(kPutChar);
  buffer_[pending_++] = c;
  if (pending_ == kCapacity || (mode_ == BufferingMode::LineBuffering && c == '\n'))
    commitPending(kPutChar);
}

void OutStream::hFlush() {
  if (pending_ > 0) commitPending(kFlush);
}

void OutStream::commitPending(const char* location) {
  handOver(buffer_, pending_, location);
  pending_ = 0;
}

void OutStream::handOver(const char* data, std::size_t n, const char* location) {
  if (n == 0) return;
  for (std::size_t accepted = 0; accepted < n;) {
    const WriteResult r = system_.write(data + accepted, n - accepted);
    if (r.count >= 0) {
      accepted += static_cast<std::size_t>(r.count);
    } else if (r.error == EAGAIN || r.error == EWOULDBLOCK) {
      system_.waitWritable();
    } else if (r.error != EINTR) {
      // What the system did not take stays pending (data may be the buffer
      // itself), so that it is never lost and never offered twice.
      pending_ = n - accepted;
      std::memmove(buffer_, data + accepted, pending_);
      throw IOException{errnoToIOError(location, r.error, label_, label_)};
    }
  }
  // A write that a signal cut short is finished first: the run looks at its
  // interrupt flag only once the whole range is out.
  checkpoint();
}

}  // namespace quarnel::io

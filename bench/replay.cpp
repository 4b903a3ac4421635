// replay MODE FILE WIDTH: the yardsticks of the whole-process figures. FILE
// is a recorded output of the program, lines of WIDTH characters each ended
// by a newline; both modes write it to standard output with the program's
// write(2) calls into a file or pipe (8192-byte block buffering: for
// WIDTH ≤ 8191 a call per ⌊8192 / (WIDTH + 1)⌋ whole lines, the rest at the
// end), and print the seconds those writes took to standard error.
//
//   lines   copies each line's bytes and then its newline into an 8192-byte
//           buffer, as the program does with the lines it builds, and hands
//           the buffer over whenever the program would: the cheapest run
//           that makes the program's copies and calls;
//   writes  makes the same calls straight from the recording, no copy and
//           no walk over the lines: the cost of the calls alone.
//
// The recording is mapped and read in before the clock starts, so neither
// reading it nor its page faults count.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t capacity = 8192;

// Hands [at, at + n) to descriptor 1, through short writes, EINTR and EAGAIN.
bool handOver(const char* at, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, at, n);
    if (w >= 0) {
      at += w;
      n -= static_cast<std::size_t>(w);
    } else if (errno == EAGAIN) {
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The output stream's pending bytes. With `copying` they live in the
// stream's own buffer, as in the program; without, they are the range of
// the recording they came from, which is always contiguous.
class Pending {
 public:
  Pending(bool copying, const char* recording) : copying_(copying), from_(recording) {}

  std::size_t size() const { return size_; }

  // Appends the n bytes at `at`, which follow the pending ones in the recording.
  void append(const char* at, std::size_t n) {
    if (copying_) {
      std::memcpy(buffer_ + size_, at, n);
    } else if (size_ == 0) {
      from_ = at;
    }
    size_ += n;
  }

  // Appends the newline that follows them.
  void newline() {
    if (copying_) buffer_[size_] = '\n';
    ++size_;
  }

  bool flush() {
    const bool ok = handOver(copying_ ? buffer_ : from_, size_);
    size_ = 0;
    return ok;
  }

 private:
  bool copying_;
  const char* from_;
  std::size_t size_ = 0;
  alignas(64) char buffer_[capacity];
};

// One line and its newline, as the program's hPutStr and hPutChar hand them
// over in block buffering.
bool putLine(Pending& pending, const char* line, std::size_t width) {
  for (; width >= capacity; line += capacity, width -= capacity) {
    if (!pending.flush() || !handOver(line, capacity)) return false;
  }
  if (capacity - pending.size() <= width && !pending.flush()) return false;
  pending.append(line, width);
  pending.newline();
  return pending.size() < capacity || pending.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 4 ? argv[1] : "";
  if (mode != "lines" && mode != "writes") {
    std::fprintf(stderr, "usage: replay lines|writes FILE WIDTH\n");
    return 2;
  }
  const std::size_t width = std::strtoul(argv[3], nullptr, 10);
  const int fd = ::open(argv[2], O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size % (width + 1) != 0) {
    std::fprintf(stderr, "replay: %s does not hold whole lines of width %zu\n", argv[2], width);
    return 2;
  }
  const char* data = "";
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) {
      std::perror(argv[2]);
      return 1;
    }
    data = static_cast<const char*>(map);
  }
  static Pending pending(mode == "lines", data);
  const auto start = std::chrono::steady_clock::now();
  if (mode == "writes" && width < capacity) {
    // Whole calls of m lines straight away: no walk over the lines, which
    // would cost more than the calls for the narrowest widths.
    const std::size_t call = capacity / (width + 1) * (width + 1);
    for (std::size_t at = 0; at < size; at += call) {
      if (!handOver(data + at, std::min(call, size - at))) return 1;
    }
  } else {
    for (const char* line = data; line != data + size; line += width + 1) {
      if (!putLine(pending, line, width)) return 1;
    }
    if (!pending.flush()) return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "%.6f\n", took.count());
  return 0;
}

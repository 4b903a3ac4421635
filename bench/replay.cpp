// replay FILE CHUNK: writes FILE to standard output in calls of CHUNK bytes,
// the last one shorter: for lines of W ≤ 8191 columns the program makes calls
// of ⌊8192 / (W + 1)⌋ · (W + 1) bytes, so this makes the same write(2) calls
// with no other work. The whole file is read into memory first; the time of
// the writes alone goes to standard error, in seconds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replay FILE CHUNK\n");
    return 2;
  }
  const std::size_t chunk = std::strtoul(argv[2], nullptr, 10);
  if (chunk == 0) return 2;
  const int fd = ::open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> data(static_cast<std::size_t>(st.st_size));
  for (std::size_t got = 0; got < data.size();) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n <= 0) {
      std::perror(argv[1]);
      return 1;
    }
    got += static_cast<std::size_t>(n);
  }
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t n = data.size() - at < chunk ? data.size() - at : chunk;
    const ssize_t w = ::write(STDOUT_FILENO, data.data() + at, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return 1;
    at += static_cast<std::size_t>(w);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "%.6f\n", took.count());
  return 0;
}

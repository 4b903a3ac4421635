// replay FILE: writes FILE to standard output in calls of 8192 bytes, the
// last one shorter: the same write(2) calls the program makes for lines that
// fill its buffer, with no other work. Reads the whole file first, so that
// only the writes are timed when the file is in the page cache.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay FILE\n");
    return 2;
  }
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
  for (std::size_t at = 0; at < data.size();) {
    std::size_t n = data.size() - at < 8192 ? data.size() - at : 8192;
    const ssize_t w = ::write(STDOUT_FILENO, data.data() + at, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return 1;
    at += static_cast<std::size_t>(w);
  }
  return 0;
}

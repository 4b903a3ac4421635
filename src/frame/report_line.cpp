#include "frame/report_line.hpp"

#include <sys/uio.h>
#include <unistd.h>
#include <cstring>

#include "frame/shutdown_handler.hpp"

namespace quarnel {
namespace {

// Reports name the program as it was invoked; with no invoked path at all
// there is nothing to take it from, so the program's own name stands in.
const char* prog_name = "quarnel";

}  // namespace

void setProgName(const char* invokedPath) {
  // Linux starts a program given an empty argument vector with one empty
  // path instead, so an empty path is no invoked path either.
  if (invokedPath == nullptr || *invokedPath == '\0') return;
  const char* slash = std::strrchr(invokedPath, '/');
  prog_name = slash ? slash + 1 : invokedPath;
}

void errorBelch(std::string_view message) {
  leavePureWorkForReport();
  iovec parts[] = {
      {const_cast<char*>(prog_name), std::strlen(prog_name)},
      {const_cast<char*>(": "), 2},
      {const_cast<char*>(message.data()), message.size()},
      {const_cast<char*>("\n"), 1},
  };
  [[maybe_unused]] const ssize_t ignored = ::writev(STDERR_FILENO, parts, 4);
}

}  // namespace quarnel

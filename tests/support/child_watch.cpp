/*
 * Asks the kernel about pipes through ioctl and fcntl, and about processes through the text under
 * /proc. The process readers go through procFile and turn missing text into a value of their own,
 * such as '?' or -1. Each answer is a snapshot that may be out of date at once, so a test that
 * needs a state to come about passes its check to waitUntil, which polls until a shared time
 * limit.
 */
#include "support/child_watch.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/descriptors.hpp"
#include "support/launch.hpp"

namespace quarnel::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

std::string procFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  // A file that cannot be opened inserts nothing, so a process that is gone reads as an empty
  // string.
  text << in.rdbuf();
  return text.str();
}

// A mask from /proc/<pid>/status, in hexadecimal: bit n − 1 for signal n.
unsigned long long statusMask(const std::string& status, const std::string& field) {
  // The leading newline ties the name to the start of a line; the 2 added below skips that newline
  // and the colon.
  const std::size_t at = status.find("\n" + field + ":");
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + field.size() + 2, nullptr, 16);
}

}  // namespace

bool waitUntil(const std::function<bool()>& holds) {
  const auto deadline = Clock::now() + kPatience;
  while (!holds()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // a poll interval
  }
  return true;
}

std::string readAtLeast(int fd, std::size_t n) {
  return readWithin(fd, n, kPatience);
}

int bytesInPipe(int fd) {
  // Stays -1 if the ioctl fails.
  int n = -1;
  ::ioctl(fd, FIONREAD, &n);
  return n;
}

int pipeCapacity(int fd) {
  return ::fcntl(fd, F_GETPIPE_SZ);
}

char procState(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  const std::size_t close = stat.rfind(')');  // the command name may hold anything
  // In "42 (a) b) S 1" the last parenthesis closes the name, and the state S stands two characters
  // after it.
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

long processorMillis(pid_t pid) {
  const std::string stat = procFile(pid, "stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // After the name: the state, then ten fields before user and system time.
  std::istringstream fields(stat.substr(close + 1));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  long user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  // Multiplying first keeps the fraction: at 100 ticks a second, 7 ticks give 7000 / 100 = 70 ms,
  // where 7 / 100 would be 0.
  return (user + system) * 1000 / ::sysconf(_SC_CLK_TCK);
}

long currentSyscall(pid_t pid) {
  // "<number> <arguments>...", "running", or "-1 ..." outside a call
  const std::string s = procFile(pid, "syscall");
  // Both "running" and "-1 ..." begin with something other than a digit and give -1, while call
  // number 0 is a valid answer.
  return s.empty() || !std::isdigit(static_cast<unsigned char>(s[0])) ? -1 : std::stol(s);
}

std::vector<pid_t> tasksOf(pid_t pid) {
  std::vector<pid_t> tasks;
  DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return tasks;
  while (const dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') tasks.push_back(static_cast<pid_t>(std::stol(e->d_name)));
  ::closedir(dir);
  return tasks;
}

bool signalPending(pid_t pid, int sig) {
  const std::string status = procFile(pid, "status");
  // Signal 15 is bit 14, or 4000 in the hexadecimal mask.
  const unsigned long long bit = 1ULL << (sig - 1);
  // SigPnd holds what waits for the main thread alone and ShdPnd what was sent to the process as a
  // whole.
  return ((statusMask(status, "SigPnd") | statusMask(status, "ShdPnd")) & bit) != 0;
}

bool waitAsleepOrGone(pid_t pid) {
  return waitUntil([pid] {
    const char s = procState(pid);
    // A zombie has already exited and '?' means there is no state to read; without these two, a
    // finished child would hold the wait until its deadline.
    return s == 'S' || s == 'Z' || s == '?';
  });
}

std::string pinnedGrid(const std::string& width, const std::string& height,
                       const std::string& freq) {
  return run({.args = {width, height, freq}, .env = pinnedClocks(kSeconds, kCpuMicros)}).out;
}

::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // The mismatch stops at the end of the shorter string, so "abc" and "ab" part at byte 2.
  const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << want.size()
         << " were expected, the first difference at byte " << (parted.first - got.begin());
}

}  // namespace quarnel::test

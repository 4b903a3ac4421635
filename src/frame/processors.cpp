/*
 * Takes the affinity mask's processor count and lowers it to the tightest cgroup CPU quota.
 * usableProcessors reads /proc/self/cgroup, quotaFolders turns its lines into candidate folders,
 * and quotaProcessors reads the quota files in each and keeps the least. A file that is missing or
 * does not parse becomes nullopt on the way up, which means no limit.
 */
#include "frame/processors.hpp"

#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>

#include "io/own_file.hpp"

namespace quarnel {
namespace {

constexpr std::string_view kSpace = " \t\n";

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A whole text as a decimal number (v1 writes -1 for no limit).
std::optional<std::int64_t> number(std::string_view s) {
  // from_chars skips no leading blanks, and a trailing newline would fail the whole-text test
  // below.
  s = trimmed(s);
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end test refuses a text such as "100x", of which from_chars reads only the front; "max"
  // fails outright and so sets no limit.
  if (error != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<int> processorsOf(std::optional<std::int64_t> quota,
                                std::optional<std::int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  // 250000 in every 100000 gives 2; 50000 gives 0, which is raised to 1.
  const std::int64_t whole = *quota / *period;
  return whole < 1 ? 1 : whole > INT32_MAX ? INT32_MAX : static_cast<int>(whole);
}

// Whether a comma-separated controller list names `name` itself.
bool names(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // Without a comma the substring is the whole rest. Entire names are compared, so
    // "cpuset,cpuacct" does not name "cpu".
    if (list.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The hierarchy's folder `base` with "/a/b" gives base/a/b, base/a and base:
// a quota binds every cgroup below it.
void addWithAncestors(std::vector<QuotaFolder>& to, const std::string& base, std::string_view path,
                      bool v2) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  for (;;) {
    std::string folder = base;
    folder.append(path);
    to.push_back({std::move(folder), v2});
    if (path.empty()) return;
    // Ends only because path starts with '/', which quotaFolders checks: each round cuts at the
    // last slash until path is empty and base itself has been added. Without a slash, rfind would
    // give npos and path would never shrink.
    path = path.substr(0, path.rfind('/'));
  }
}

// Small files in /sys and /proc, read whole; none when missing or unreadable.
std::optional<std::string> readSmallFile(const std::string& path) {
  const int fd = io::openOwnFile(path.c_str());
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(fd);
      // An error partway drops what was already read, so a cut-off number is never taken for a
      // quota.
      if (n < 0) return std::nullopt;
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

int affinityProcessors() {
  cpu_set_t set;
  // When the mask cannot be read, one processor is assumed, and usableProcessors then skips the
  // quota files.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int n = CPU_COUNT(&set);
  return n < 1 ? 1 : n;
}

}  // namespace

std::optional<int> cpuMaxProcessors(std::string_view cpuMax) {
  cpuMax = trimmed(cpuMax);
  const std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  return processorsOf(number(cpuMax.substr(0, space)), number(cpuMax.substr(space + 1)));
}

std::optional<int> cfsQuotaProcessors(std::string_view quota, std::string_view period) {
  return processorsOf(number(quota), number(period));
}

std::vector<QuotaFolder> quotaFolders(std::string_view procSelfCgroup) {
  std::vector<QuotaFolder> folders;
  while (!procSelfCgroup.empty()) {
    const std::size_t eol = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, eol);
    // Advances before the line is examined, so that each continue below moves on to the next line.
    procSelfCgroup.remove_prefix(eol == std::string_view::npos ? procSelfCgroup.size() : eol + 1);
    // "<hierarchy>:<controllers>:<path>"; the path may hold colons itself.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (path.empty() || path[0] != '/') continue;
    // "0::/a/b" is the unified hierarchy, whose folders lie directly under the root: /a/b, /a and
    // the root. "4:cpu,cpuacct:/a" goes to the other branch and gives /cpu,cpuacct/a and
    // /cpu,cpuacct.
    if (line.substr(0, first) == "0" && controllers.empty()) {
      addWithAncestors(folders, "", path, true);
    } else if (names(controllers, "cpu")) {
      // A v1 hierarchy is mounted in a folder named by its controllers.
      std::string base = "/";
      base.append(controllers);
      addWithAncestors(folders, base, path, false);
    }
  }
  return folders;
}

std::optional<int> quotaProcessors(const std::string& root, std::string_view procSelfCgroup) {
  std::optional<int> least;
  for (const QuotaFolder& f : quotaFolders(procSelfCgroup)) {
    std::string folder = root;
    folder.append(f.path).append("/");
    std::optional<int> here;
    if (f.v2) {
      if (const auto text = readSmallFile(folder + "cpu.max")) here = cpuMaxProcessors(*text);
    } else {
      const auto quota = readSmallFile(folder + "cpu.cfs_quota_us");
      // The period is read only once the quota was, so a period in hand means both can be
      // dereferenced.
      const auto period = quota ? readSmallFile(folder + "cpu.cfs_period_us") : std::nullopt;
      if (period) here = cfsQuotaProcessors(*quota, *period);
    }
    if (here && (!least || *here < *least)) least = here;
  }
  return least;
}

int usableProcessors() {
  const int mask = affinityProcessors();
  if (mask == 1) return 1;  // no quota can give fewer
  const auto cgroups = readSmallFile("/proc/self/cgroup");
  const std::optional<int> quota =
      cgroups ? quotaProcessors("/sys/fs/cgroup", *cgroups) : std::nullopt;
  // A quota can only lower the count: with a mask of 8, a quota of 2 gives 2 and a quota of 16
  // gives 8.
  return quota && *quota < mask ? *quota : mask;
}

}  // namespace quarnel

#pragma once
// How many processors this process may keep busy at once: those its affinity
// mask allows, and no more than its cgroup's CPU quota gives it time for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The processors a quota of `quota` microseconds in every `period` gives
// time for, rounded down and at least 1; none when there is no limit.
// cgroup v2's cpu.max holds "<quota> <period>" or "max <period>"; v1 keeps
// them in cpu.cfs_quota_us (-1: no limit) and cpu.cfs_period_us. Texts that
// do not read as such set no limit either.
std::optional<int> cpuMaxProcessors(std::string_view cpuMax);
std::optional<int> cfsQuotaProcessors(std::string_view quota, std::string_view period);

// A folder of a CPU controller that may hold a quota for this process,
// relative to the cgroup root, and which files hold it there.
struct QuotaFolder {
  std::string path;
  bool v2;  // cpu.max, else cpu.cfs_quota_us and cpu.cfs_period_us
};

// From the text of /proc/self/cgroup: every folder whose quota binds the
// process, its own cgroup's and those of all the cgroups above it, for the
// unified hierarchy and for a v1 hierarchy that holds the cpu controller.
std::vector<QuotaFolder> quotaFolders(std::string_view procSelfCgroup);

// The smallest quota among those folders under `root`; a folder without the
// files sets no limit.
std::optional<int> quotaProcessors(const std::string& root, std::string_view procSelfCgroup);

// The affinity mask's processors, or fewer when the cgroup quota (under
// /sys/fs/cgroup) allows less: at least 1. A few small file reads.
int usableProcessors();

}  // namespace quarnel

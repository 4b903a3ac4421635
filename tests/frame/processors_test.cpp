// The processors a run may use: the texts of the cgroup files as the kernel
// writes them, and a folder laid out as a cgroup root.
#include "frame/processors.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quarnel {
namespace {

TEST(Processors, FromCpuMax) {
  const struct {
    const char* text;
    std::optional<int> processors;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"100000 100000\n", 1},
      {"150000 100000\n", 1},
      {"200000 100000\n", 2},
      {"50000 100000\n", 1},
      {"1 100000", 1},
      {"1600000 100000", 16},
      {"", std::nullopt},
      {"100000", std::nullopt},
      {"-1 100000", std::nullopt},
      {"x 100000", std::nullopt},
      {"100000 0", std::nullopt},
      {"100000 100000 7", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cpuMaxProcessors(c.text), c.processors) << c.text;
}

TEST(Processors, FromCfsQuota) {
  const struct {
    const char* quota;
    const char* period;
    std::optional<int> processors;
  } cases[] = {
      {"-1\n", "100000\n", std::nullopt}, {"100000\n", "100000\n", 1},
      {"350000\n", "100000\n", 3},        {"20000\n", "100000\n", 1},
      {"100000", "", std::nullopt},       {"", "100000", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cfsQuotaProcessors(c.quota, c.period), c.processors) << c.quota << c.period;
}

std::vector<std::string> pathsOf(const std::vector<QuotaFolder>& folders, bool v2) {
  std::vector<std::string> paths;
  for (const QuotaFolder& f : folders)
    if (f.v2 == v2) paths.push_back(f.path);
  return paths;
}

// Each cgroup from its own up to the hierarchy's root, for the unified
// hierarchy and for the v1 one that holds cpu (not cpuacct or cpuset).
TEST(Processors, QuotaFoldersOfEveryCgroupAboveTheProcess) {
  const std::string hybrid =
      "9:name=systemd:/user.slice\n"
      "3:cpuset:/a\n"
      "2:cpuacct:/b\n"
      "1:cpu,cpuacct:/user.slice/session-2.scope\n"
      "0::/user.slice/session-2.scope\n";
  const auto folders = quotaFolders(hybrid);
  EXPECT_EQ(pathsOf(folders, false),
            (std::vector<std::string>{"/cpu,cpuacct/user.slice/session-2.scope",
                                      "/cpu,cpuacct/user.slice", "/cpu,cpuacct"}));
  EXPECT_EQ(pathsOf(folders, true),
            (std::vector<std::string>{"/user.slice/session-2.scope", "/user.slice", ""}));
  EXPECT_EQ(pathsOf(quotaFolders("0::/\n"), true), std::vector<std::string>{""});
  EXPECT_EQ(pathsOf(quotaFolders("4:cpu:/\n"), false), std::vector<std::string>{"/cpu"});
  // A path may hold colons; a line without a path is no cgroup.
  EXPECT_EQ(pathsOf(quotaFolders("0::/a:b/c"), true),
            (std::vector<std::string>{"/a:b/c", "/a:b", ""}));
  EXPECT_TRUE(quotaFolders("garbage\n1:cpu\n\n").empty());
}

// A fixture root: files written where the folders of a /proc/self/cgroup
// text point.
class CgroupRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quarnel-cgroup-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void put(const std::string& file, const std::string& text) {
    const std::filesystem::path path = root_ + file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  std::string root_;
};

TEST_F(CgroupRoot, TheSmallestQuotaAboveTheProcessWins) {
  const std::string self = "1:cpu:/a/b\n0::/x/y\n";
  EXPECT_EQ(quotaProcessors(root_, self), std::nullopt);  // no files: no limit
  put("/x/y/cpu.max", "max 100000\n");
  put("/x/cpu.max", "800000 100000\n");
  EXPECT_EQ(quotaProcessors(root_, self), 8);
  put("/cpu/a/b/cpu.cfs_quota_us", "-1\n");
  put("/cpu/a/b/cpu.cfs_period_us", "100000\n");
  put("/cpu/a/cpu.cfs_quota_us", "250000\n");
  put("/cpu/a/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(quotaProcessors(root_, self), 2);
  put("/x/y/cpu.max", "50000 100000\n");
  EXPECT_EQ(quotaProcessors(root_, self), 1);
  // A cgroup outside the process's path binds it not.
  EXPECT_EQ(quotaProcessors(root_, "0::/z\n"), std::nullopt);
}

// This process itself: at least one, and no more than its mask allows.
TEST(Processors, UsableAreAtLeastOneAndAtMostTheMask) {
  cpu_set_t set;
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  const int usable = usableProcessors();
  EXPECT_GE(usable, 1);
  EXPECT_LE(usable, CPU_COUNT(&set));
}

}  // namespace
}  // namespace quarnel

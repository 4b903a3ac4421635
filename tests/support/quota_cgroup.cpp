/*
 * Makes a cgroup with a CPU quota in three steps: find the mounted hierarchy that has the cpu
 * controller, make a folder there named after the process id, and write the quota into its control
 * files. A step that fails leaves its reason in error_ and folder_ empty. The destructor removes
 * the folder even if the quota was refused.
 */
#include "support/quota_cgroup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quarnel::test {
namespace {

// A file that cannot be opened gives an empty string, in which holdsWord finds nothing.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The flush comes before the check so that a value the kernel refuses at write time shows in the
// result.
bool put(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

// Compares whole words, so "cpuset" does not pass for "cpu"; the last word may still carry the
// file's newline.
bool holdsWord(const std::string& list, const std::string& word, char separator) {
  std::stringstream in(list);
  for (std::string w; std::getline(in, w, separator);)
    if (w == word || w == word + "\n") return true;
  return false;
}

// Where the cpu controller is mounted: "<folder> 2" or "<folder> 1".
struct Hierarchy {
  std::string folder;
  bool v2 = false;
};

// A v2 match returns at once, while a v1 match is only kept until the mounts run out. The folder
// stays empty when neither is found.
Hierarchy cpuHierarchy() {
  std::ifstream mounts("/proc/self/mounts");
  Hierarchy v1;
  for (std::string line; std::getline(mounts, line);) {
    std::stringstream fields(line);
    std::string device, folder, type, options;
    fields >> device >> folder >> type >> options;
    if (type == "cgroup2" && holdsWord(contents(folder + "/cgroup.controllers"), "cpu", ' '))
      return {folder, true};
    if (type == "cgroup" && holdsWord(options, "cpu", ',')) v1 = {folder, false};
  }
  return v1;
}

}  // namespace

QuotaCgroup::QuotaCgroup(long quotaMicros) {
  if (::geteuid() != 0) {
    error_ = "only root can make a cgroup";
    return;
  }
  const Hierarchy h = cpuHierarchy();
  if (h.folder.empty()) {
    error_ = "no cgroup hierarchy holds the cpu controller";
    return;
  }
  const std::string folder = h.folder + "/quarnel-test-" + std::to_string(::getpid());
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    error_ = "mkdir " + folder + ": " + std::strerror(errno);
    return;
  }
  made_ = folder;
  const std::string quota = std::to_string(quotaMicros);
  bool set;
  if (h.v2) {
    // The controller must be handed down to the new cgroup first.
    put(h.folder + "/cgroup.subtree_control", "+cpu");
    // A quota of 50000 writes "50000 100000", half of one processor's time.
    set = put(folder + "/cpu.max", quota + " 100000");
  } else {
    set = put(folder + "/cpu.cfs_period_us", "100000") && put(folder + "/cpu.cfs_quota_us", quota);
  }
  if (set)
    folder_ = folder;
  else
    error_ = "the quota of " + folder + " cannot be set";
}

QuotaCgroup::~QuotaCgroup() {
  // The runs in it have ended; a cgroup goes once it holds no process.
  if (!made_.empty()) ::rmdir(made_.c_str());
}

}  // namespace quarnel::test

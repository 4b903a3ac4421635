// The name at the head of every report comes from the invoked path alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "support/child_watch.hpp"
#include "support/launch.hpp"
#include "support/texts.hpp"

namespace quarnel::test {
namespace {

std::string directoryOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

// A directory of its own holding a link of another name to the program.
class LinkedProgram {
 public:
  LinkedProgram() {
    char pattern[] = "/tmp/quarnel-names-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    dir_ = pattern;
    if (::symlink(QUARNEL_EXE, link().c_str()) != 0)
      ADD_FAILURE() << "symlink: " << std::strerror(errno);
  }
  ~LinkedProgram() {
    ::unlink(link().c_str());
    ::rmdir(dir_.c_str());
  }
  LinkedProgram(const LinkedProgram&) = delete;
  LinkedProgram& operator=(const LinkedProgram&) = delete;
  std::string link() const { return dir_ + "/grid-maker"; }

 private:
  std::string dir_;
};

TEST(ProgramName, IsTheInvokedPathAfterItsLastSlash) {
  const LinkedProgram linked;
  struct Case {
    const char* how;
    std::string program, argv0;
    std::optional<std::string> cwd;
    std::string name;
  };
  const Case cases[] = {
      {"absolute path", QUARNEL_EXE, QUARNEL_EXE, {}, "quarnel"},
      {"relative path from its directory", "./quarnel", "./quarnel", directoryOf(QUARNEL_EXE),
       "quarnel"},
      {"a link of another name", linked.link(), linked.link(), {}, "grid-maker"},
      {"a bare name", QUARNEL_EXE, "gridgen", {}, "gridgen"},
      {"a path ending in a slash", QUARNEL_EXE, "/usr/local/bin/", {}, ""},
      // The name is text to print, never a format.
      {"printf directives", QUARNEL_EXE, "bin/%s%n%%", {}, "%s%n%%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const Outcome o =
        run({.args = {"4", "x", "3"}, .argv0 = c.argv0, .program = c.program, .cwd = c.cwd});
    EXPECT_EQ(o.err, c.name + ": Prelude.read: no parse\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.status, 1);
  }
}

// Linux hands a program started without any argument vector one empty path;
// with nothing to take a name from, the program's own name stands in. The
// usage line cannot reach a closed descriptor, which gives a report to read.
TEST(ProgramName, WithoutArgumentVectorIsTheProgramsOwn) {
  const Outcome o = run({.closeStdout = true, .emptyArgv = true});
  EXPECT_EQ(o.err, refusedOutputReport("hFlush", "invalid argument", EBADF));
  EXPECT_EQ(o.status, 1);
}

}  // namespace
}  // namespace quarnel::test

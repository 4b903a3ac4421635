// Process entry: start-up, the run, and the normal end.
#include <unistd.h>

#include <string_view>
#include <vector>

#include "frame/gmp_allocator.hpp"
#include "frame/out_of_memory.hpp"
#include "frame/report.hpp"
#include "frame/report_line.hpp"
#include "frame/run.hpp"
#include "frame/shutdown_handler.hpp"
#include "frame/stack.hpp"
#include "frame/streams.hpp"

namespace quarnel {
namespace {

std::vector<std::string_view> getArgs(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Runs the program; after it returns, standard output is flushed and the
// process ends with status 0. A flush that fails is reported like any other
// failed write: output that never arrived is not a success.
[[noreturn]] void runMainIO(const std::vector<std::string_view>& args) {
  const StopCheckScope interrupt(interruptCheck());
  io::LazyOutStream& out = stdoutStream();
  try {
    run(args, out);
    checkpoint();
    out.get().hFlush();
  } catch (const ErrorCall& e) {
    topHandler(e, out);
  } catch (const io::IOException& e) {
    topHandler(e, out);
  } catch (const MemoryRefused& e) {
    outOfMemory(e.requested);
  }
  ::_exit(0);
}

}  // namespace
}  // namespace quarnel

int main(int argc, char** argv) {
  using namespace quarnel;
  setProgName(argc > 0 ? argv[0] : nullptr);
  installGmpAllocator();
  if (!installShutdownHandler()) errorBelch("warning: failed to install SIGINT handler");
  std::vector<std::string_view> args = getArgs(argc, argv);
  runOnSufficientStack(
      [](void* p) { runMainIO(*static_cast<const std::vector<std::string_view>*>(p)); }, &args);
}

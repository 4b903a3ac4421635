#include "main/run.hpp"

#include <climits>
#include <cstdint>

#include "main/counts.hpp"
#include "main/lines/line_writer.hpp"

namespace quarnel {

void run(const std::vector<std::string_view>& args, io::LazyOutStream& out) {
  if (args.size() < 3) {
    out.get().print(kUsage);
    return;
  }
  LineCount n(readCount(args[1], "height"));
  // Width is converted with the first line, so not at all for no lines.
  if (n.isZero()) return;
  LineWriter lines(lineWidth(readCount(args[0], "width")), args[2]);
  // Counting down in a machine word's worth at a time.
  while (const std::uint64_t some = n.take(ULONG_MAX)) lines.writeLines(out, some);
}

}  // namespace quarnel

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
  mpz_class n = readCount(args[1], "height");
  // Width is converted with the first line, so not at all for no lines.
  if (n == 0) return;
  LineWriter lines(widthInMemory(readCount(args[0], "width")), args[2]);
  // Counting down in a machine word while the count fits in one.
  for (; !n.fits_ulong_p(); n -= ULONG_MAX) lines.writeLines(out, ULONG_MAX);
  lines.writeLines(out, n.get_ui());
}

}  // namespace quarnel

#pragma once
#include <string_view>
#include <vector>

#include "io/lazy_out_stream.hpp"

namespace quarnel {

inline constexpr std::string_view kUsage = "usage: quarnel width height freq";

// The program: the usage line for fewer than three arguments, else the grid.
void run(const std::vector<std::string_view>& args, io::LazyOutStream& out);

}  // namespace quarnel

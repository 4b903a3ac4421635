#pragma once
#include <string>

namespace quarnel {

// A failure that carries only its message, reported exactly as it stands.
struct ErrorCall {
  std::string message;
};

}  // namespace quarnel

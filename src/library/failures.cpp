/*
 * Gives the stop exception its fixed text, with no allocation.
 */
#include "quarnel/quarnel.hpp"

namespace quarnel {

const char* Stopped::what() const noexcept {
  return "interrupted";
}

}  // namespace quarnel

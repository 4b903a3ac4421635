#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "args/read.hpp"
#include "base/failure.hpp"
#include "base/interrupt.hpp"
#include "io/io_error.hpp"
#include "quarnel/quarnel.hpp"

namespace quarnel::library {

// A machine integer as the core's integer.
inline mpz_class integerOf(std::int64_t value) {
  static_assert(sizeof(long) == sizeof(std::int64_t), "GMP takes a long");
  return mpz_class(static_cast<long>(value));
}

// Runs f() and turns the failures of the program's core into the library's:
// ErrorCall and IOException into Error, a requested stop into Stopped.
template <class F>
decltype(auto) translated(F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const ErrorCall& e) {
    // The core calls with a message only for a text it cannot read and for
    // a negative count.
    throw Error(e.message == args::kNoParse ? Error::Kind::NoParse : Error::Kind::Negative,
                e.message);
  } catch (const io::IOException& e) {
    throw Error(Error::Kind::Clock, io::text(e.error));
  } catch (const StopRequested&) {
    throw Stopped();
  }
}

}  // namespace quarnel::library

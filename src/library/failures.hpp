#pragma once
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/failure.hpp"
#include "io/io_error.hpp"
#include "quarnel/quarnel.hpp"
#include "random/clock.hpp"

namespace quarnel::library {

// A machine integer as the core's integer.
inline mpz_class integerOf(std::int64_t value) {
  static_assert(sizeof(long) == sizeof(std::int64_t), "GMP takes a long");
  return mpz_class(static_cast<long>(value));
}

// Runs f() and turns the failures of the generator into the library's:
// ErrorCall, a refusal of memory and IOException into Error, each of the
// kind it carries. Stopped is the library's own already.
template <class F>
decltype(auto) translated(F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const ErrorCall& e) {
    throw Error(e.kind == ErrorCall::Kind::NoParse ? Error::Kind::NoParse : Error::Kind::Negative,
                e.message);
  } catch (const MemoryRefused& e) {
    char message[kOutOfMemoryMessageSize];
    formatOutOfMemory(message, e.requested);
    throw Error(Error::Kind::OutOfMemory, message);
  } catch (const random::ClockFailure& e) {
    throw Error(Error::Kind::Clock, io::text(e.error));
  } catch (const io::IOException& e) {
    throw Error(Error::Kind::System, io::text(e.error));
  }
}

}  // namespace quarnel::library

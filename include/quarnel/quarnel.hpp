#pragma once
// quarnel as a library: the program's grids of bars "|" and pairs "><",
// made in-process and reproducible from a generator state.
//
// A grid is the output of `quarnel width height freq`: lines of `width`
// characters, each followed by a newline, each built from its right end with
// a pair wherever a draw of [0, freq − 1] gives 0 and two or more columns are
// left, a bar otherwise. The program seeds its generator from the clocks at
// its first draw; here the caller gives the state, so that the same state
// gives the same lines, byte for byte the program's for clocks that give it.
//
// Failures are exceptions:
//   quarnel::Error    a failure the program would report: what() is its
//                     report's message ("Prelude.read: no parse",
//                     "width must not be negative", "out of memory
//                     (requested N bytes)" for a value or a line too large to
//                     hold, or the text of a failed clock reading).
//   quarnel::Stopped  the caller's stop token asked the work to stop.
//   std::bad_alloc    ordinary memory refused (GMP's own allocations follow
//                     the process's GMP memory functions).
//   std::out_of_range a precondition on a component of a state broken.
//   Whatever a sink throws passes through unchanged.
// After a Stopped, an exception from a sink or a std::bad_alloc in one of its
// calls, a Grid may only be destroyed or assigned to; so may a Grid moved
// from.
//
// The library never ends the process, writes to no descriptor, installs no
// signal handler and sets no process-wide hook (GMP's memory functions,
// operator new): those are the program's own.
//
// Threads: State is a plain value, and clockSeed and State's functions may
// run on any thread at once. A Grid is used by one thread at a time (any
// thread, one after another); different Grids run on different threads
// independently. A stop may be requested from any thread. The drawing threads
// a Grid is asked for are its own: they block every signal, make only draws,
// and end with the Grid.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__GNUC__)
#define QUARNEL_API __attribute__((visibility("default")))
#else
#define QUARNEL_API
#endif

namespace quarnel {

// A failure as the program would report it; what() is the report's message,
// without the program name before it.
class QUARNEL_API Error : public std::runtime_error {
 public:
  enum class Kind {
    NoParse,      // a text outside the program's integer syntax
    Negative,     // a count below zero: "<name> must not be negative"
    OutOfMemory,  // a value or a line too large to hold
    Clock,        // the wall clock could not be read
    System,       // another call to the system refused
  };
  Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// The caller's stop token asked the work to stop; what() is "interrupted".
class QUARNEL_API Stopped : public std::exception {
 public:
  const char* what() const noexcept override;
};

// The generator state: two components, the first in [1, 2147483562], the
// second in [1, 2147483398].
class QUARNEL_API State {
 public:
  // The state the program builds from a seed: the first component is
  // |seed| mod 2147483562 plus 1, the second ⌊|seed| / 2147483562⌋ mod
  // 2147483398 plus 1; so s and −s give the same state.
  static State fromSeed(std::int64_t seed);
  // The same for a seed of any size, given in the program's integer syntax
  // (decimal, 0x hexadecimal, 0o octal, exponents, parentheses, minus
  // signs). Throws Error (NoParse, or OutOfMemory for a value too large to
  // build).
  static State fromSeed(std::string_view seedText);
  // The state with these components. Throws std::out_of_range when either
  // lies outside its range.
  static State fromComponents(std::int32_t first, std::int32_t second);
  // The state the program's first draw would take now: fromSeed(clockSeed()).
  static State fromClocks();

  std::int32_t first() const noexcept { return first_; }
  std::int32_t second() const noexcept { return second_; }
  friend bool operator==(const State&, const State&) = default;

 private:
  State(std::int32_t first, std::int32_t second) : first_(first), second_(second) {}
  std::int32_t first_;
  std::int32_t second_;
};

// The seed the program takes at its first draw, in decimal: the processor
// time of the process so far in picoseconds (read first), plus 12345 times
// the wall clock's seconds since the epoch (read second). Two calls in one
// second may give the same seed. Throws Error (Clock) when the wall clock
// cannot be read.
QUARNEL_API std::string clockSeed();

struct GridOptions {
  // Drawing threads that make draws ahead while the calling thread builds
  // lines: 0 for none, else up to that many, as the program takes them on
  // that many processors beside its own: at most 4 for draws of one step,
  // beyond which more only slow the calling thread, and at most 8 for draws
  // of two. They serve a freq whose draws take one or two generator steps
  // (|freq| below about 4.6 · 10^18, freq not 1); other grids ignore them.
  // The lines are the same for every count; threads that cannot be started
  // are done without.
  int threads = 0;
  // Looked at where the program looks at its interrupt flag: between
  // hand-overs of 8192 bytes, inside a long line (at least every 65536
  // columns), while waiting for a drawing thread, and before and after each
  // long conversion of an integer (not inside one). A requested stop throws
  // Stopped.
  std::stop_token stop;
};

// The lines of one grid, one after another, from a given start state.
class QUARNEL_API Grid {
 public:
  // Lines of `width` columns with a pair at each step with chance 1/freq
  // (1/(2 − freq) for freq ≤ 0). Conversions happen in the program's order:
  // the width, then, for a width of 2 or more (and only then, as in the
  // program, which never looks at a freq no line needs), the freq's syntax,
  // whether its value can be built, the line's memory, and its value.
  // Throws Error (NoParse, Negative for a width below zero, OutOfMemory) or
  // Stopped.
  Grid(std::size_t width, std::string_view freq, State start, GridOptions options = {});
  Grid(std::size_t width, std::int64_t freq, State start, GridOptions options = {});
  Grid(std::string_view width, std::string_view freq, State start, GridOptions options = {});
  ~Grid();
  Grid(Grid&&) noexcept;
  Grid& operator=(Grid&&) noexcept;

  std::size_t width() const noexcept;
  // The bytes of one line with its newline: width() + 1.
  std::size_t lineSize() const noexcept { return width() + 1; }

  // Writes the next lines into `out`, each followed by a newline, as many
  // whole lines as it holds, and returns how many.
  std::uint64_t fill(std::span<char> out);
  // The next `count` lines, with their newlines, in one string.
  std::string take(std::uint64_t count);
  // Hands the next `count` lines, with their newlines, to sink(data, size)
  // in ranges of at most 8192 bytes (with context as its first argument),
  // which together are the lines in order; each range is valid only during
  // the call. The bytes are those the program hands to write(2), with the
  // same copies.
  using Sink = void (*)(void* context, const char* data, std::size_t size);
  void send(std::uint64_t count, Sink sink, void* context);
  // The same with any callable taking (const char* data, std::size_t size).
  template <class F>
  requires std::is_invocable_v<F&, const char*, std::size_t>
  void send(std::uint64_t count, F&& sink) {
    send(
        count,
        [](void* context, const char* data, std::size_t size) {
          (*static_cast<std::remove_reference_t<F>*>(context))(data, size);
        },
        const_cast<void*>(static_cast<const void*>(&sink)));
  }

  // The state after the draws of the lines made so far: a Grid of the same
  // width and freq from it goes on with the same lines.
  State state() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quarnel

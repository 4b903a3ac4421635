#pragma once
#include <cstddef>

namespace quarnel::io {

// Where the lines of a grid go, given by the product that makes them: the
// program's standard output, or the library's caller. Lines are appended in
// place: room() tells where the next ones go and how many fit there; they
// are written there, each followed by its newline, and commit() appends
// them. A line the room cannot hold is built elsewhere and handed over.
class LineOutput {
 public:
  struct Room {
    char* at;
    std::size_t lines;
  };
  // Room for whole lines of n bytes, each with its newline, that the output
  // appends with no hand-over before the newline of the last; none when the
  // next line must wait for one.
  virtual Room lineRoom(std::size_t n) = 0;
  // The first `lines` lines of the room have been written.
  virtual void commitLines(std::size_t lines, std::size_t n) = 0;
  // A line of n bytes at `line`, and its newline, for where the room holds
  // no line: after whatever hand-over it waits for.
  virtual void handOverLine(const char* line, std::size_t n) = 0;

 protected:
  ~LineOutput() = default;
};

}  // namespace quarnel::io

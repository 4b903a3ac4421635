#pragma once
// Runs the program with its standard output on one kind of destination and
// collects what arrived there.
#include <string>
#include <vector>

#include "support/launch.hpp"

namespace quarnel::test {

enum class Destination { Pipe, File, Terminal, RecordSocket, DevNull };

std::string nameOf(Destination d);

struct Delivery {
  Outcome outcome;
  std::string out;                   // every byte that reached the destination
  std::vector<std::string> records;  // one per write(2), for a record socket only
};

// Runs `launch` (which must leave standard output to this function) to its end.
Delivery runInto(Destination d, Launch launch);

}  // namespace quarnel::test

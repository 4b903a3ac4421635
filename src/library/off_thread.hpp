#pragma once
#include <functional>
#include <stop_token>

#include "io/line_output.hpp"

namespace quarnel::library {

// Work that one call of GMP can keep busy for seconds (the conversion of a
// freq of millions of digits, a draw of as many steps), run on a thread of
// its own so that the caller's thread ends the call the moment its stop is
// requested, wherever the work stands.
//
// The work owns what it touches (what it captures), and it hands every line
// it makes over to the calling thread, one at a time, which passes it on to
// `to`: it never touches the caller's memory itself. So the calling thread
// may leave it at any moment; left, it ends at its next checkpoint, or at
// its next line, and lets go of what it owns.
//
// The protocol, as the phase under the channel's lock:
//
//   phase      set by           then
//   Working    start, caller    worker: works; caller: waits for a change
//                               or its stop, and on its stop takes Left
//   LineReady  worker           caller: passes the line on, sets Working;
//                               worker: waits for that, or for Left
//   Done       worker           caller: joins, rethrows the work's failure
//   Left       caller           worker: throws Stopped at its next line,
//                               ends, and the last owner frees the channel
//
// The caller leaves on its stop (throwing Stopped) and when `to` throws
// (passing that on). Runs the work in the calling thread, into `to`, when
// no stop can be requested or no thread can be started.
void runOffThread(std::stop_token stop, std::function<void(io::LineOutput&)> work,
                  io::LineOutput& to);

}  // namespace quarnel::library

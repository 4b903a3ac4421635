/*
 * Runs a launch against one kind of destination and returns its outcome with the bytes that
 * arrived. Pipes, terminals and sockets go through collect, which reads while the child is
 * running. A file is read back after the run, and /dev/null leaves the output empty.
 */
#include "support/destinations.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "support/descriptors.hpp"

namespace quarnel::test {
namespace {

// Reads what a child wrote into `ours` while it runs, then reaps it.
Delivery collect(Channel channel, const Launch& launch, bool records) {
  Launch l = launch;
  // Only the number is lent to the launch; channel still owns the descriptor and must keep it open
  // until the child has started.
  l.stdoutFd = channel.theirs.get();
  Child child(l);
  channel.theirs.reset();  // the child holds the only writing end now
  Delivery d;
  if (records) {
    d.records = receiveRecords(channel.ours.get());
    for (const std::string& r : d.records) d.out += r;
  } else {
    d.out = drain(channel.ours.get());
  }
  // Reaping comes after reading, since a child that has filled the pipe blocks in its write until
  // someone empties it.
  d.outcome = child.finish();
  return d;
}

std::string readFile(const std::string& path) {
  const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw std::runtime_error("cannot read " + path);
  return drain(file.get());
}

}  // namespace

std::string nameOf(Destination d) {
  switch (d) {
    case Destination::Pipe:
      return "pipe";
    case Destination::File:
      return "file";
    case Destination::Terminal:
      return "terminal";
    case Destination::RecordSocket:
      return "socket";
    case Destination::DevNull:
      return "/dev/null";
  }
  return "?";
}

Delivery runInto(Destination d, Launch launch) {
  switch (d) {
    case Destination::Pipe:
      return collect(makePipe(), launch, false);
    case Destination::Terminal:
      return collect(makeTerminal(), launch, false);
    case Destination::RecordSocket:
      return collect(makeRecordSocket(), launch, true);
    case Destination::DevNull:
      launch.stdoutPath = "/dev/null";
      return {run(launch), "", {}};
    case Destination::File: {
      std::string path = "/tmp/quarnel-out-XXXXXX";
      // mkostemp replaces the six X characters in place, so path holds the real name from here on.
      const int fd = ::mkostemp(path.data(), O_CLOEXEC);
      if (fd < 0) throw std::runtime_error("mkostemp failed");
      ::close(fd);
      launch.stdoutPath = path;
      Delivery delivery{run(launch), "", {}};
      // A regular file reports its end at the current last byte, not when its writer is done, so
      // it is read only after run has returned.
      delivery.out = readFile(path);
      ::unlink(path.c_str());
      return delivery;
    }
  }
  throw std::logic_error("unknown destination");
}

}  // namespace quarnel::test

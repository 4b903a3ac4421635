#include "frame/stack.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <csignal>

#include "frame/out_of_memory.hpp"

namespace quarnel {
namespace {

bool ownStackSuffices() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kRunStack;
}

struct Start {
  void (*body)(void*);
  void* arg;
  sigset_t mask;  // the mask the process started with
};

void* runThread(void* p) {
  const Start& start = *static_cast<const Start*>(p);
  ::pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  start.body(start.arg);
  return nullptr;
}

}  // namespace

void runOnSufficientStack(void (*body)(void*), void* arg) {
  if (ownStackSuffices()) {
    body(arg);
    __builtin_unreachable();
  }
  Start start{body, arg, {}};
  sigset_t all;
  sigfillset(&all);
  // Blocked before the thread exists, so that it starts with every signal
  // blocked and takes none before its own mask is set.
  ::pthread_sigmask(SIG_SETMASK, &all, &start.mask);
  pthread_attr_t attributes;
  pthread_t thread;
  if (::pthread_attr_init(&attributes) != 0 ||
      ::pthread_attr_setstacksize(&attributes, kRunStack) != 0 ||
      ::pthread_create(&thread, &attributes, runThread, &start) != 0)
    outOfMemory(kRunStack);
  // The run ends the process; this thread never wakes.
  ::pthread_join(thread, nullptr);
  __builtin_unreachable();
}

}  // namespace quarnel

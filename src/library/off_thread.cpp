#include "library/off_thread.hpp"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/interrupt.hpp"
#include "library/token_stop.hpp"

namespace quarnel::library {
namespace {

enum class Phase { Working, LineReady, Done, Left };

struct Channel {
  std::mutex lock;
  std::condition_variable changed;
  Phase phase = Phase::Working;
  const char* line = nullptr;
  std::size_t width = 0;
  std::exception_ptr failure;
};

// The worker's output: no room, so that every line is made in the work's
// own memory and handed over here.
class HandOver final : public io::LineOutput {
 public:
  explicit HandOver(Channel& channel) : channel_(channel) {}
  Room lineRoom(std::size_t) override { return {nullptr, 0}; }
  void commitLines(std::size_t, std::size_t) override {}
  void handOverLine(const char* line, std::size_t n) override {
    std::unique_lock held(channel_.lock);
    if (channel_.phase == Phase::Left) throw Stopped();
    channel_.line = line;
    channel_.width = n;
    channel_.phase = Phase::LineReady;
    channel_.changed.notify_all();
    channel_.changed.wait(held, [&] { return channel_.phase != Phase::LineReady; });
    if (channel_.phase == Phase::Left) throw Stopped();
  }

 private:
  Channel& channel_;
};

void work(const std::shared_ptr<Channel>& channel, const std::stop_token& stop,
          const std::function<void(io::LineOutput&)>& f) {
  std::exception_ptr failure;
  try {
    TokenStop check(stop);
    const StopCheckScope scope(check);
    HandOver out(*channel);
    f(out);
  } catch (...) {
    failure = std::current_exception();
  }
  const std::lock_guard held(channel->lock);
  channel->failure = std::move(failure);
  if (channel->phase != Phase::Left) channel->phase = Phase::Done;
  channel->changed.notify_all();
}

// A thread that blocks every signal, as the drawing threads do: the
// caller's threads take them. Empty when none can be started.
std::thread started(std::function<void()> f) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread t;
  try {
    t = std::thread(std::move(f));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return t;
}

}  // namespace

void runOffThread(std::stop_token stop, std::function<void(io::LineOutput&)> f,
                  io::LineOutput& to) {
  if (!stop.stop_possible()) {  // nothing could end the call early
    f(to);
    return;
  }
  // One copy of the work (and of the long text it may hold), shared with a
  // worker that may outlive the call.
  const auto job = std::make_shared<const std::function<void(io::LineOutput&)>>(std::move(f));
  auto channel = std::make_shared<Channel>();
  std::thread worker = started([channel, stop, job] { work(channel, stop, *job); });
  if (!worker.joinable()) {
    (*job)(to);
    return;
  }
  const std::stop_callback wake(stop, [&channel] {
    const std::lock_guard held(channel->lock);
    channel->changed.notify_all();
  });
  std::unique_lock held(channel->lock);
  try {
    for (;;) {
      channel->changed.wait(
          held, [&] { return channel->phase != Phase::Working || stop.stop_requested(); });
      if (channel->phase == Phase::Done) break;
      if (channel->phase != Phase::LineReady) throw Stopped();
      held.unlock();
      to.handOverLine(channel->line, channel->width);
      held.lock();
      channel->phase = Phase::Working;
      channel->changed.notify_all();
    }
  } catch (...) {
    if (!held.owns_lock()) held.lock();
    channel->phase = Phase::Left;
    channel->changed.notify_all();
    held.unlock();
    worker.detach();
    throw;
  }
  held.unlock();
  worker.join();
  if (channel->failure) std::rethrow_exception(channel->failure);
}

}  // namespace quarnel::library

#pragma once

namespace quarnel {

// What work asks, at its checkpoints, whether it is to stop. The product the
// work is done for gives it: the program's acts on SIGINT, ending the
// process; the library's throws once its caller's stop is requested. Each
// thread sees the one of its innermost StopCheckScope; a thread with none
// (a drawing thread, or a test of one piece) is never stopped.
class StopCheck {
 public:
  // Returns when the work goes on; otherwise throws or ends the process.
  virtual void checkpoint() = 0;
  // Entering and leaving pure work (PureWork below). Entering is a
  // checkpoint of its own and, when it throws, leaves nothing behind;
  // leaving never throws, as it runs in a destructor.
  virtual void enterPureWork() = 0;
  virtual void leavePureWork() noexcept = 0;

 protected:
  ~StopCheck() = default;
};

extern thread_local constinit StopCheck* threadStopCheck;

// Makes `check` this thread's stop check while it lives.
class StopCheckScope {
 public:
  explicit StopCheckScope(StopCheck& check) : outer_(threadStopCheck) { threadStopCheck = &check; }
  ~StopCheckScope() { threadStopCheck = outer_; }
  StopCheckScope(const StopCheckScope&) = delete;
  StopCheckScope& operator=(const StopCheckScope&) = delete;

 private:
  StopCheck* outer_;
};

// The places where work may be stopped; only a short, bounded amount of
// work passes between two of them.
inline void checkpoint() {
  if (StopCheck* check = threadStopCheck) check->checkpoint();
}

// Marks a stretch of long computation that holds no write and no report and
// leaves nothing half-done that anyone outside could see: a conversion, the
// plan of a draw, a draw of many steps. Abandoning it is all that a
// checkpoint would do, so the product may stop it anywhere inside (the
// program's SIGINT handler acts at once there). Entering and leaving are
// checkpoints of their own, for a request raised just outside.
class PureWork {
 public:
  PureWork() : check_(threadStopCheck) {
    if (check_ != nullptr) check_->enterPureWork();
  }
  ~PureWork() {
    if (check_ != nullptr) check_->leavePureWork();
  }
  PureWork(const PureWork&) = delete;
  PureWork& operator=(const PureWork&) = delete;

 private:
  StopCheck* const check_;
};

}  // namespace quarnel

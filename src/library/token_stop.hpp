#pragma once
#include <stop_token>
#include <utility>

#include "base/interrupt.hpp"
#include "quarnel/quarnel.hpp"

namespace quarnel::library {

// The library's stop check: the caller's stop token, looked at wherever the
// program looks at its interrupt flag. A requested stop throws Stopped, at
// a checkpoint or on entering pure work; nothing stops pure work inside.
class TokenStop final : public StopCheck {
 public:
  explicit TokenStop(std::stop_token stop) : stop_(std::move(stop)) {}
  void checkpoint() override {
    if (stop_.stop_requested()) throw Stopped();
  }
  void enterPureWork() override { checkpoint(); }
  void leavePureWork() noexcept override {}

 private:
  std::stop_token stop_;
};

}  // namespace quarnel::library

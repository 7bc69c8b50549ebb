#pragma once
// "Changed since saved", as a flag that also counts how often it was raised.
// Every change of a holder or memo file raises it, wherever it happens, so the
// recovery journal learns that something changed since it last looked
// without a hook at each place that changes something.
#include <cstdint>

namespace vrk {

class ChangeFlag {
 public:
  ChangeFlag() = default;
  ChangeFlag(const ChangeFlag& other) : flag_(other.flag_) {}
  // Taking another's value is a change like any other: the count only grows.
  ChangeFlag& operator=(const ChangeFlag& other) { return *this = static_cast<bool>(other); }
  ChangeFlag& operator=(bool flag) {
    flag_ = flag;
    if (flag) ++countRaised_;
    return *this;
  }
  operator bool() const { return flag_; }  // NOLINT: used as the plain flag it replaces
  std::uint64_t countRaised() const { return countRaised_; }

 private:
  bool flag_ = false;
  std::uint64_t countRaised_ = 0;
};

}  // namespace vrk

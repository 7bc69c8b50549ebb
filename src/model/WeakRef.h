#pragma once
// Checked weak handles: whatever keeps a model object beyond the current call
// (history, result lists, node windows) keeps a WeakRef and asks it before
// touching the object, so a freed object is skipped instead of used.
//
// The object and its handles share a small token that the object marks dead
// when it goes. An object nobody refers to never makes one, so creating and
// freeing the many nodes of a file costs nothing here.
#include <utility>

namespace vrk {

class LiveToken {
 public:
  LiveToken() = default;
  LiveToken(const LiveToken&) = delete;
  LiveToken& operator=(const LiveToken&) = delete;

  bool alive() const { return alive_; }
  void kill() { alive_ = false; }
  void retain() { ++holders_; }
  // The last holder (the object or a handle) frees the token.
  void release();

 private:
  ~LiveToken() = default;
  bool alive_ = true;
  unsigned holders_ = 1;  // whoever made it
};

// T is a model object (it answers liveToken()).
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object)  // NOLINT
      : object_(object), token_(object ? object->liveToken() : nullptr) {
    if (token_) token_->retain();
  }
  WeakRef(const WeakRef& other) : object_(other.object_), token_(other.token_) {
    if (token_) token_->retain();
  }
  WeakRef(WeakRef&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)),
        token_(std::exchange(other.token_, nullptr)) {}
  WeakRef& operator=(WeakRef other) noexcept {
    std::swap(object_, other.object_);
    std::swap(token_, other.token_);
    return *this;
  }
  ~WeakRef() {
    if (token_) token_->release();
  }

  // The object, or null when it was freed.
  T* get() const { return token_ && token_->alive() ? object_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // The same object: a new object at a freed one's address is another.
  bool operator==(const WeakRef& other) const {
    return object_ == other.object_ && token_ == other.token_;
  }

 private:
  T* object_ = nullptr;
  LiveToken* token_ = nullptr;
};

}  // namespace vrk

#pragma once
#include <string>
#include <utility>
#include <variant>

namespace lentix::server {

// Why a publisher's document gave no result: it is no feed, is malformed, has no item, or a
// guard stopped the reading. An expected outcome for outside input, not a failure.
struct Refusal {
  std::string cause;
};

// What reading outside input gives: the value, or the refusal that says why there is none.
template <typename T>
class Converted {
 public:
  Converted(T value) : state_(std::move(value)) {}
  Converted(Refusal refusal) : state_(std::move(refusal)) {}

  explicit operator bool() const { return std::holds_alternative<T>(state_); }
  T& operator*() { return std::get<T>(state_); }
  const T& operator*() const { return std::get<T>(state_); }
  T* operator->() { return &std::get<T>(state_); }
  const T* operator->() const { return &std::get<T>(state_); }
  // Why there is no value; empty when there is one.
  const std::string& Cause() const {
    static const std::string kNone;
    const Refusal* refusal = std::get_if<Refusal>(&state_);
    return refusal ? refusal->cause : kNone;
  }

 private:
  std::variant<T, Refusal> state_;
};

}  // namespace lentix::server

// A value or the reason it could not be had. Readers of outside input return
// a Result so that the caller that gives up can say what failed, where and in
// which file; the caller reports the error once and decides what to do.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "base/bytes.h"

namespace base {

struct Error {
  std::string what;   // what was being read or checked, and why it failed
  size_t offset = 0;  // byte offset in the file or block where it failed
  std::string file;   // the file it came from, when known

  static Error At(std::string what, size_t offset, std::string file = {}) {
    return Error{std::move(what), offset, std::move(file)};
  }
  static Error From(const ByteError& e, std::string file = {}) { return Error{e.what, e.where, std::move(file)}; }
  // Sets the file when the reader did not know it; keeps a file already set.
  Error& In(std::string f) {
    if (file.empty()) file = std::move(f);
    return *this;
  }
  // "file: what at offset N", the one line the caller logs.
  std::string ToString() const;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Error& error() const { return std::get<1>(v_); }
  Error& error() { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// A step that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }
  Error& error() { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace base

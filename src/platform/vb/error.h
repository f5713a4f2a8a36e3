#pragma once
// The raised run-time error: a number, a description and the source that raised it.
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace vb {

// Error numbers of the runtime that callers test.
namespace err {
inline constexpr int32_t InvalidProcedureCall = 5;  // "Invalid procedure call or argument"
inline constexpr int32_t Overflow = 6;              // "Overflow"
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;  // "Subscript out of range"
inline constexpr int32_t DivisionByZero = 11;
inline constexpr int32_t TypeMismatch = 13;    // "Type mismatch"
inline constexpr int32_t InvalidPattern = 93;  // "Invalid pattern string"
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t PathNotFound = 76;
inline constexpr int32_t ObjectRequired = 424;       // "Object required"
inline constexpr int32_t NoSuchMember = 438;         // "Object doesn't support this property or method"
inline constexpr int32_t InvalidUseOfNull = 94;      // "Invalid use of Null"
inline constexpr int32_t ObjectVariableNotSet = 91;  // "Object variable or With block variable not set"
inline constexpr int32_t DuplicateKey = 457;  // "This key is already associated with an element of this collection"
}  // namespace err

// The runtime's standard description of an error number ("Application-defined or object-defined
// error" for numbers it does not know).
std::string ErrorDescription(int32_t number);

class Error : public std::runtime_error {
 public:
  // An empty description takes the runtime's standard text for the number.
  explicit Error(int32_t number, std::string description = {}, std::string source = {});

  int32_t Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }
  const std::string& Source() const noexcept { return source_; }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
};

[[noreturn]] void Raise(int32_t number, std::string description = {}, std::string source = {});

// The runtime error an exception stands for: a vb::Error as it is, any other exception as error 5
// (InvalidProcedureCall) with the exception's message as its description.
Error ToError(const std::exception& e);

// Runs steps that must all run even when one of them fails (a shutdown), keeping the first error
// a step raises as ToError gives it; later errors are dropped. What is no std::exception is not
// caught.
class FirstError {
 public:
  template <class F>
  void Step(F&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      if (!first_) first_ = ToError(e);
    }
  }
  explicit operator bool() const noexcept { return first_.has_value(); }
  const Error& operator*() const { return *first_; }
  // Throws the kept error, if a step raised one.
  void RaiseIfAny() const {
    if (first_) throw *first_;
  }

 private:
  std::optional<Error> first_;
};

}  // namespace vb

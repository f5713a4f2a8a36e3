/*
 * Turns run-time error numbers into exceptions that carry a text and a source. Raise builds an
 * Error and throws it, and the Error constructor asks ErrorDescription for a text when the caller
 * gives none. ToError goes the other way and makes an Error out of a caught exception.
 */
#include "platform/vb/error.h"

namespace vb {

std::string ErrorDescription(int32_t number) {
  switch (number) {
    case 3:
      return "Return without GoSub";
    case 5:
      return "Invalid procedure call or argument";
    case 6:
      return "Overflow";
    case 7:
      return "Out of memory";
    case 9:
      return "Subscript out of range";
    case 10:
      return "This array is fixed or temporarily locked";
    case 11:
      return "Division by zero";
    case 13:
      return "Type mismatch";
    case 52:
      return "Bad file name or number";
    case 53:
      return "File not found";
    case 55:
      return "File already open";
    case 57:
      return "Device I/O error";
    case 58:
      return "File already exists";
    case 61:
      return "Disk full";
    case 62:
      return "Input past end of file";
    case 70:
      return "Permission denied";
    case 75:
      return "Path/File access error";
    case 76:
      return "Path not found";
    case 91:
      return "Object variable or With block variable not set";
    case 93:
      return "Invalid pattern string";
    case 94:
      return "Invalid use of Null";
    case 424:
      return "Object required";
    case 429:
      return "ActiveX component can't create object";
    case 438:
      return "Object doesn't support this property or method";
    case 440:
      return "Automation error";
    case 450:
      return "Wrong number of arguments or invalid property assignment";
    case 457:
      return "This key is already associated with an element of this collection";
    default:
      return "Application-defined or object-defined error";
  }
}

// The base is initialized before the members, so it takes a copy and leaves description intact;
// the move into description_ comes last. what() and Description() therefore hold the same text.
Error::Error(int32_t number, std::string description, std::string source)
    : std::runtime_error(description.empty() ? ErrorDescription(number) : description),
      number_(number),
      description_(description.empty() ? ErrorDescription(number) : std::move(description)),
      source_(std::move(source)) {}

void Raise(int32_t number, std::string description, std::string source) {
  throw Error(number, std::move(description), std::move(source));
}

// The pointer form of dynamic_cast gives null for another type instead of throwing. The result is
// a copy, so it may outlive e. An exception with an empty message ends up with the standard text
// of error 5.
Error ToError(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e)) return *error;
  return Error(err::InvalidProcedureCall, e.what());
}

}  // namespace vb

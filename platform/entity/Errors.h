#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Export.h"

namespace Zamo {

// The framework's errors. Each names what was wrong; none leaves a half-done change behind.
class PELLIX_EXPORT Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value outside the range of its type.
class PELLIX_EXPORT RangeException : public Exception {
 public:
  using Exception::Exception;
};

// A find-or-create called with other constructor inputs than those of the present member.
class PELLIX_EXPORT ReinstantiationException : public Exception {
 public:
  using Exception::Exception;
};

// A null pointer handed where an object is required.
class PELLIX_EXPORT NullPointerException : public Exception {
 public:
  using Exception::Exception;
};

// Text that does not have the form of the value it should hold.
class PELLIX_EXPORT ParseException : public Exception {
 public:
  using Exception::Exception;
};

// A value of one type handed where another is required (reflection, entity-pointer text).
class PELLIX_EXPORT ConversionException : public Exception {
 public:
  using Exception::Exception;
};

// An unknown type, attribute or operation name given to reflection, or a write to a read-only
// attribute.
class PELLIX_EXPORT NameException : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] PELLIX_EXPORT void throwRangeException(std::string const& text);
[[noreturn]] PELLIX_EXPORT void throwMutatorReinstantiating(std::string const& what);
[[noreturn]] PELLIX_EXPORT void throwMutatorArgNullPointerException(std::string const& argument);
[[noreturn]] PELLIX_EXPORT void throwParseException(std::string const& text);
[[noreturn]] PELLIX_EXPORT void throwConversionException(std::string const& text);

// Raises the error of a field's parser again as a range error, with the field's name added.
[[noreturn]] PELLIX_EXPORT void rethrowFromDeserializeAttr(RangeException const& e,
                                                           std::string const& field);
[[noreturn]] PELLIX_EXPORT void rethrowFromDeserializeAttr(ParseException const& e,
                                                           std::string const& field);

// Ends the process after saying why: the response to a broken invariant, or to an exception
// that escaped a handler.
[[noreturn]] PELLIX_EXPORT void fatal(std::string const& what);

}  // namespace Zamo

// A broken internal invariant: fatal in every build, with the condition and its place.
#define ZAMO_ASSERT(cond, text)                                                                    \
  do {                                                                                             \
    if (!(cond))                                                                                   \
      ::Zamo::fatal(std::string("assertion failed: ") + (text) + " (" #cond ") at " __FILE__ ":" + \
                    std::to_string(__LINE__));                                                     \
  } while (0)

/*
 * Builds each message and throws it as the matching exception type, while a fatal error ends the
 * process without unwinding.
 */
#include "platform/entity/Errors.h"

#include <cstdio>
#include <cstdlib>

namespace Zamo {

void throwRangeException(std::string const& text) { throw RangeException(text); }

void throwMutatorReinstantiating(std::string const& what) {
  throw ReinstantiationException("re-instantiating " + what + " with other constructor inputs");
}

void throwMutatorArgNullPointerException(std::string const& argument) {
  throw NullPointerException("null pointer passed as " + argument);
}

void throwParseException(std::string const& text) { throw ParseException(text); }

void throwConversionException(std::string const& text) { throw ConversionException(text); }

void rethrowFromDeserializeAttr(RangeException const& e, std::string const& field) {
  // Prefixes accumulate outermost first: "bad" passed through "b", then "a", reads "a: b: bad".
  throw RangeException(field + ": " + e.what());
}

void rethrowFromDeserializeAttr(ParseException const& e, std::string const& field) {
  // Handlers for ParseException no longer catch this.
  throw RangeException(field + ": " + e.what());
}

void fatal(std::string const& what) {
  std::fprintf(stderr, "fatal: %s\n", what.c_str());
  // Abort need not flush stdio buffers, so the message goes out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace Zamo

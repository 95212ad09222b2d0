#pragma once

// Text forms. Every value prints to text and parses back from it:
//   - unsigned and signed integers in decimal, doubles with enough digits to read back equal;
//   - bools as True and False;
//   - strings in single quotes, with \\, \' and \xHH for bytes that are not printable;
//   - enumerations by the name of their value (a value without a name as its number);
//   - value types as Value('Qualified::Name', ** {'field': text, ...}), fields in declaration
//     order (see Value.h);
//   - an absent optional as None.
// TextForm<T> holds the two directions; toStrep and fromStrep are the entries. A parser consumes
// what it reads from a CharRange and raises ParseException where a fixed piece of text does not
// match, RangeException where a number or value is out of its type's range. Within a value, a
// field whose text does not parse at all is a RangeException naming the field (deserializeAttr).

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Export.h"
#include "platform/entity/Errors.h"

namespace Zamo {

// A window on text being parsed; parsers move its start forward.
class PELLIX_EXPORT CharRange {
 public:
  CharRange(char const* begin, char const* end) : p_(begin), end_(end) {}
  explicit CharRange(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}
  bool empty() const { return p_ == end_; }
  std::size_t size() const { return std::size_t(end_ - p_); }
  char peek() const { return empty() ? '\0' : *p_; }
  char const* begin() const { return p_; }
  char const* end() const { return end_; }
  void advance(std::size_t n) { p_ += n; }
  std::string_view rest() const { return {p_, size()}; }
  bool startsWith(std::string_view s) const { return rest().substr(0, s.size()) == s; }
  // Consumes `s` if the text starts with it.
  bool tryConsume(std::string_view s);
  // Consumes `s` or raises ParseException naming what was expected and what stood there.
  void consume(std::string_view s);

 private:
  char const* p_;
  char const* end_;
};

template <class T, class = void>
struct TextForm;

template <class T>
concept HasTextForm = requires(std::string& out, T const& v, CharRange& in) {
  TextForm<T>::print(out, v);
  { TextForm<T>::parse(in) } -> std::same_as<T>;
};

template <class T>
void printText(std::string& out, T const& v) {
  TextForm<T>::print(out, v);
}

template <class T>
std::string toStrep(T const& v) {
  std::string out;
  TextForm<T>::print(out, v);
  return out;
}

// Parses the whole of `text`; anything left over is a parse error.
template <class T>
T fromStrep(std::string_view text) {
  CharRange in(text);
  T v = TextForm<T>::parse(in);
  if (!in.empty())
    throwParseException("unexpected text after the value: '" +
                        std::string(in.rest().substr(0, 40)) + "'");
  return v;
}

// Reads one field of a value. Text that the field's parser refuses, whether out of range or not
// of the field's form at all, is a range error of the field: raised with the field's name added
// to what the parser said. Only the fixed text around the fields is a parse error.
template <class T>
void deserializeAttr(CharRange& in, T& out, char const* name) {
  try {
    out = TextForm<T>::parse(in);
  } catch (RangeException const& e) {
    rethrowFromDeserializeAttr(e, name);
  } catch (ParseException const& e) {
    rethrowFromDeserializeAttr(e, name);
  }
}

PELLIX_EXPORT void printQuoted(std::string& out, std::string_view s);
PELLIX_EXPORT std::string parseQuoted(CharRange& in);
PELLIX_EXPORT std::uint64_t parseUnsigned(CharRange& in, std::uint64_t max, char const* typeName);
PELLIX_EXPORT std::int64_t parseSigned(CharRange& in, std::int64_t min, std::int64_t max,
                                       char const* typeName);
PELLIX_EXPORT void printDouble(std::string& out, double v);
PELLIX_EXPORT double parseDouble(CharRange& in);

template <>
struct TextForm<bool> {
  static void print(std::string& out, bool v) { out += v ? "True" : "False"; }
  static bool parse(CharRange& in) {
    if (in.tryConsume("True")) return true;
    if (in.tryConsume("False")) return false;
    throwParseException("expected True or False at '" + std::string(in.rest().substr(0, 20)) + "'");
  }
};

template <class T>
struct TextForm<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                    !std::is_same_v<T, char>>> {
  static void print(std::string& out, T v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
  static T parse(CharRange& in) {
    if constexpr (std::is_unsigned_v<T>) {
      return T(parseUnsigned(in, std::numeric_limits<T>::max(), typeName()));
    } else {
      return T(parseSigned(in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                           typeName()));
    }
  }
  static char const* typeName() {
    constexpr int bits = sizeof(T) * 8;
    if constexpr (std::is_unsigned_v<T>) {
      return bits == 8 ? "U8" : bits == 16 ? "U16" : bits == 32 ? "U32" : "U64";
    } else {
      return bits == 8 ? "S8" : bits == 16 ? "S16" : bits == 32 ? "S32" : "S64";
    }
  }
};

template <>
struct TextForm<double> {
  static void print(std::string& out, double v) { printDouble(out, v); }
  static double parse(CharRange& in) { return parseDouble(in); }
};

template <>
struct TextForm<std::string> {
  static void print(std::string& out, std::string const& v) { printQuoted(out, v); }
  static std::string parse(CharRange& in) { return parseQuoted(in); }
};

template <class T>
struct TextForm<std::optional<T>> {
  static void print(std::string& out, std::optional<T> const& v) {
    if (v)
      TextForm<T>::print(out, *v);
    else
      out += "None";
  }
  static std::optional<T> parse(CharRange& in) {
    if (in.tryConsume("None")) return std::nullopt;
    return TextForm<T>::parse(in);
  }
};

// The text a value takes as an argument of a log message or a trace line: a string as it is, a
// number in decimal, a type with a customary display (an interface name, an address) as that,
// anything else in its text form. A type offers a display by declaring
// `std::string zamoDisplay(T const&)` beside it.
template <class T>
std::string displayText(T const& v) {
  if constexpr (std::is_convertible_v<T const&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (requires { zamoDisplay(v); }) {
    return zamoDisplay(v);
  } else {
    return toStrep(v);
  }
}

}  // namespace Zamo

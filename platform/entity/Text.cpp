/*
 * Reads and writes the basic pieces that the TextForm templates build on: fixed text, quoted
 * strings and numbers. Parsers share one CharRange and move its start past what they read, so the
 * next parser continues there. A failed number or fixed text leaves the range where it was, while
 * a failed quoted string leaves it partway through.
 */
#include "platform/entity/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Zamo {

namespace {

std::string excerpt(CharRange const& in) {
  std::string s;
  // The limit counts source bytes; escaping can make the excerpt longer.
  printQuoted(s, in.rest().substr(0, 24));
  return s;
}

}  // namespace

bool CharRange::tryConsume(std::string_view s) {
  if (!startsWith(s)) return false;
  p_ += s.size();
  return true;
}

void CharRange::consume(std::string_view s) {
  if (tryConsume(s)) return;
  std::string expected;
  printQuoted(expected, s);
  throwParseException("expected " + expected + " at " + excerpt(*this));
}

void printQuoted(std::string& out, std::string_view s) {
  static char const hex[] = "0123456789abcdef";
  out += '\'';
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative and index hex out of bounds. Byte
    // 0x0a gives digits 0 and 10, printed as \x0a.
    auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7f) {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  out += '\'';
}

std::string parseQuoted(CharRange& in) {
  if (!in.tryConsume("'")) throwParseException("expected a quoted string at " + excerpt(in));
  std::string s;
  auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  while (true) {
    if (in.empty()) throwParseException("unterminated quoted string");
    char c = in.peek();
    in.advance(1);
    if (c == '\'') return s;
    if (c != '\\') {
      s += c;
      continue;
    }
    if (in.empty()) throwParseException("unterminated escape in a quoted string");
    char e = in.peek();
    in.advance(1);
    if (e == '\\' || e == '\'') {
      // The size test comes first so that both digits lie inside the range. For \x4a the byte is 4
      // * 16 + 10 = 74, the letter J.
      s += e;
    } else if (e == 'x' && in.size() >= 2 && hexDigit(in.begin()[0]) >= 0 &&
               hexDigit(in.begin()[1]) >= 0) {
      s += char(hexDigit(in.begin()[0]) * 16 + hexDigit(in.begin()[1]));
      in.advance(2);
    } else {
      throwParseException("bad escape in a quoted string");
    }
  }
}

std::uint64_t parseUnsigned(CharRange& in, std::uint64_t max, char const* typeName) {
  std::uint64_t v = 0;
  auto r = std::from_chars(in.begin(), in.end(), v);
  if (r.ec == std::errc::invalid_argument)
    throwParseException(std::string("expected a number at ") + excerpt(in));
  // from_chars catches what exceeds 64 bits, and max the narrower types: 300 with max 255 is a
  // range error. A leading minus was already refused above as not a number.
  if (r.ec == std::errc::result_out_of_range || v > max) {
    throwRangeException(std::string("number out of range for ") + typeName);
  }
  in.advance(std::size_t(r.ptr - in.begin()));
  return v;
}

std::int64_t parseSigned(CharRange& in, std::int64_t min, std::int64_t max, char const* typeName) {
  std::int64_t v = 0;
  auto r = std::from_chars(in.begin(), in.end(), v);
  if (r.ec == std::errc::invalid_argument)
    throwParseException(std::string("expected a number at ") + excerpt(in));
  if (r.ec == std::errc::result_out_of_range || v < min || v > max) {
    throwRangeException(std::string("number out of range for ") + typeName);
  }
  // Reading stops at the first character that cannot continue the number: "-12, " leaves ", " to
  // the caller.
  in.advance(std::size_t(r.ptr - in.begin()));
  return v;
}

void printDouble(std::string& out, double v) {
  char buf[40];
  // The longest such text is 24 characters, so the buffer suffices and r.ec needs no test.
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back equal
  out.append(buf, r.ptr);
}

double parseDouble(CharRange& in) {
  double v = 0;
  auto r = std::from_chars(in.begin(), in.end(), v);
  if (r.ec == std::errc::invalid_argument)
    throwParseException("expected a number at " + excerpt(in));
  if (r.ec == std::errc::result_out_of_range) throwRangeException("number out of range for double");
  in.advance(std::size_t(r.ptr - in.begin()));
  return v;
}

}  // namespace Zamo

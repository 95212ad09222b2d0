/*
 * Turns numbers into hexadecimal digits and fills a format in one left-to-right pass, so inserted
 * argument text is never scanned for placeholders.
 */
#include "platform/diagnostics/Placeholders.h"

namespace Zamo {

std::string hexText(std::uint64_t bits) {
  static char const digits[] = "0123456789abcdef";
  char buf[16];
  char* p = buf + sizeof buf;
  // The body runs at least once, so zero gives "0"; 0x2f stores f, then 2 in front of it.
  do {
    *--p = digits[bits & 15];
    bits >>= 4;
  } while (bits != 0);
  return std::string(p, buf + sizeof buf);
}

std::string fillPlaceholders(std::string_view format, std::span<FormatArg const> args) {
  std::size_t size = format.size();
  for (auto const& a : args) size += a.text.size();
  std::string out;
  out.reserve(size);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A % that ends the format pairs with a null character and is copied.
    char conv = i + 1 < format.size() ? format[i + 1] : '\0';
    if (c != '%' || (conv != 's' && conv != 'x' && conv != '%')) {
      out += c;
      continue;
    }
    ++i;
    if (conv == '%') {
      out += '%';
    } else if (next < args.size()) {
      FormatArg const& a = args[next++];
      out += conv == 'x' && !a.hex.empty() ? a.hex : a.text;
    }
  }
  return out;
}

}  // namespace Zamo

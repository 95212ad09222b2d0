#include "platform/net/NetText.h"

#include <charconv>

#include "platform/entity/Errors.h"
#include "platform/entity/Text.h"

namespace Pakto::detail {

std::string joinHostPort(std::string_view host, std::uint16_t port) {
  std::string out;
  out.reserve(host.size() + 8);
  bool bracket = host.find(':') != std::string_view::npos || host.starts_with('[');
  if (bracket) out += '[';
  out += host;
  if (bracket) out += ']';
  out += ':';
  out += std::to_string(port);
  return out;
}

std::pair<std::string_view, std::uint16_t> splitHostPort(std::string_view text,
                                                         char const* typeName) {
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) throwInvalidText(text, typeName);
  std::string_view host = text.substr(0, colon);
  std::string_view digits = text.substr(colon + 1);
  if (host.starts_with('[')) {
    if (host.size() < 2 || !host.ends_with(']')) throwInvalidText(text, typeName);
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    // Unbracketed colons leave it open where the port begins.
    throwInvalidText(text, typeName);
  }
  // from_chars alone would take a sign or stop early; the port is digits and nothing else.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    throwInvalidText(text, typeName);
  unsigned long port = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (r.ec == std::errc::result_out_of_range || port > 65535)
    Zamo::throwRangeException(std::string(typeName) + "::port < 0 or > 65535 not allowed");
  return {host, std::uint16_t(port)};
}

void throwInvalidText(std::string_view text, char const* typeName) {
  // Enough of the text to recognise it; a huge text would swamp the message.
  constexpr std::size_t maxShown = 80;
  std::string msg = "invalid ";
  msg += typeName;
  msg += " text ";
  Zamo::printQuoted(msg, text.substr(0, maxShown));
  if (text.size() > maxShown) msg += "...";
  Zamo::throwParseException(msg);
}

}  // namespace Pakto::detail

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Export.h"

// Text helpers shared by the network value types.
namespace Pakto::detail {

// The text of a host and a port: "host:port", the host in brackets when it holds a colon (an
// IPv6 address) or starts with a bracket, so that the last colon always parts host from port.
PELLIX_EXPORT std::string joinHostPort(std::string_view host, std::uint16_t port);

// The inverse of joinHostPort; the host part is a view into `text`. Raises Zamo::ParseException
// naming `typeName` and the text when it has not that form, Zamo::RangeException when the port
// is above 65535.
PELLIX_EXPORT std::pair<std::string_view, std::uint16_t> splitHostPort(std::string_view text,
                                                                       char const* typeName);

// Raises Zamo::ParseException: `text` is not a `typeName`.
[[noreturn]] PELLIX_EXPORT void throwInvalidText(std::string_view text, char const* typeName);

}  // namespace Pakto::detail

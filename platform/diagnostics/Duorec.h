#pragma once

// The dual trace: one trace line goes to its facility's output and into a ring buffer.
//
//   ZAMO_TRACE(_defaultTraceHandle(), 4, "FgConfigSm::handleAccessList %s %x", name, n);
//
// tests the facility's level first and only then evaluates the arguments and fills the format
// (see Placeholders.h for %s and %x). The handle expression is evaluated once.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Export.h"
#include "platform/diagnostics/Blinkrec.h"
#include "platform/diagnostics/Placeholders.h"
#include "platform/diagnostics/TraceHandle.h"

namespace Zamo {

class PELLIX_EXPORT Duorec {
 public:
  // Writes to `facility`'s output and to `ring`, which must outlive this object.
  explicit Duorec(TraceHandle const& facility, Blinkrec& ring = Blinkrec::process())
      : facility_(facility), ring_(ring) {}

  // Writes one finished line when its level is on. Any thread.
  void write(int level, std::string_view text) const;

  // Fills `format` from the arguments and writes the line when its level is on.
  template <class... Args>
  void trace(int level, std::string_view format, Args const&... args) const {
    if (!facility_.traceable(level)) return;
    std::array<FormatArg, sizeof...(Args)> texts{formatArg(args)...};
    write(level, fillPlaceholders(format, std::span<FormatArg const>(texts.data(), texts.size())));
  }

 private:
  TraceHandle const& facility_;
  Blinkrec& ring_;
};

}  // namespace Zamo

#define ZAMO_TRACE(handle, level, ...)                                      \
  do {                                                                      \
    ::Zamo::TraceHandle const& zamoTraceHandle_ = (handle);                 \
    int const zamoTraceLevel_ = (level);                                    \
    if (zamoTraceHandle_.traceable(zamoTraceLevel_))                        \
      ::Zamo::Duorec(zamoTraceHandle_).trace(zamoTraceLevel_, __VA_ARGS__); \
  } while (0)

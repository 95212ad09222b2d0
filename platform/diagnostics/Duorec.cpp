/*
 * A line whose level is off reaches neither the facility's output nor the ring.
 */
#include "platform/diagnostics/Duorec.h"

namespace Zamo {

void Duorec::write(int level, std::string_view text) const {
  if (!facility_.traceable(level)) return;
  facility_.write(level, text);
  ring_.record(facility_.facility(), level, text);
}

}  // namespace Zamo

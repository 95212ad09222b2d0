#pragma once

#include <cstdint>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/IpAddr.h"

namespace Namquest {

// What is known of one host name, in an entity named by it. The resolver machine (NamquestSm)
// writes it; everyone else only reads it.
//
// Watchers watch `valid` alone, so every change reaches them through it. A new record is
// published invalid with no error, then filled, then made valid. A later change is framed the
// same way: `valid` goes false, the record changes, and then `valid` goes true again (an answer)
// or, for a failure, is published once more while it stays false, with `errorNumber` set. A
// watcher that reads the whole record on each `valid` notification thus sees every change and
// never a half-written record. An unchanged answer writes nothing.
//
// On a failure the addresses stay as they were, except for EAI_NODATA (the name exists but has
// no address), which empties them.
//
// Thread: that of the resolver machine that writes it.
class PELLIX_EXPORT ResolutionRecord : public Zamo::Entity {
  ZAMO_ENTITY(ResolutionRecord, "Namquest::ResolutionRecord");
  // True while the addresses are those of the last answer, which succeeded.
  ZAMO_ATTRIBUTE(137, bool, valid);
  // The getaddrinfo error code (EAI_*, negative) of the last resolution; 0 when it succeeded or
  // has not ended yet. Its text is gai_strerror(errorNumber).
  ZAMO_ATTRIBUTE(138, std::int32_t, errorNumber);
  ZAMO_SET(139, Pakto::IpAddr, ipAddress);
  ZAMO_SET(140, Pakto::Ip6Addr, ip6Address);

 public:
  explicit ResolutionRecord(Pellix::String const& name = {}) : Zamo::Entity(name) {}

  // Publishes `valid` without changing it: how a failure reaches the watchers of a record that
  // is already invalid.
  void validAnnounce() const { zamoNotify(validAttr::id); }
};

}  // namespace Namquest

#pragma once

#include <cstdint>
#include <string>

#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// A map from interface ids to interface indexes and a second one from indexes back to ids, for
// agents to fill. The two are independent: each mutator touches one of them. Every change is
// published with its attribute and key, inside the mutator, so a cross-thread mirror can follow.
// Thread: the thread of the agent that owns it; no lock.
class PELLIX_EXPORT IntfIndexMap : public Zamo::Entity {
  ZAMO_ENTITY(IntfIndexMap, "FlowTracking::IntfIndexMap");
  ZAMO_CONSTANT(130, std::uint8_t, numReservedIntfs, 4);
  ZAMO_CONSTANT(131, std::string, cpuIntfName, "CPU");
  ZAMO_CONSTANT(132, std::string, discardIntfName, "discard");
  ZAMO_CONSTANT(133, std::string, multicastIntfName, "multicast");
  ZAMO_CONSTANT(134, std::string, unknownIntfName, "unknown");
  ZAMO_COLLECTION(135, Pakto::IntfId, std::uint32_t, intfIndex);
  ZAMO_COLLECTION(136, std::uint32_t, Pakto::IntfId, intfId);

 public:
  IntfIndexMap() = default;
  explicit IntfIndexMap(std::string const& name) : Zamo::Entity(name) {}

  // A new, empty map with its notifications on; every call makes a new one.
  static Pellix::Ptr<IntfIndexMap> IntfIndexMapIs() { return Zamo::create<IntfIndexMap>(); }

  // Empties both collections, all interface indexes first.
  void clear() {
    intfIndexDelAll();
    intfIdDelAll();
  }
};

PELLIX_EXPORT Pellix::Ptr<IntfIndexMap> intfIndexMapFactory();

}  // namespace FlowTracking

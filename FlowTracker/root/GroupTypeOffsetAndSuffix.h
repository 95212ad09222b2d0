#pragma once

#include <string>

#include "model/Acl/AclType.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Value.h"

namespace FlowTracking {

// A flow-group type: the access-list family and the encapsulation of one hardware flow group.
class FlowGroupType {
  ZAMO_VALUE(FlowGroupType, "FlowTracking::FlowGroupType");
  ZAMO_FIELD(Acl::AclType, aclType, Acl::aclTypeIpv4);
  ZAMO_FIELD(EncapType, encap, EncapType(0));

 public:
  FlowGroupType() = default;
  ZAMO_VALUE_TEXT(FlowGroupType)

 public:
  FlowGroupType(Acl::AclType aclType, EncapType encap) : aclType_(aclType), encap_(encap) {}
  bool operator<(FlowGroupType const& o) const {
    return aclType_ != o.aclType_ ? unsigned(aclType_) < unsigned(o.aclType_)
                                  : unsigned(encap_) < unsigned(o.encap_);
  }
};

ZAMO_VALUE_TEXT_FUNCTIONS(FlowGroupType)

// The sequence-number offset of a flow-group type: the last digit of its hardware numbers.
class GroupTypeSeqnoOffset {
  ZAMO_VALUE(GroupTypeSeqnoOffset, "FlowTracking::GroupTypeSeqnoOffset");
  ZAMO_FIELD(FlowGroupType, fgType);
  ZAMO_FIELD(std::uint32_t, offset, 0);

 public:
  GroupTypeSeqnoOffset() = default;
  ZAMO_VALUE_TEXT(GroupTypeSeqnoOffset)

 public:
  GroupTypeSeqnoOffset(FlowGroupType fgType, std::uint32_t offset)
      : fgType_(fgType), offset_(offset) {}
};

ZAMO_VALUE_TEXT_FUNCTIONS(GroupTypeSeqnoOffset)

// The name suffix of a flow-group type: appended to a group's name for its hardware groups.
class GroupTypeNameSuffix {
  ZAMO_VALUE(GroupTypeNameSuffix, "FlowTracking::GroupTypeNameSuffix");
  ZAMO_FIELD(FlowGroupType, fgType);
  ZAMO_FIELD(std::string, suffix);

 public:
  GroupTypeNameSuffix() = default;
  ZAMO_VALUE_TEXT(GroupTypeNameSuffix)

 public:
  GroupTypeNameSuffix(FlowGroupType fgType, std::string suffix)
      : fgType_(fgType), suffix_(std::move(suffix)) {}
  explicit operator bool() const { return !(*this == GroupTypeNameSuffix()); }
};

ZAMO_VALUE_TEXT_FUNCTIONS(GroupTypeNameSuffix)

// The group-type table of a root: offset and suffix per flow-group type. Built by the root before
// any tracker is admitted; read by the flow-group machines.
class PELLIX_EXPORT GroupTypeOffsetAndSuffix : public Zamo::Entity {
  ZAMO_ENTITY(GroupTypeOffsetAndSuffix, "FlowTracking::GroupTypeOffsetAndSuffix");
  ZAMO_COLLECTION(258, FlowGroupType, GroupTypeSeqnoOffset, groupTypeSeqnoOffset);
  ZAMO_COLLECTION(259, FlowGroupType, GroupTypeNameSuffix, groupTypeNameSuffix);

 public:
  GroupTypeOffsetAndSuffix() = default;
  explicit GroupTypeOffsetAndSuffix(std::string const& name) : Zamo::Entity(name) {}

  // Store a value under its own type, replacing an entry of that type. The lookups give the
  // default value (offset 0, empty suffix) for a type without an entry, and so do the removers.
  void groupTypeSeqnoOffsetIs(GroupTypeSeqnoOffset const& v) {
    groupTypeSeqnoOffsetIs(v.fgType(), v);
  }
  void groupTypeNameSuffixIs(GroupTypeNameSuffix const& v) { groupTypeNameSuffixIs(v.fgType(), v); }
};

}  // namespace FlowTracking

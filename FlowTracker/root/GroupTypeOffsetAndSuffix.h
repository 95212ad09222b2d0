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
  FlowGroupType(Acl::AclType aclType, EncapType encap) : aclType_(aclType), encap_(encap) {}
  bool operator<(FlowGroupType const& o) const {
    return aclType_ != o.aclType_ ? unsigned(aclType_) < unsigned(o.aclType_)
                                  : unsigned(encap_) < unsigned(o.encap_);
  }
};

// The sequence-number offset of a flow-group type: the last digit of its hardware numbers.
class GroupTypeSeqnoOffset {
  ZAMO_VALUE(GroupTypeSeqnoOffset, "FlowTracking::GroupTypeSeqnoOffset");
  ZAMO_FIELD(FlowGroupType, fgType);
  ZAMO_FIELD(std::uint32_t, offset, 0);

 public:
  GroupTypeSeqnoOffset() = default;
  GroupTypeSeqnoOffset(FlowGroupType fgType, std::uint32_t offset)
      : fgType_(fgType), offset_(offset) {}
};

// The name suffix of a flow-group type: appended to a group's name for its hardware groups.
class GroupTypeNameSuffix {
  ZAMO_VALUE(GroupTypeNameSuffix, "FlowTracking::GroupTypeNameSuffix");
  ZAMO_FIELD(FlowGroupType, fgType);
  ZAMO_FIELD(std::string, suffix);

 public:
  GroupTypeNameSuffix() = default;
  GroupTypeNameSuffix(FlowGroupType fgType, std::string suffix)
      : fgType_(fgType), suffix_(std::move(suffix)) {}
  explicit operator bool() const { return !(*this == GroupTypeNameSuffix()); }
};

// The group-type table of a root: offset and suffix per flow-group type. Built by the root before
// any tracker is admitted; read by the flow-group machines.
class PELLIX_EXPORT GroupTypeOffsetAndSuffix : public Zamo::Entity {
  ZAMO_ENTITY(GroupTypeOffsetAndSuffix, "FlowTracking::GroupTypeOffsetAndSuffix");
  ZAMO_COLLECTION(258, FlowGroupType, GroupTypeSeqnoOffset, groupTypeSeqnoOffsetEntry);
  ZAMO_COLLECTION(259, FlowGroupType, GroupTypeNameSuffix, groupTypeNameSuffixEntry);

 public:
  GroupTypeOffsetAndSuffix() = default;
  explicit GroupTypeOffsetAndSuffix(std::string const& name) : Zamo::Entity(name) {}

  // Stores the value under its type, replacing an entry of that type.
  void groupTypeSeqnoOffsetIs(GroupTypeSeqnoOffset const& v) {
    groupTypeSeqnoOffsetEntryIs(v.fgType(), v);
  }
  GroupTypeSeqnoOffset groupTypeSeqnoOffsetDel(FlowGroupType const& t) {
    return groupTypeSeqnoOffsetEntryDel(t);
  }
  void groupTypeSeqnoOffsetDelAll() { groupTypeSeqnoOffsetEntryDelAll(); }
  // The entry of the type, or the default value (offset 0) when it has none.
  GroupTypeSeqnoOffset groupTypeSeqnoOffset(FlowGroupType const& t) const {
    return groupTypeSeqnoOffsetEntry(t);
  }

  void groupTypeNameSuffixIs(GroupTypeNameSuffix const& v) {
    groupTypeNameSuffixEntryIs(v.fgType(), v);
  }
  GroupTypeNameSuffix groupTypeNameSuffixDel(FlowGroupType const& t) {
    return groupTypeNameSuffixEntryDel(t);
  }
  void groupTypeNameSuffixDelAll() { groupTypeNameSuffixEntryDelAll(); }
  // The entry of the type, or the default value (empty suffix) when it has none.
  GroupTypeNameSuffix groupTypeNameSuffix(FlowGroupType const& t) const {
    return groupTypeNameSuffixEntry(t);
  }
};

}  // namespace FlowTracking

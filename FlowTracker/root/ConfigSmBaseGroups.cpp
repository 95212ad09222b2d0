// The group-type table and the reserved flow groups.

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

namespace {

// The ACL type and encapsulation together form the key; the index is only an input to
// Constants::groupSeqnoOffset, not the offset itself.
struct GroupTypeRow {
  StaticGroupSeqnoOffset index;
  Acl::AclType aclType;
  EncapType encap;
  char const* suffix;
};

// Each ACL type occurs twice, so only the encapsulation tells "-IPv4" from "-VxlanIPv4".
constexpr GroupTypeRow groupTypeRows[] = {
    {staticGroupIpv4, Acl::aclTypeIpv4, encapIpv4, "-IPv4"},
    {staticGroupIpv6, Acl::aclTypeIpv6, encapIpv6, "-IPv6"},
    {staticGroupVxlanIpv4, Acl::aclTypeIpv4, encapVxlan, "-VxlanIPv4"},
    {staticGroupVxlanIpv6, Acl::aclTypeIpv6, encapVxlan, "-VxlanIPv6"},
};

}  // namespace

// An existing table is returned as it is, so a repeated initialization refills the object that
// tracker machines were given as an input.
Pellix::Ptr<GroupTypeOffsetAndSuffix> ConfigSmBase::groupTypeOffsetAndSuffixIs() {
  if (!groupTypeOffsetAndSuffix_) {
    groupTypeOffsetAndSuffix_ = Zamo::create<GroupTypeOffsetAndSuffix>();
  }
  return groupTypeOffsetAndSuffix_;
}

// Returns null when no table was made; the next groupTypeOffsetAndSuffixIs() then starts an empty
// one.
Pellix::Ptr<GroupTypeOffsetAndSuffix> ConfigSmBase::groupTypeOffsetAndSuffixDel() {
  auto old = std::move(groupTypeOffsetAndSuffix_);
  groupTypeOffsetAndSuffix_ = nullptr;
  return old;
}

void ConfigSmBase::initializeGroupTypeOffsetAndSuffix() {
  auto table = groupTypeOffsetAndSuffixIs();
  for (auto const& row : groupTypeRows) {
    FlowGroupType const type(row.aclType, row.encap);
    table->groupTypeSeqnoOffsetIs(
        GroupTypeSeqnoOffset(type, std::uint32_t(Constants::groupSeqnoOffset(row.index))));
    table->groupTypeNameSuffixIs(GroupTypeNameSuffix(type, row.suffix));
  }
}

// The match is exact and case-sensitive: "IPv4" is reserved, "ipv4" and "-IPv4" are not. The names
// repeat the table's suffixes without the hyphen, so keep both in step.
bool ConfigSmBase::isReservedGroup(std::string const& name) {
  return name == "IPv4" || name == "IPv6" || name == "VxlanIPv4" || name == "VxlanIPv6";
}

}  // namespace FlowTracking

/*
 * Creates the parts of the status mirror: one record holder, and a source and a destination
 * machine for each of five kinds of entity. These are the status itself, the tracker and group
 * entries, and the IPFIX templates with their entries. A static creator on each class calls
 * Zamo::create, and a free factory function forwards to it. Source machines get the keys of their
 * place in the tree when they are built, while destination machines get a name and the writable
 * entity. The two pointer aliases only shorten the signatures and introduce no new types.
 */
#include "FlowTracker/mirror/HwStatusMirror.h"

namespace HwFlowTracking {

using SignalPtr = Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm>;
using HolderPtr = Pellix::Ptr<StatusSyncInfoHolder>;

// The holder starts without arguments; the same type serves the machines of all five kinds, on
// either side.
Pellix::Ptr<StatusSyncInfoHolder> StatusSyncInfoHolder::StatusSyncInfoHolderIs() {
  return Zamo::create<StatusSyncInfoHolder>();
}

// The top of the status tree, so there are no key values. The source entity is const in this and
// the other source creators: a source machine reads the state through it and does not change it.
Pellix::Ptr<StatusXtSrcSm> StatusXtSrcSm::StatusXtSrcSmIs(SignalPtr const& signalSm,
                                                          HolderPtr const& holder,
                                                          Pellix::Ptr<Status const> const& src) {
  return Zamo::create<StatusXtSrcSm>(signalSm, holder, src);
}
Pellix::Ptr<FtStatusXtSrcSm> FtStatusXtSrcSm::FtStatusXtSrcSmIs(
    SignalPtr const& signalSm, HolderPtr const& holder, Pellix::Ptr<FtStatus const> const& src,
    std::string const& hwFtStatusKey) {
  // KeyValues wraps even a single key, so that the constructor receives the keys as one argument
  // at each level below the top.
  return Zamo::create<FtStatusXtSrcSm>(signalSm, holder, src, KeyValues(hwFtStatusKey));
}
Pellix::Ptr<FgStatusXtSrcSm> FgStatusXtSrcSm::FgStatusXtSrcSmIs(
    SignalPtr const& signalSm, HolderPtr const& holder, Pellix::Ptr<FgStatus const> const& src,
    std::string const& hwFtStatusKey, std::string const& hwFgStatusKey) {
  // The outer key comes first. Group "g1" of tracker "ft1" is addressed as ("ft1", "g1"); both are
  // strings, so the compiler would accept them the wrong way round.
  return Zamo::create<FgStatusXtSrcSm>(signalSm, holder, src,
                                       KeyValues(hwFtStatusKey, hwFgStatusKey));
}
Pellix::Ptr<IpfixTemplateStatusXtSrcSm> IpfixTemplateStatusXtSrcSm::IpfixTemplateStatusXtSrcSmIs(
    SignalPtr const& signalSm, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus const> const& src, Ipfix::TemplateId templateStatusKey) {
  // Templates are keyed by their numeric id rather than by a name, and hang below the status
  // directly, so no tracker key is involved.
  return Zamo::create<IpfixTemplateStatusXtSrcSm>(signalSm, holder, src,
                                                  KeyValues(templateStatusKey));
}
Pellix::Ptr<IpfixFtTemplateEntryXtSrcSm> IpfixFtTemplateEntryXtSrcSm::IpfixFtTemplateEntryXtSrcSmIs(
    SignalPtr const& signalSm, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry const> const& src, Ipfix::TemplateId templateStatusKey,
    std::uint32_t templateEntryKey) {
  // An entry is addressed by the id of its template and then by its own number. An entry key of 3
  // under two different templates therefore means two different entries.
  return Zamo::create<IpfixFtTemplateEntryXtSrcSm>(signalSm, holder, src,
                                                   KeyValues(templateStatusKey, templateEntryKey));
}

Pellix::Ptr<StatusXtDstSm> StatusXtDstSm::StatusXtDstSmIs(Pellix::String const& name,
                                                          HolderPtr const& holder,
                                                          Pellix::Ptr<Status> const& dst) {
  // Needs neither a signal machine nor keys, in contrast to the source side; this holds for the
  // destination creators that follow too.
  return Zamo::create<StatusXtDstSm>(name, holder, dst);
}
Pellix::Ptr<FtStatusXtDstSm> FtStatusXtDstSm::FtStatusXtDstSmIs(Pellix::String const& name,
                                                                HolderPtr const& holder,
                                                                Pellix::Ptr<FtStatus> const& dst) {
  return Zamo::create<FtStatusXtDstSm>(name, holder, dst);
}
Pellix::Ptr<FgStatusXtDstSm> FgStatusXtDstSm::FgStatusXtDstSmIs(Pellix::String const& name,
                                                                HolderPtr const& holder,
                                                                Pellix::Ptr<FgStatus> const& dst) {
  return Zamo::create<FgStatusXtDstSm>(name, holder, dst);
}
Pellix::Ptr<IpfixTemplateStatusXtDstSm> IpfixTemplateStatusXtDstSm::IpfixTemplateStatusXtDstSmIs(
    Pellix::String const& name, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus> const& dst) {
  // The entity lives in the Ipfix namespace, but the machine does not; its name carries the prefix
  // Ipfix instead.
  return Zamo::create<IpfixTemplateStatusXtDstSm>(name, holder, dst);
}
Pellix::Ptr<IpfixFtTemplateEntryXtDstSm> IpfixFtTemplateEntryXtDstSm::IpfixFtTemplateEntryXtDstSmIs(
    Pellix::String const& name, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry> const& dst) {
  return Zamo::create<IpfixFtTemplateEntryXtDstSm>(name, holder, dst);
}

// Defines the transport under the name Status, with xtStatusSmFactory as its factory. It has to
// stay inside the namespace, where the machine types named above are visible.
MIRROR_TRANSPORT_DEFINITIONS(Status, Status, Status, xtStatusSmFactory)

Pellix::Ptr<StatusSyncInfoHolder> statusSyncInfoHolderFactory() {
  return StatusSyncInfoHolder::StatusSyncInfoHolderIs();
}
Pellix::Ptr<StatusXtSrcSm> statusXtSrcSmFactory(SignalPtr const& signalSm, HolderPtr const& holder,
                                                Pellix::Ptr<Status const> const& src) {
  // Adds nothing to the creator, so a change to how the machine is built belongs in
  // StatusXtSrcSmIs and reaches both callers.
  return StatusXtSrcSm::StatusXtSrcSmIs(signalSm, holder, src);
}
Pellix::Ptr<FtStatusXtSrcSm> ftStatusXtSrcSmFactory(SignalPtr const& signalSm,
                                                    HolderPtr const& holder,
                                                    Pellix::Ptr<FtStatus const> const& src,
                                                    std::string const& hwFtStatusKey) {
  return FtStatusXtSrcSm::FtStatusXtSrcSmIs(signalSm, holder, src, hwFtStatusKey);
}
Pellix::Ptr<FgStatusXtSrcSm> fgStatusXtSrcSmFactory(SignalPtr const& signalSm,
                                                    HolderPtr const& holder,
                                                    Pellix::Ptr<FgStatus const> const& src,
                                                    std::string const& hwFtStatusKey,
                                                    std::string const& hwFgStatusKey) {
  // Tracker key before group key, as in the creator.
  return FgStatusXtSrcSm::FgStatusXtSrcSmIs(signalSm, holder, src, hwFtStatusKey, hwFgStatusKey);
}
Pellix::Ptr<IpfixTemplateStatusXtSrcSm> ipfixTemplateStatusXtSrcSmFactory(
    SignalPtr const& signalSm, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus const> const& src, Ipfix::TemplateId templateStatusKey) {
  return IpfixTemplateStatusXtSrcSm::IpfixTemplateStatusXtSrcSmIs(signalSm, holder, src,
                                                                  templateStatusKey);
}
Pellix::Ptr<IpfixFtTemplateEntryXtSrcSm> ipfixFtTemplateEntryXtSrcSmFactory(
    SignalPtr const& signalSm, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry const> const& src, Ipfix::TemplateId templateStatusKey,
    std::uint32_t templateEntryKey) {
  // Here the keys may also be mixed up unnoticed if the template id type converts to and from an
  // integer, so keep the template first.
  return IpfixFtTemplateEntryXtSrcSm::IpfixFtTemplateEntryXtSrcSmIs(
      signalSm, holder, src, templateStatusKey, templateEntryKey);
}
Pellix::Ptr<StatusXtDstSm> statusXtDstSmFactory(Pellix::String const& name, HolderPtr const& holder,
                                                Pellix::Ptr<Status> const& dst) {
  // The destination factories take the name first and the entity last, and the three arguments are
  // alike at all levels apart from the entity's type.
  return StatusXtDstSm::StatusXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<FtStatusXtDstSm> ftStatusXtDstSmFactory(Pellix::String const& name,
                                                    HolderPtr const& holder,
                                                    Pellix::Ptr<FtStatus> const& dst) {
  return FtStatusXtDstSm::FtStatusXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<FgStatusXtDstSm> fgStatusXtDstSmFactory(Pellix::String const& name,
                                                    HolderPtr const& holder,
                                                    Pellix::Ptr<FgStatus> const& dst) {
  return FgStatusXtDstSm::FgStatusXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<IpfixTemplateStatusXtDstSm> ipfixTemplateStatusXtDstSmFactory(
    Pellix::String const& name, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus> const& dst) {
  return IpfixTemplateStatusXtDstSm::IpfixTemplateStatusXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<IpfixFtTemplateEntryXtDstSm> ipfixFtTemplateEntryXtDstSmFactory(
    Pellix::String const& name, HolderPtr const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry> const& dst) {
  // The deepest template level still receives no keys on this side; the entry object passed as dst
  // fixes which entry the machine works on.
  return IpfixFtTemplateEntryXtDstSm::IpfixFtTemplateEntryXtDstSmIs(name, holder, dst);
}

}  // namespace HwFlowTracking

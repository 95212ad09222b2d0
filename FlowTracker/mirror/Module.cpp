// The mirrors' type modules: every record, holder, machine and transport class by name.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/HwStatusMirror.h"
#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "platform/entity/Reflection.h"

namespace {

// Builds lists of type descriptions for the mirror classes and hands them to three namespace-scope
// modules. One template describes the seven classes common to a mirror, while two others describe
// its source and destination machines with factories that create them from typed arguments. A join
// step flattens these lists into the single list a module takes. The lists are built during static
// initialization, and no machine is created then: the factories run only when called.
template <class T>
using P = Pellix::Ptr<T>;
using Types = std::vector<std::shared_ptr<Zamo::TypeInfo>>;

// A source machine, created by name from its signal machine, holder, entity and keys.
template <class Sm, class Keys = typename Sm::KeyValues>
struct SrcType;
// Unpacks the key tuple so that the enclosing keys become separate factory arguments. An empty
// tuple leaves three arguments, and a tuple of two keys gives five. The primary template is only
// declared, so a machine whose KeyValues is not a tuple does not compile.
template <class Sm, class... K>
struct SrcType<Sm, std::tuple<K...>> {
  static std::shared_ptr<Zamo::TypeInfo> get() {
    return Zamo::classType<Sm, P<Vumo::CrossThreadNotifyBaseSm>, P<typename Sm::Holder>,
                           P<typename Sm::Entity const>, K...>(
        nullptr,
        [](auto const& signalSm, auto const& holder, auto const& src, auto const&... keys) {
          // The loose keys are packed back into the tuple in the same order. Creation is not
          // passive: the constructor subscribes to the entity and sends its whole state, and it
          // raises on a null entity or holder. A null signal machine is accepted, and records then
          // go straight into the holder.
          return Zamo::create<Sm>(signalSm, holder, src, typename Sm::KeyValues(keys...));
        });
  }
};

// A destination machine, created by name from its name, holder and entity.
template <class Sm>
std::shared_ptr<Zamo::TypeInfo> dstType() {
  return Zamo::classType<Sm, Pellix::String, P<typename Sm::Holder>, P<typename Sm::Entity>>(
      nullptr, [](auto const& name, auto const& holder, auto const& dst) {
        // No keys are passed, because a destination machine reads them from the record. Only a
        // top-level machine watches the holder; one of a nested level applies a record when its
        // handleSyncInfo is called.
        return Zamo::create<Sm>(name, holder, dst);
      });
}

// The record, the holder, the container and the transport classes of mirror `prefix` of
// namespace `ns`.
template <class T>
Types mirrorTypes(std::string const& ns, std::string const& prefix) {
  using C = typename T::Container;
  std::string const p = ns + "::" + prefix;
  // Xt goes after the namespace, not before it: "FlowTracking" and "IntfIndexMap" give
  // "FlowTracking::XtIntfIndexMap", so the container is named "FlowTracking::XtIntfIndexMapSm".
  std::string const xt = ns + "::Xt" + prefix;
  using H = typename T::Holder;
  auto container = Zamo::classType<C, P<typename T::Src const>, P<typename T::Dst>,
                                   P<Vumo::EventLoop>, Pellix::String>(
      (xt + "Sm").c_str(), [](auto const& src, auto const& dst, auto const& loop,
                              auto const& name) { return Zamo::create<C>(src, dst, loop, name); });
  // What agents reach by name: the one-shot priority switch and the two steps an agent may run
  // again itself.
  container = Zamo::withOperation<&C::oneShotHighPrioEventIs>(container, "oneShotHighPrioEventIs");
  container = Zamo::withOperation<&C::handleInitialized>(container, "handleInitialized");
  container = Zamo::withOperation<&C::handleDestroy>(container, "handleDestroy");
  // The machines are left to the caller, since their number depends on how many levels the mirror
  // has.
  return {
      Zamo::valueType<typename T::Record>(),
      Zamo::withOperation<&H::resetSyncInfo>(Zamo::entityType<H>((p + "SyncInfoHolder").c_str()),
                                             "resetSyncInfo"),
      container,
      Zamo::entityType<typename T::NotifyBase>((p + "CrossThreadNotifyBase").c_str()),
      Zamo::entityType<typename T::Signal>((xt + "SignalSm").c_str()),
      Zamo::entityType<typename T::Notifier>((p + "CrossThreadNotifierSm").c_str()),
      Zamo::entityType<typename T::Notifiee>((p + "CrossThreadNotifieeSm").c_str()),
  };
}

Types join(std::initializer_list<Types> lists) {
  Types all;
  // Order is kept and duplicates are not removed.
  for (auto const& l : lists) all.insert(all.end(), l.begin(), l.end());
  return all;
}

}  // namespace

// Two mirrors with one machine pair each: 7 + 2 + 7 + 2 = 18 entries.
static Zamo::Module const notifyingFlowTrackingTypes(
    "NotifyingFlowTrackingTypes_XtGen",
    join({mirrorTypes<FlowTracking::IntfIndexMapXt>("FlowTracking", "IntfIndexMap"),
          {SrcType<FlowTracking::IntfIndexMapXtSrcSm>::get(),
           dstType<FlowTracking::IntfIndexMapXtDstSm>()},
          mirrorTypes<FlowTracking::ConfigReqXt>("FlowTracking", "ConfigReq"),
          {SrcType<FlowTracking::ConfigReqXtSrcSm>::get(),
           dstType<FlowTracking::ConfigReqXtDstSm>()}}));

// Machines of every level are listed separately, giving 7 + 6 entries for Config and 7 + 10 for
// Status. A level added to either mirror needs its own source and destination entries here to be
// included.
static Zamo::Module const notifyingHwFlowTrackingTypes(
    "NotifyingHwFlowTrackingTypes_XtGen",
    join({mirrorTypes<HwFlowTracking::ConfigXt>("HwFlowTracking", "Config"),
          {SrcType<HwFlowTracking::ConfigXtSrcSm>::get(),
           SrcType<HwFlowTracking::FtConfigXtSrcSm>::get(),
           SrcType<HwFlowTracking::ExporterConfigXtSrcSm>::get(),
           dstType<HwFlowTracking::ConfigXtDstSm>(), dstType<HwFlowTracking::FtConfigXtDstSm>(),
           dstType<HwFlowTracking::ExporterConfigXtDstSm>()},
          mirrorTypes<HwFlowTracking::StatusXt>("HwFlowTracking", "Status"),
          {SrcType<HwFlowTracking::StatusXtSrcSm>::get(),
           SrcType<HwFlowTracking::FtStatusXtSrcSm>::get(),
           SrcType<HwFlowTracking::FgStatusXtSrcSm>::get(),
           SrcType<HwFlowTracking::IpfixTemplateStatusXtSrcSm>::get(),
           SrcType<HwFlowTracking::IpfixFtTemplateEntryXtSrcSm>::get(),
           dstType<HwFlowTracking::StatusXtDstSm>(), dstType<HwFlowTracking::FtStatusXtDstSm>(),
           dstType<HwFlowTracking::FgStatusXtDstSm>(),
           dstType<HwFlowTracking::IpfixTemplateStatusXtDstSm>(),
           dstType<HwFlowTracking::IpfixFtTemplateEntryXtDstSm>()}}));

static Zamo::Module const notifyingVrfIdTypes(
    "NotifyingVrfIdTypes_XtGen",
    join({mirrorTypes<Vrf::VrfIdMap::StatusXt>("Vrf::VrfIdMap", "Status"),
          {SrcType<Vrf::VrfIdMap::StatusXtSrcSm>::get(),
           dstType<Vrf::VrfIdMap::StatusXtDstSm>()}}));

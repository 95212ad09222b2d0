/*
 * Creates the parts of the configuration mirror: the record holder, and a source and a destination
 * machine for each of the three levels of the tree. Each class has a static creator that calls
 * Zamo::create, and a free factory function that forwards to that creator, so both routes build
 * the object in the same way. Source creators take a read-only entity and, below the top level,
 * the keys that locate it. Destination creators take a name and a writable entity instead. The
 * functions keep no state and pass their arguments through as given.
 */
#include "FlowTracker/mirror/HwConfigMirror.h"

namespace HwFlowTracking {

Pellix::Ptr<ConfigSyncInfoHolder> ConfigSyncInfoHolder::ConfigSyncInfoHolderIs() {
  return Zamo::create<ConfigSyncInfoHolder>();
}

Pellix::Ptr<ExporterConfigXtSrcSm> ExporterConfigXtSrcSm::ExporterConfigXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<ExporterConfig const> const& src, std::string const& hwFtConfigKey,
    std::string const& expConfigKey) {
  // The order must match ExporterConfigLevel::Keys: tracker first, exporter second. Both are
  // strings, so a swap would still compile, but hwFtConfigKey() would then return the exporter's
  // key. For tracker "ft1" and exporter "e1" the values are ("ft1", "e1").
  return Zamo::create<ExporterConfigXtSrcSm>(signalSm, syncInfoHolderSrc, src,
                                             KeyValues(hwFtConfigKey, expConfigKey));
}

Pellix::Ptr<FtConfigXtSrcSm> FtConfigXtSrcSm::FtConfigXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<FtConfig const> const& src, std::string const& hwFtConfigKey) {
  // A single key is enough here, because a tracker sits directly below the configuration.
  return Zamo::create<FtConfigXtSrcSm>(signalSm, syncInfoHolderSrc, src, KeyValues(hwFtConfigKey));
}

Pellix::Ptr<ConfigXtSrcSm> ConfigXtSrcSm::ConfigXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<Config const> const& src) {
  // No KeyValues are passed, which matches the empty key list of ConfigLevel: the top of the tree
  // has no siblings to be told apart from.
  return Zamo::create<ConfigXtSrcSm>(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<ExporterConfigXtDstSm> ExporterConfigXtDstSm::ExporterConfigXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<ExporterConfig> const& dst) {
  // Unlike the source side, a destination machine gets no keys when it is built; it is tied to its
  // place in the copy by dst alone.
  return Zamo::create<ExporterConfigXtDstSm>(name, syncInfoHolderDst, dst);
}

Pellix::Ptr<FtConfigXtDstSm> FtConfigXtDstSm::FtConfigXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<FtConfig> const& dst) {
  return Zamo::create<FtConfigXtDstSm>(name, syncInfoHolderDst, dst);
}

Pellix::Ptr<ConfigXtDstSm> ConfigXtDstSm::ConfigXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<Config> const& dst) {
  return Zamo::create<ConfigXtDstSm>(name, syncInfoHolderDst, dst);
}

// The mirror name and xtConfigSmFactory must agree with the MIRROR_TRANSPORT line in the header,
// which declares what is defined here.
MIRROR_TRANSPORT_DEFINITIONS(Config, Config, Config, xtConfigSmFactory)

Pellix::Ptr<ConfigSyncInfoHolder> configSyncInfoHolderFactory() {
  return ConfigSyncInfoHolder::ConfigSyncInfoHolderIs();
}
Pellix::Ptr<ConfigXtSrcSm> configXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<Config const> const& src) {
  return ConfigXtSrcSm::ConfigXtSrcSmIs(signalSm, holder, src);
}
Pellix::Ptr<FtConfigXtSrcSm> ftConfigXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<FtConfig const> const& src,
    std::string const& hwFtConfigKey) {
  return FtConfigXtSrcSm::FtConfigXtSrcSmIs(signalSm, holder, src, hwFtConfigKey);
}
Pellix::Ptr<ExporterConfigXtSrcSm> exporterConfigXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<ExporterConfig const> const& src,
    std::string const& hwFtConfigKey, std::string const& expConfigKey) {
  // The two keys are adjacent strings, so their order has to be kept by hand through this call as
  // well.
  return ExporterConfigXtSrcSm::ExporterConfigXtSrcSmIs(signalSm, holder, src, hwFtConfigKey,
                                                        expConfigKey);
}
Pellix::Ptr<ConfigXtDstSm> configXtDstSmFactory(Pellix::String const& name,
                                                Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
                                                Pellix::Ptr<Config> const& dst) {
  return ConfigXtDstSm::ConfigXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<FtConfigXtDstSm> ftConfigXtDstSmFactory(Pellix::String const& name,
                                                    Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
                                                    Pellix::Ptr<FtConfig> const& dst) {
  return FtConfigXtDstSm::FtConfigXtDstSmIs(name, holder, dst);
}
Pellix::Ptr<ExporterConfigXtDstSm> exporterConfigXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
    Pellix::Ptr<ExporterConfig> const& dst) {
  return ExporterConfigXtDstSm::ExporterConfigXtDstSmIs(name, holder, dst);
}

}  // namespace HwFlowTracking

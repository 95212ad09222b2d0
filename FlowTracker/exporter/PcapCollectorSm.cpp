/*
 * Copies the packet-capture settings of an exporter's configuration into its hardware
 * configuration. The watched collector serves only as a trigger: each handler reads both
 * collectors afresh through the owner, so the values never come from the watched pointer itself.
 * Construction and each real switch of the deletion mark run the full pass in handleCollectorPcap,
 * while a changed attribute runs just its own handler. Once the owner pointer is null, the
 * handlers do nothing.
 */
#include "FlowTracker/exporter/PcapCollectorSm.h"

#include "FlowTracker/exporter/ExpConfigSm.h"

namespace FlowTracking {

PcapCollectorSm::PcapCollectorSm(Pellix::Ptr<CollectorPcap const> const& collectorPcap,
                                 ExpConfigSm* expConfigSm)
    : expConfigSm_(expConfigSm), collectorPcap_(this, collectorPcap) {
  handleCollectorPcap();
}

PcapCollectorSm::~PcapCollectorSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

// A null or differently typed `p` ends the watch but leaves the hardware collector in place;
// removing it is up to handleCollectorPcap.
void PcapCollectorSm::notifierIs(Pellix::Ptr<Zamo::PtrInterface const> const& p) {
  Pellix::Ptr<CollectorPcap const> pcap(dynamic_cast<CollectorPcap const*>(p.get()));
  if (pcap == collectorPcap_.ptr()) return;
  collectorPcap_ = pcap;
  if (!pcap) return;
  if (!zamoMarkedForDeletion()) handleDirPath();
  // The mark is tested again, so one set while the directory was being written also stops this
  // copy.
  if (!zamoMarkedForDeletion()) handleMaxFiles();
}

void PcapCollectorSm::zamoDoZombieReactors(bool marked) {
  if (zamoMarkedForDeletion() == marked) return;
  if (collectorPcap_) hasNotificationActiveIs(!marked);
  handleCollectorPcap();
  Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

void PcapCollectorSm::handleCollectorPcap() {
  if (!expConfigSm_) return;
  FT_TRACE(4, "PcapCollectorSm::handleCollectorPcap %s", expConfigSm_->expName());
  HwFlowTracking::ExporterConfig& hw = *expConfigSm_->hwExpConfig();
  if (expConfigSm_->expConfig()->collectorPcap()) {
    hw.collectorPcapIs("");
    // Both copies return early when the hardware has no collector, so they must follow its
    // creation.
    handleDirPath();
    handleMaxFiles();
  } else {
    FT_TRACE(3, "PcapCollectorSm::handleCollectorPcap %s removing the collector",
             expConfigSm_->expName());
    hw.collectorPcapDel();
  }
}

void PcapCollectorSm::handleDirPath() {
  if (!expConfigSm_) return;
  Pellix::Ptr<CollectorPcap> const& configured = expConfigSm_->expConfig()->collectorPcap();
  Pellix::Ptr<CollectorPcap> const& hw = expConfigSm_->hwExpConfig()->collectorPcap();
  if (!configured || !hw) return;
  // The comparison only picks the trace text. The value is written either way, so a return to the
  // default overwrites an earlier directory.
  if (configured->dirPath() == CollectorPcap::defaultDirPath) {
    FT_TRACE(3, "PcapCollectorSm::handleDirPath %s unconfiguring dirPath", expConfigSm_->expName());
  } else {
    FT_TRACE(3, "PcapCollectorSm::handleDirPath %s setting dirPath to %s", expConfigSm_->expName(),
             configured->dirPath());
  }
  hw->dirPathIs(configured->dirPath());
}

void PcapCollectorSm::handleMaxFiles() {
  if (!expConfigSm_) return;
  Pellix::Ptr<CollectorPcap> const& configured = expConfigSm_->expConfig()->collectorPcap();
  Pellix::Ptr<CollectorPcap> const& hw = expConfigSm_->hwExpConfig()->collectorPcap();
  if (!configured || !hw) return;
  if (configured->maxFiles() == CollectorPcap::defaultMaxFiles) {
    FT_TRACE(3, "PcapCollectorSm::handleMaxFiles %s unconfiguring maxFiles",
             expConfigSm_->expName());
  } else {
    FT_TRACE(3, "PcapCollectorSm::handleMaxFiles %s setting maxFiles to %s",
             expConfigSm_->expName(), unsigned(configured->maxFiles()));
  }
  hw->maxFilesIs(configured->maxFiles());
}

}  // namespace FlowTracking

#pragma once

#include "FlowTracker/root/Machine.h"
#include "model/FlowTracking/CollectorPcap.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"

namespace FlowTracking {

class ExpConfigSm;

// Mirrors an exporter's packet-capture collector into its hardware exporter: the hardware
// holds a collector (named with the empty name) exactly while the exporter configuration has
// one, with the configured directory and file count. The directory is copied, never opened.
//
// Ownership: held by its exporter machine, whose pointer is not counted and is cleared when the
// machine drops it. Thread: the agent's event-loop thread.
class PELLIX_EXPORT PcapCollectorSm : public Zamo::PtrInterface {
 public:
  using Self = PcapCollectorSm;
  static constexpr char const* zamoTypeName = "FlowTracking::ExpConfigSm::CollectorPcapSm";

  // Watches `collectorPcap` (may be null) and brings the hardware collector in line at once.
  PcapCollectorSm(Pellix::Ptr<CollectorPcap const> const& collectorPcap, ExpConfigSm* expConfigSm);
  ~PcapCollectorSm() override;

  ExpConfigSm* expConfigSm() const { return expConfigSm_; }
  void expConfigSmIs(ExpConfigSm* m) { expConfigSm_ = m; }
  Pellix::Ptr<CollectorPcap const> const& collectorPcap() const { return collectorPcap_.ptr(); }

  // Watches `p` when it is a packet-capture collector, else nothing, and copies its settings
  // unless marked for deletion. An equal pointer changes nothing.
  void notifierIs(Pellix::Ptr<Zamo::PtrInterface const> const& p);
  // Switches the watched collector's notifications with the mark and brings the hardware
  // collector in line: dropping the reactor so removes it once the configuration has none.
  void zamoDoZombieReactors(bool marked) override;

  void handleCollectorPcap();
  void handleDirPath();
  void handleMaxFiles();

  using collectorPcapDispatch =
      Zamo::Dispatch<Zamo::On<CollectorPcap::dirPathAttr, &PcapCollectorSm::handleDirPath>,
                     Zamo::On<CollectorPcap::maxFilesAttr, &PcapCollectorSm::handleMaxFiles>>;

 private:
  ExpConfigSm* expConfigSm_;
  Zamo::Input<CollectorPcap const, collectorPcapDispatch> collectorPcap_;
};

}  // namespace FlowTracking

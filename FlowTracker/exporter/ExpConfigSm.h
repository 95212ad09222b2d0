#pragma once

#include <cstdint>

#include "FlowTracker/exporter/PcapCollectorSm.h"
#include "FlowTracker/exporter/RecordWatcher.h"
#include "FlowTracker/root/Capabilities.h"
#include "FlowTracker/root/Machine.h"
#include "model/FlowTracking/ExporterConfig.h"
#include "model/FlowTracking/ExporterStatus.h"
#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/ExporterConfig.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "model/Interface/AllIntfStatusDir.h"
#include "model/Interface/IntfStatus.h"
#include "model/Ip/AllVrfStatusLocal.h"
#include "model/Ip/IpIntfStatus.h"
#include "model/Ip/Status.h"
#include "model/Ip/VrfStatusLocal.h"
#include "model/Ip6/IntfStatus.h"
#include "model/Ip6/Status.h"
#include "model/L3/IntfStatus.h"
#include "model/L3/VrfName.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/entity/HashMap2018.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/IpAddr.h"
#include "platform/resolver/ResolutionRecordDir.h"
#include "platform/resolver/ResolutionRequestDir.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TaskScheduler.h"

namespace FlowTracking {

class ConfigSmBase;

// Whether an address can be an exporter's source or a collector's address: not 0.0.0.0, not
// 255.255.255.255, not multicast.
PELLIX_EXPORT bool verifyIpAddr(Pakto::IpAddr const& address);
// Not ::, not ff02::1, not multicast, not link-local.
PELLIX_EXPORT bool verifyIp6Addr(Pakto::Ip6Addr const& address);

// The exporter machine: one per exporter of an admitted tracker.
//
// It copies the exporter's settings (format, DSCP, IPFIX version and MTU, template interval)
// into the hardware exporter; follows the local interface for the source addresses and the VRF;
// resolves the collectors' host names through the shared request and record directories and
// programs one address per collector and family, within `maxCollectorsPerExporter`; keeps one
// resolution flag per family and, with them, the exporter's place in the tracker's
// `resolvedExporter` and `waitingExporter` sets within the exporter limits; and writes the
// exporter status' inactive reasons and the collector log messages.
//
// Ownership: held by its tracker machine, which creates the hardware entry and the status before
// the machine and removes them after it; the destructor leaves both as they are, and withdraws
// the host names that the machine counted in the request directory. `configSm` is not counted
// and outlives the machine. Thread: the agent's event-loop thread; nothing is locked. An
// exception that escapes a handler ends the process.
class PELLIX_EXPORT ExpConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(ExpConfigSm, "FlowTracking::ExpConfigSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  using NestedSm_Record = RecordWatcher;
  using CollectorPcapSm = PcapCollectorSm;

  // What the machine is built from; the exporter name is its key.
  struct Inputs {
    Pellix::String expName;
    Pellix::String ftName;
    Pellix::Ptr<ExporterConfig const> expConfig;
    Pellix::Ptr<ExporterStatus> expStatus;
    Pellix::Ptr<HwFlowTracking::ExporterConfig> hwExpConfig;
    Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig;
    Pellix::Ptr<Ip::Status const> ipStatus;
    Pellix::Ptr<Ip6::Status const> ip6Status;
    Pellix::Ptr<Ip::AllVrfStatusLocal const> allVrfStatusLocal;
    Pellix::Ptr<Interface::AllIntfStatusDir const> allIntfStatusDir;
    Pellix::Ptr<HwFlowTracking::Capabilities const> capabilities;
    Capabilities swCapabilities{FlowTrackingType(0)};
    Pellix::Ptr<Vumo::TaskScheduler> scheduler;
    Pellix::Ptr<Namquest::ResolutionRequestDir> namquestRequest;
    Pellix::Ptr<Namquest::ResolutionRecordDir const> namquestRecord;
    ConfigSmBase* configSm = nullptr;
    bool operator==(Inputs const&) const = default;
  };

  // Builds the machine, which writes the exporter's settings and runs its initial pass, then
  // switches notifications on. Without `expConfig` the DSCP, IPFIX version and template interval
  // defaults are still written into a present `hwExpConfig`; a null `expConfig`, `expStatus`,
  // `hwExpConfig`, `hwFtConfig`, `capabilities`, `scheduler` or `configSm` then raises the
  // null-argument error, leaving no subscription behind.
  static Pellix::Ptr<ExpConfigSm> ExpConfigSmIs(Inputs const& in);

  // Use ExpConfigSmIs: the constructor runs the initial pass but leaves notifications off.
  explicit ExpConfigSm(Inputs const& in);
  ~ExpConfigSm() override;
  // Both also take the inputs one by one; whether the machine was built from them (the
  // tracker's find-or-create refuses a machine that was not) is zamoInputsEqual.
  ZAMO_KEYED_INPUTS(ExpConfigSm, ExpConfigSmIs, expName);

 public:
  Inputs const& inputs() const { return in_; }
  Pellix::String const& expName() const { return in_.expName; }
  Pellix::String const& ftName() const { return in_.ftName; }
  Pellix::Ptr<ExporterConfig const> const& expConfig() const { return expConfig_.ptr(); }
  Pellix::Ptr<ExporterStatus> const& expStatus() const { return in_.expStatus; }
  Pellix::Ptr<HwFlowTracking::ExporterConfig> const& hwExpConfig() const { return in_.hwExpConfig; }
  Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig() const { return hwFtConfig_.ptr(); }
  Capabilities const& swCapabilities() const { return in_.swCapabilities; }
  Pellix::String const& localIntfName() const { return localIntfName_; }

  // Switches every subscription of the machine and of its watchers and reactor.
  void hasNotificationActiveIs(bool on) override;
  // Marks (or unmarks) the watchers and the reactor, then the machine itself.
  void zamoDoZombieReactors(bool marked) override;

  // The exporter's own settings.
  void handleInitialized();
  void handleDscpValue();
  void handleIpfixVersion();
  void handleTemplateInterval();
  // The configured MTU, bounded by the local interface's MTU but never below 512.
  void handleIpfixMtu();
  // Unresolves both families and writes the format in force; the tracker's evaluation task
  // offers the exporter a slot again.
  void handleExportFormat();
  void handleUseSflowCollectorConfig();
  // Watches `s`; a new status rewrites the MTU. Nothing for the status already held.
  void localIntfStatusIs(Pellix::Ptr<Interface::IntfStatus const> const& s);
  Pellix::Ptr<Interface::IntfStatus const> localIntfStatusDel();

  // Resolution, limits and inactive reasons.
  void updateExporterResolved();
  bool isValidIpAddr() const;
  bool isValidIp6Addr() const;
  void updateExporter4Resolved(bool resolved);
  void updateExporter6Resolved(bool resolved);
  void resolveExporter();
  bool belowExporterLimits() const;
  std::uint16_t resolvedExporterCount() const;
  std::uint16_t resolvedSflowExporterCount() const;
  void setExporterInactiveReason();

  // Source addresses and the local interface.
  void handleLocalIntf();
  // Re-derives the source addresses, the MTU, the collectors and the resolution, in that order.
  void handleSrcAddress();
  void updateIpAddr();
  void updateIp6Addr();
  Pakto::IpAddr getIpAddr() const;
  // The address in use stays while the interface holds it; otherwise the first usable one.
  Pakto::Ip6Addr getIp6Addr() const;
  void handleIpIntfStatus(Pakto::IntfId const& id);
  void handleIp6IntfStatus(Pakto::IntfId const& id);
  void ipIntfStatusIs(Pellix::Ptr<Ip::IpIntfStatus const> const& s);
  void ip6IntfStatusIs(Pellix::Ptr<Ip6::IntfStatus const> const& s);
  Pellix::Ptr<Ip::IpIntfStatus const> ipIntfStatusDel();
  Pellix::Ptr<Ip6::IntfStatus const> ip6IntfStatusDel();

  // VRF of the local interface.
  bool isValidVrf() const;
  bool isValidVrf6() const;
  void handleVrfStatus(L3::VrfName const& vrf);
  void zamo_handleAllVrfStatusLocal_vrf(L3::VrfName const& vrf);
  void setIpL3StatusInput();
  void setIp6L3StatusInput();
  void ipL3StatusIs(Pellix::Ptr<L3::Intf::Status const> const& s);
  void ip6L3StatusIs(Pellix::Ptr<L3::Intf::Status const> const& s);
  Pellix::Ptr<L3::Intf::Status const> ipL3StatusDel();
  Pellix::Ptr<L3::Intf::Status const> ip6L3StatusDel();
  void handleVrfNameip4();
  void handleVrfNameip6();
  void vrfStatusLocalIs(Pellix::Ptr<Ip::VrfStatusLocal const> const& p);
  Pellix::Ptr<Ip::VrfStatusLocal const> vrfStatusLocalDel();

  // Collectors and host-name resolution.
  void handleCollectorHostAndPort(Pellix::String const& name);
  // The full pass: withdraws what is no longer configured, evicts above the limit, then
  // handles every name again.
  void handleCollectorHostAndPort();
  void handleRecord(Pellix::String const& name);
  void deleteCollector(Pellix::String const& name);
  void deleteCollectors(bool ipv6);
  // Distinct collector names over both families.
  std::uint16_t resolvedCollectorCount() const;
  // Withdraws every host name this machine counted in the request directory.
  void cleanUpNamquestRequests();
  Pellix::Ptr<Vumo::Task> evalCollectorsTaskIs(Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
                                               Vumo::TaskPriority priority,
                                               Pellix::String const& name);
  Pellix::Ptr<Vumo::Task> const& evalCollectorsTask() const { return evalCollectorsTask_.ptr(); }
  Pellix::Ptr<Vumo::Task> evalCollectorsTaskDel();
  void handleEvalCollectorsTask();
  // The watcher of a record, made or re-pointed; a null record raises the null-argument error.
  Pellix::Ptr<RecordWatcher> recordIs(Pellix::Ptr<Namquest::ResolutionRecord const> const& record);
  // Drops the watcher of `name`; returns the record it watched, or null. No collector changes.
  Pellix::Ptr<Namquest::ResolutionRecord const> recordDel(Pellix::String const& name);
  void recordDelAll();
  Pellix::Ptr<RecordWatcher> record(Pellix::String const& name) const;
  Zamo::HashMap2018<Pellix::String, Pellix::Ptr<RecordWatcher>> const& recordAll() const {
    return record_;
  }
  void handleNamquestRecord(Pellix::String const& name);
  void resolvedHostnameIs(Pellix::String const& name) { resolvedHostname_.set(name); }
  bool resolvedHostnameDel(Pellix::String const& name) { return resolvedHostname_.erase(name); }
  void resolvedHostnameDelAll() { resolvedHostname_.clear(); }
  Zamo::HashMap2018<Pellix::String> const& resolvedHostnameAll() const { return resolvedHostname_; }

  // The packet-capture collector.
  void collectorPcapIs(Pellix::Ptr<CollectorPcap const> const& pcap);
  Pellix::Ptr<CollectorPcap const> collectorPcapDel();
  Pellix::Ptr<PcapCollectorSm> const& collectorPcap() const { return collectorPcap_; }
  void handleCollectorPcapConfig();

  using CollectorHandler = void (ExpConfigSm::*)(Pellix::String const&);

  using expConfigDispatch = Zamo::Dispatch<
      Zamo::On<ExporterConfig::collectorPcapAttr, &ExpConfigSm::handleCollectorPcapConfig,
               Zamo::evenIfMarked>,
      Zamo::On<ExporterConfig::localIntfAttr, &ExpConfigSm::handleLocalIntf>,
      Zamo::On<ExporterConfig::ipfixMtuAttr, &ExpConfigSm::handleIpfixMtu>,
      Zamo::On<ExporterConfig::dscpValueAttr, &ExpConfigSm::handleDscpValue, Zamo::evenIfMarked>,
      Zamo::On<ExporterConfig::ipfixVersionAttr, &ExpConfigSm::handleIpfixVersion,
               Zamo::evenIfMarked>,
      Zamo::On<ExporterConfig::templateIntervalAttr, &ExpConfigSm::handleTemplateInterval,
               Zamo::evenIfMarked>,
      Zamo::On<ExporterConfig::useSflowCollectorConfigAttr,
               &ExpConfigSm::handleUseSflowCollectorConfig>,
      Zamo::On<ExporterConfig::exportFormatAttr, &ExpConfigSm::handleExportFormat>,
      Zamo::On<ExporterConfig::collectorHostAndPortAttr,
               CollectorHandler(&ExpConfigSm::handleCollectorHostAndPort)>>;
  using localIntfStatusDispatch =
      Zamo::Dispatch<Zamo::On<Interface::IntfStatus::mtuAttr, &ExpConfigSm::handleIpfixMtu>>;
  using hwFtConfigDispatch = Zamo::Dispatch<Zamo::On<HwFlowTracking::FtConfig::resolvedExporterAttr,
                                                     &ExpConfigSm::setExporterInactiveReason>>;
  using capabilitiesDispatch =
      Zamo::Dispatch<Zamo::On<HwFlowTracking::Capabilities::nonDefaultVrfSupportedAttr,
                              &ExpConfigSm::updateExporterResolved>>;
  using ipStatusDispatch =
      Zamo::Dispatch<Zamo::On<Ip::Status::ipIntfStatusAttr, &ExpConfigSm::handleIpIntfStatus>>;
  using ip6StatusDispatch =
      Zamo::Dispatch<Zamo::On<Ip6::Status::intfAttr, &ExpConfigSm::handleIp6IntfStatus>>;
  using ipIntfStatusDispatch =
      Zamo::Dispatch<Zamo::On<Ip::IpIntfStatus::addrAttr, &ExpConfigSm::handleSrcAddress>>;
  using ip6IntfStatusDispatch =
      Zamo::Dispatch<Zamo::On<Ip6::IntfStatus::addrAttr, &ExpConfigSm::handleSrcAddress>>;
  using allVrfStatusLocalDispatch = Zamo::Dispatch<
      Zamo::On<Ip::AllVrfStatusLocal::vrfAttr, &ExpConfigSm::zamo_handleAllVrfStatusLocal_vrf>>;
  using vrfStatusLocalDispatch =
      Zamo::Dispatch<Zamo::On<Ip::VrfStatusLocal::stateAttr, &ExpConfigSm::updateExporterResolved>>;
  using ipL3StatusDispatch =
      Zamo::Dispatch<Zamo::On<L3::Intf::Status::vrfNameAttr, &ExpConfigSm::handleVrfNameip4>>;
  using ip6L3StatusDispatch =
      Zamo::Dispatch<Zamo::On<L3::Intf::Status::vrfNameAttr, &ExpConfigSm::handleVrfNameip6>>;
  using namquestRecordDispatch =
      Zamo::Dispatch<Zamo::On<Namquest::ResolutionRecordDir::recordAttr,
                              &ExpConfigSm::handleNamquestRecord, Zamo::evenIfMarked>>;
  using evalCollectorsTaskDispatch =
      Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &ExpConfigSm::handleEvalCollectorsTask>>;

 private:
  // The two address families' members and operations, so that each twin is one body.
  struct Ipv4;
  struct Ipv6;
  template <class F>
  void updateFamilyResolved(bool resolved);
  template <class F>
  std::uint32_t familyReasons() const;
  template <class F>
  void setFamilyReasonWhileResolved();
  template <class F>
  bool isValidFamilyAddr() const;
  template <class F>
  bool isValidFamilyVrf() const;
  template <class F>
  void handleFamilyVrfName();
  template <class F, class A>
  void programCollector(Pellix::String const& name, A const& address, std::uint16_t port);
  template <class F>
  void handleFamilyIntfStatus(Pakto::IntfId const& id);

  bool configured(Pellix::String const& name) const;
  bool programmed(Pellix::String const& name) const;
  void withdrawRequest(Pellix::String const& name);
  void logCollector(Zamo::LogHandle const& handle, Pellix::String const& name) const;
  // Schedules the tracker's exporter evaluation, when the tracker machine is registered.
  void scheduleEvalExporters() const;

  Inputs const in_;
  Zamo::Input<ExporterConfig const, expConfigDispatch> expConfig_;
  Zamo::Input<HwFlowTracking::FtConfig, hwFtConfigDispatch> hwFtConfig_;
  Zamo::Input<Ip::Status const, ipStatusDispatch> ipStatus_;
  Zamo::Input<Ip6::Status const, ip6StatusDispatch> ip6Status_;
  Zamo::Input<Ip::AllVrfStatusLocal const, allVrfStatusLocalDispatch> allVrfStatusLocal_;
  Zamo::Input<HwFlowTracking::Capabilities const, capabilitiesDispatch> capabilities_;
  Zamo::Input<Namquest::ResolutionRecordDir const, namquestRecordDispatch> namquestRecord_;

  Zamo::Input<Ip::IpIntfStatus const, ipIntfStatusDispatch> ipIntfStatus_;
  Zamo::Input<Ip6::IntfStatus const, ip6IntfStatusDispatch> ip6IntfStatus_;
  Zamo::Input<Ip::VrfStatusLocal const, vrfStatusLocalDispatch> vrfStatusLocal_;
  Pellix::String localIntfName_;
  Zamo::Input<Interface::IntfStatus const, localIntfStatusDispatch> localIntfStatus_;
  Zamo::HashMap2018<Pellix::String> resolvedHostname_;
  Zamo::HashMap2018<Pellix::String, Pellix::Ptr<RecordWatcher>> record_;
  Zamo::Input<L3::Intf::Status const, ipL3StatusDispatch> ipL3Status_;
  Zamo::Input<L3::Intf::Status const, ip6L3StatusDispatch> ip6L3Status_;
  Zamo::Input<Vumo::Task, evalCollectorsTaskDispatch> evalCollectorsTask_;
  Pellix::Ptr<PcapCollectorSm> collectorPcap_;
};

// The exported creator for other agents; does what ExpConfigSm::ExpConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<ExpConfigSm> expConfigSmFactory(
    Pellix::String const& expName, Pellix::String const& ftName,
    Pellix::Ptr<ExporterConfig const> const& expConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus,
    Pellix::Ptr<HwFlowTracking::ExporterConfig> const& hwExpConfig,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Capabilities const& swCapabilities, Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
    Pellix::Ptr<Namquest::ResolutionRequestDir> const& namquestRequest,
    Pellix::Ptr<Namquest::ResolutionRecordDir const> const& namquestRecord, ConfigSmBase* configSm);

}  // namespace FlowTracking

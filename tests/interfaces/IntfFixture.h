/*
 * Enables flow tracking before each test body and gives the test short calls to add interfaces,
 * bind them and read back which tracker the hardware configuration names. The helpers write
 * straight into the directories and configuration of the base fixture, so they work before a root
 * exists, when startup has to find the state, and after it, when the root is notified. Results are
 * read from the hardware configuration and the log, not from the root.
 */
#pragma once

// The small switch with interfaces: two configured trackers, status entries that come up
// running, bindings per direction, and the texts of the two tracker messages.

#include <gmock/gmock.h>

#include <string>

#include "tests/support/FlowTrackerFixture.h"

namespace FlowTrackingTest {

class IntfFixture : public SwitchFixture {
 protected:
  using Link = Interface::EthLinkStatus;
  using Fwd = Interface::IntfForwardingModel;
  static constexpr Link up = Interface::linkStatusUp;
  static constexpr Fwd routed = Interface::intfForwardingModelRouted;

  IntfFixture() {
    config->enabledIs(true);
    tracker("t1");
    tracker("t2");
  }

  // Discards the startup messages, so later log checks see only what the test itself causes. A
  // test that checks startup messages calls makeRoot and handleStartup itself.
  void start() {
    root = makeRoot();
    root->handleStartup();
    log.take();
  }

  static Pakto::IntfId id(std::string const& name) { return Pakto::IntfId(name); }

  template <class S>
  static Pellix::Ptr<S> running(Pellix::Ptr<S> s, Link link, Fwd fwd) {
    // The entry is already in its directory here, so a listening root sees the interface first and
    // its link and forwarding model afterwards.
    s->linkStatusIs(link);
    s->forwardingModelIs(fwd);
    return s;
  }
  Pellix::Ptr<Interface::EthPhyIntfStatus> eth(std::string const& name, Link link = up,
                                               Fwd fwd = routed) {
    return running(ethDir->intfStatusIs(id(name)), link, fwd);
  }
  Pellix::Ptr<Interface::EthLagIntfStatus> lag(std::string const& name, Link link = up,
                                               Fwd fwd = routed) {
    return running(lagDir->intfStatusIs(id(name)), link, fwd);
  }
  Pellix::Ptr<Interface::SubIntfStatus> sub(std::string const& name, Link link = up,
                                            Fwd fwd = routed) {
    return running(subDir->intfStatusIs(id(name)), link, fwd);
  }

  // A binding is its inputs: another tracker or sample mode is a new entry.
  void bind(std::string const& intf, std::string const& ft,
            FlowTracking::FlowTrackerSampleMode mode = FlowTracking::sampleModeSampled) {
    // Deleting first turns a rebind into a removal and an addition, which a listening root handles
    // as two changes.
    config->flowTrackerIntfConfigDel(id(intf));
    config->flowTrackerIntfConfigIs(id(intf), ft, mode);
  }
  void bindEgress(std::string const& intf, std::string const& ft,
                  FlowTracking::FlowTrackerSampleMode mode = FlowTracking::sampleModeSampled) {
    config->flowTrackerEgressIntfConfigDel(id(intf));
    config->flowTrackerEgressIntfConfigIs(id(intf), ft, mode);
  }

  // The tracker that the interface's hardware entry names, or "" without an entry.
  static std::string trackerOf(Pellix::Ptr<HwFlowTracking::IntfFtConfig> const& e) {
    // Only a missing entry is caught; an entry that exists must have a tracker configuration.
    return e ? e->ftConfig()->name() : "";
  }
  std::string ingressOf(std::string const& intf) const {
    return trackerOf(hwConfig->hwIntfFtConfig(id(intf)));
  }
  std::string egressOf(std::string const& intf) const {
    return trackerOf(hwConfig->hwEgressIntfFtConfig(id(intf)));
  }

  static std::string active(std::string const& ft, std::string const& intf,
                            std::string const& dir) {
    return "FLOWTRACKING_TRACKER_ACTIVE: sampled flow tracker " + ft + " is active on interface " +
           intf + " for " + dir + " direction.";
  }
  static std::string inactive(std::string const& ft, std::string const& intf,
                              std::string const& dir) {
    return "FLOWTRACKING_TRACKER_INACTIVE: sampled flow tracker " + ft +
           " is inactive on interface " + intf + " for " + dir + " direction.";
  }

  // Null until start() or the test assigns it. Setting it to null between two roots imitates a
  // restart, as the configuration and hardware objects belong to the fixture and stay.
  Pellix::Ptr<FlowTracking::ConfigSmBase> root;
};

}  // namespace FlowTrackingTest

// The five mirrors. Each level's holder, source and destination machine is first built on its
// own through its factory, the holder carrying every record of the source machine straight to
// the destination machine; then each mirror is built whole, with its transport, on one thread
// whose loop this part steps, and ended with its handshake.

#include <string>

#include "Consumer.h"
#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/HwStatusMirror.h"
#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Consumer {
namespace {

using Consumer::expect;

// The producer's kick, the consumer's loop and tasks, in turn, until nothing is left.
void pump(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  // Each round drains the tasks before it steps the loop, because a scheduled kick is itself a
  // task. What the loop does may schedule further tasks, so the rounds repeat, and the closing
  // drain takes up whatever the last runOnce() left. The scheduler is looked up here rather than
  // passed in.
  auto scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  for (int i = 0; i < 3; ++i) {
    expect(scheduler->drain(100000), "the scheduler did not settle");
    loop->stop();
    loop->runOnce();
  }
  expect(scheduler->drain(100000), "the scheduler did not settle");
}

// A whole mirror of traits T: its container and transport classes, a change carried across by
// the loop, then the handshake.
template <class T, class Change, class Copied>
void whole(Pellix::Ptr<typename T::Container> xt, Pellix::Ptr<Vumo::EventLoop> const& loop,
           Change change, Copied copied, char const* what) {
  // signalSm() returns a more general type, so the cast also checks that the container was built
  // with the signal class its traits name. Every check in this function reports the same text, so
  // a failure names the mirror but not the step.
  auto* signal = dynamic_cast<typename T::Signal*>(xt->signalSm().get());
  expect(signal && signal->usingKickFifoTask(), what);
  if (!signal) return;
  // Viewing the signal through its base reaches the producer's side of the transport: the fifo,
  // the notifier and the notifiee.
  typename T::NotifyBase& base = *signal;
  expect(base.notifiee()->attached() && base.notifier() != nullptr, what);
  expect(xt->srcSm() && xt->dstSm() && xt->taskName() == "mirror", what);
  // The change is made with the mirror already standing, and the fifo is looked at before pump()
  // has a chance to empty it. A change that queued nothing is therefore caught here, apart from
  // one that was queued but not delivered.
  change();
  expect(!base.fifoEmpty(), what);
  base.notifier()->scheduleKickTask();
  pump(loop);
  expect(copied(), what);
  // The handshake runs in this order: prepare, notify, then pump so that the consumer can act on
  // the notice. The destination machine being gone afterwards shows that the consumer's side has
  // cleaned up.
  xt->prepareNotifyConsumerToCleanup();
  xt->notifyConsumerToCleanupInternal();
  pump(loop);
  expect(!xt->dstSm(), what);
}

// The first half steps one level by hand: change the source, call its handlers, then let the
// destination machine take in what the holder carries. The other mirrors below follow the same
// pattern, so a failure there points at the machines and one in whole() at the transport or its
// wiring.
void intfIndexMap(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  using namespace FlowTracking;
  Pakto::IntfId const eth("Ethernet1");
  auto src = intfIndexMapFactory();
  auto dst = intfIndexMapFactory();
  auto holder = intfIndexMapSyncInfoHolderFactory();
  auto dstSm = intfIndexMapXtDstSmFactory("mirror", holder, dst);
  auto srcSm = intfIndexMapXtSrcSmFactory(nullptr, holder, src);
  src->intfIndexIs(eth, 5);
  // The map is kept in two directions, each with its own handler: one keyed by interface, the
  // other by index.
  srcSm->handle_intfIndex(eth);
  srcSm->handle_intfId(5);
  srcSm->handleInitializedIntfIndexMapXtSrcSm();
  dstSm->handleSyncInfo();
  expect(dst->intfIndex(eth) == 5, "the interface-index map's machines");
  // The holder still has a record after the destination has handled it, so its text can be
  // searched for the interface name. Comparing the record with itself must give true.
  expect(IntfIndexMapSyncInfo::isEq(holder->syncInfo(), holder->syncInfo()) &&
             FlowTracking::valueToStrep(holder->syncInfo()).find("Ethernet1") != std::string::npos,
         "the interface-index map's record");

  // A fresh map, so whatever it holds in the end came through the whole mirror. Index 5 was in src
  // before the mirror was built and 6 is added afterwards; both must arrive. Mapping 6 to the
  // interface leaves the interface's own index at 5, as the two directions are set separately.
  auto copy = intfIndexMapFactory();
  whole<IntfIndexMapXt>(
      xtIntfIndexMapSmFactory(src, copy, loop, "mirror"), loop, [&] { src->intfIdIs(6, eth); },
      [&] { return copy->intfId(6) == eth && copy->intfIndex(eth) == 5; },
      "the interface-index map's mirror");
}

void configReq(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  using namespace FlowTracking;
  ClearCountersReq const clear("ft1", "Ethernet1", 1.5);
  auto src = Zamo::make<ConfigReq>("req");
  auto dst = Zamo::make<ConfigReq>("req");
  auto holder = configReqSyncInfoHolderFactory();
  auto dstSm = configReqXtDstSmFactory("mirror", holder, dst);
  auto srcSm = configReqXtSrcSmFactory(nullptr, holder, src);
  src->clearCountersIs(clear);
  srcSm->handle_clearCounters();
  srcSm->handleInitializedConfigReqXtSrcSm();
  dstSm->handleSyncInfo();
  // Compares the whole request, so each part that its equality covers must have crossed, not just
  // the tracker name.
  expect(dst->clearCounters() == clear, "the request mirror's machines");
  expect(ConfigReqSyncInfo::isEq(holder->syncInfo(), holder->syncInfo()) &&
             FlowTracking::valueToStrep(holder->syncInfo()).find("ft1") != std::string::npos,
         "the request mirror's record");

  auto copy = Zamo::make<ConfigReq>("copy");
  // src still holds the request for "ft1" when this mirror is built. Finding "ft2" in the copy
  // therefore proves that the later change was carried, not merely the initial state.
  whole<ConfigReqXt>(
      xtConfigReqSmFactory(src, copy, loop, "mirror"), loop,
      [&] { src->clearCountersIs(ClearCountersReq("ft2", "", 2.0)); },
      [&] { return copy->clearCounters().ftName() == "ft2"; }, "the request mirror");
}

// The using directive stays inside the function because HwFlowTracking has a Status, a StatusXt
// and factories of the same names, which hwStatus() uses.
void vrfIdMap(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  using namespace Vrf::VrfIdMap;
  auto src = Zamo::make<Status>("vrf");
  auto dst = Zamo::make<Status>("vrf");
  auto holder = statusSyncInfoHolderFactory();
  auto dstSm = statusXtDstSmFactory("mirror", holder, dst);
  auto srcSm = statusXtSrcSmFactory(nullptr, holder, src);
  // The entry carries its own id, so the setter takes no separate key, while the handler is told
  // which id changed.
  src->vrfIdToNameIs(VrfEntry(VrfId(5), "blue"));
  srcSm->handle_vrfIdToName(VrfId(5));
  srcSm->handleInitializedStatusXtSrcSm();
  dstSm->handleSyncInfo();
  expect(dst->vrfIdToName(VrfId(5)).name() == "blue", "the VRF-id map's machines");
  expect(StatusSyncInfo::isEq(holder->syncInfo(), holder->syncInfo()) &&
             Vrf::VrfIdMap::valueToStrep(holder->syncInfo()).find("blue") != std::string::npos,
         "the VRF-id map's record");

  auto copy = Zamo::make<Status>("copy");
  whole<StatusXt>(
      xtStatusSmFactory(src, copy, loop, "mirror"), loop,
      [&] { src->vrfIdToNameIs(VrfEntry(VrfId(6), "red")); },
      [&] { return copy->vrfIdToName(VrfId(6)).name() == "red"; }, "the VRF-id map's mirror");
}

void hwConfig(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  using namespace HwFlowTracking;
  auto src = Zamo::make<Config>("hw");
  auto dst = Zamo::make<Config>("hw");
  auto holder = configSyncInfoHolderFactory();
  auto dstSm = configXtDstSmFactory("mirror", holder, dst);
  auto srcSm = configXtSrcSmFactory(nullptr, holder, src);
  src->sampleRateIs(7);
  auto ft = src->hwFtConfigIs("ft1", FlowTracking::FtId(1));
  auto exp = ft->expConfigIs("e1");
  // Only the sample rate is handled by hand. The tracker and its exporter, added after the source
  // machine was built, must reach dst without a direct call to a handler for them.
  srcSm->handle_sampleRate();
  srcSm->handleInitializedConfigXtSrcSm();
  dstSm->handleSyncInfo();
  expect(dst->sampleRate() == 7 && dst->hwFtConfig("ft1"), "the hardware configuration's root");
  // The destination side mirrors the tree: the root machine has a machine per tracker, and that
  // one has a machine per exporter. Each must write into the very entity that hangs in dst, which
  // is why the pointers are compared.
  auto ftDst = dstSm->hwFtConfigXtDstSm("ft1");
  expect(ftDst && ftDst->dst() == dst->hwFtConfig("ft1"), "the hardware tracker's copy");
  if (ftDst) {
    auto expDst = ftDst->expConfigXtDstSm("e1");
    expect(expDst && expDst->dst() == dst->hwFtConfig("ft1")->expConfig("e1"),
           "the hardware exporter's copy");
  }
  expect(ConfigSyncInfo::isEq(holder->syncInfo(), holder->syncInfo()) && bool(holder->syncInfo()) &&
             !HwFlowTracking::valueToStrep(holder->syncInfo()).empty(),
         "the hardware configuration's record");

  // The nested levels on their own.
  auto nested = configSyncInfoHolderFactory();
  // This copy belongs to no tree, so it is created with the same name and id as the source
  // tracker.
  auto ftCopy = Zamo::make<FtConfig>("ft1", FlowTracking::FtId(1));
  auto ftDstSm = ftConfigXtDstSmFactory("mirror", nested, ftCopy);
  // The source machine is also given the tracker's key, and the exporter's below gets both "ft1"
  // and "e1", the path from the root to its entity.
  auto ftSrcSm = ftConfigXtSrcSmFactory(nullptr, nested, ft, "ft1");
  // Here initialization comes before the change, the other way round from the root level above, so
  // the new value has to travel as a later update.
  ftSrcSm->handleInitializedFtConfigXtSrcSm();
  ft->mplsExportIs(true);
  ftSrcSm->handle_mplsExport();
  ftDstSm->handleSyncInfo();
  expect(ftCopy->mplsExport() && ftSrcSm->hwFtConfigKey() == "ft1", "the hardware tracker level");
  auto expCopy = Zamo::make<ExporterConfig>("e1");
  // The exporter's pair shares the holder with the tracker's pair, which is still alive, so
  // records of both levels pass through one holder.
  auto expDstSm = exporterConfigXtDstSmFactory("mirror", nested, expCopy);
  auto expSrcSm = exporterConfigXtSrcSmFactory(nullptr, nested, exp, "ft1", "e1");
  expSrcSm->handleInitializedExporterConfigXtSrcSm();
  exp->rxPort4Is(9);
  expSrcSm->handle_rxPort4();
  expDstSm->handleSyncInfo();
  expect(expCopy->rxPort4() == 9 && expSrcSm->expConfigKey() == "e1",
         "the hardware exporter level");

  auto copy = Zamo::make<Config>("copy");
  // The change is made two levels below the root, on an exporter that src already contains. The
  // sample rate of 7 dates from before this mirror, so the check covers both the initial copy and
  // a nested update.
  whole<ConfigXt>(
      xtConfigSmFactory(src, copy, loop, "mirror"), loop, [&] { exp->rxPort6Is(10); },
      [&] {
        auto ftCopied = copy->hwFtConfig("ft1");
        // A tracker that did not arrive makes copied() return false, which is recorded as a
        // failure, instead of dereferencing null.
        auto expCopied = ftCopied ? ftCopied->expConfig("e1") : nullptr;
        return copy->sampleRate() == 7 && expCopied && expCopied->rxPort6() == 10;
      },
      "the hardware configuration's mirror");
}

void hwStatus(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  using namespace HwFlowTracking;
  auto src = Zamo::make<Status>("status");
  auto dst = Zamo::make<Status>("status");
  auto holder = statusSyncInfoHolderFactory();
  auto dstSm = statusXtDstSmFactory("mirror", holder, dst);
  auto srcSm = statusXtSrcSmFactory(nullptr, holder, src);
  src->sampleRateIs(7);
  // The source tree has two branches: a tracker with a flow group, and a template with an entry.
  // Each of these four entities is later mirrored on its own as well.
  auto ft = src->hwFtStatusIs("ft1");
  auto fg = ft->hwFgStatusIs("g1");
  Ipfix::TemplateId const id(256);
  auto tmpl = src->templateStatusIs(id);
  auto entry = tmpl->templateEntryIs(1, Ipfix::recordTypeTemplate);
  srcSm->handle_sampleRate();
  srcSm->handle_hwFtStatus("ft1");
  srcSm->handle_templateStatus(id);
  srcSm->handleInitializedStatusXtSrcSm();
  dstSm->handleSyncInfo();
  expect(dst->sampleRate() == 7 && dst->hwFtStatus("ft1") && dst->templateStatus(id),
         "the hardware status's root");
  expect(StatusSyncInfo::isEq(holder->syncInfo(), holder->syncInfo()) && bool(holder->syncInfo()) &&
             !HwFlowTracking::valueToStrep(holder->syncInfo()).empty(),
         "the hardware status's record");

  // The nested levels on their own.
  auto nested = statusSyncInfoHolderFactory();
  // As with the hardware configuration, each level gets a detached copy, is initialized first and
  // changed afterwards, and all four share one holder.
  auto ftCopy = Zamo::make<FtStatus>("ft1");
  auto ftDstSm = ftStatusXtDstSmFactory("mirror", nested, ftCopy);
  auto ftSrcSm = ftStatusXtSrcSmFactory(nullptr, nested, ft, "ft1");
  ftSrcSm->handleInitializedFtStatusXtSrcSm();
  ft->inactiveTimeoutIs(FlowTracking::InactiveTimeout(20000));
  ftSrcSm->handle_inactiveTimeout();
  ftDstSm->handleSyncInfo();
  expect(ftCopy->inactiveTimeout().value() == 20000, "the hardware tracker status level");
  auto fgCopy = Zamo::make<FgStatus>("g1");
  auto fgDstSm = fgStatusXtDstSmFactory("mirror", nested, fgCopy);
  // The flow group is addressed by tracker and group name. The template below needs only its id,
  // and the entry needs that id and its own key, 1.
  auto fgSrcSm = fgStatusXtSrcSmFactory(nullptr, nested, fg, "ft1", "g1");
  fgSrcSm->handleInitializedFgStatusXtSrcSm();
  fg->seqnoIs(3);
  fgSrcSm->handle_seqno();
  fgDstSm->handleSyncInfo();
  expect(fgCopy->seqno() == 3, "the hardware flow-group status level");
  auto tmplCopy = Zamo::make<Ipfix::TemplateStatus>(id);
  auto tmplDstSm = ipfixTemplateStatusXtDstSmFactory("mirror", nested, tmplCopy);
  auto tmplSrcSm = ipfixTemplateStatusXtSrcSmFactory(nullptr, nested, tmpl, id);
  tmplSrcSm->handleInitializedIpfixTemplateStatusXtSrcSm();
  tmpl->lenIs(12);
  tmplSrcSm->handle_len();
  tmplDstSm->handleSyncInfo();
  expect(tmplCopy->len() == 12, "the template status level");
  // The key and record type are given at construction to match the source entry; the field length
  // is what has to cross.
  auto entryCopy = Zamo::make<Ipfix::FtTemplateEntry>(1, Ipfix::recordTypeTemplate);
  auto entryDstSm = ipfixFtTemplateEntryXtDstSmFactory("mirror", nested, entryCopy);
  auto entrySrcSm = ipfixFtTemplateEntryXtSrcSmFactory(nullptr, nested, entry, id, 1);
  entrySrcSm->handleInitializedIpfixFtTemplateEntryXtSrcSm();
  entry->fieldLenIs(4);
  entrySrcSm->handle_fieldLen();
  entryDstSm->handleSyncInfo();
  expect(entryCopy->fieldLen() == 4, "the template entry level");

  auto copy = Zamo::make<Status>("copy");
  // fg still hangs in src, so a change to it must come out two levels down in the copy, beside the
  // sample rate set at the start.
  whole<StatusXt>(
      xtStatusSmFactory(src, copy, loop, "mirror"), loop, [&] { fg->genIdIs(8); },
      [&] {
        auto ftCopied = copy->hwFtStatus("ft1");
        auto fgCopied = ftCopied ? ftCopied->hwFgStatus("g1") : nullptr;
        return copy->sampleRate() == 7 && fgCopied && fgCopied->genId() == 8;
      },
      "the hardware status's mirror");
}

}  // namespace

// The five mirrors share one loop and run one after another; each function releases its machines
// on return. The last pump() runs whatever the final release may have left queued.
void mirrors() {
  auto loop = Zamo::make<Vumo::EventLoop>();
  intfIndexMap(loop);
  configReq(loop);
  vrfIdMap(loop);
  hwConfig(loop);
  hwStatus(loop);
  pump(loop);
}

}  // namespace Consumer

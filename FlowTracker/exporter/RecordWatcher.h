#pragma once

#include "FlowTracker/root/Machine.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/resolver/ResolutionRecord.h"

namespace FlowTracking {

class ExpConfigSm;

// Watches one host-name resolution record for an exporter machine: every change of the record's
// `valid` flag makes the owner program the collector of that name again. Address changes alone
// are not followed; the resolver frames every change with `valid` (see ResolutionRecord).
//
// Ownership: held by the owner's `record` collection under the record's name; the owner pointer
// is not counted and is cleared when the owner drops the watcher. Thread: the agent's event-loop
// thread.
class PELLIX_EXPORT RecordWatcher : public Zamo::PtrInterface {
 public:
  using Self = RecordWatcher;
  static constexpr char const* zamoTypeName = "FlowTracking::ExpConfigSm::NestedSm_Record";

  // Watches `record` (may be null) for `owner`; evaluates nothing yet.
  RecordWatcher(Pellix::Ptr<Namquest::ResolutionRecord const> const& record, ExpConfigSm* owner);
  ~RecordWatcher() override;

  Pellix::Ptr<Namquest::ResolutionRecord const> const& record() const { return record_.ptr(); }
  ExpConfigSm* owner() const { return owner_; }
  void ownerIs(ExpConfigSm* owner) { owner_ = owner; }

  // Watches `p` when it is a resolution record, else nothing; a new record is evaluated at once
  // unless the watcher is marked for deletion. An equal pointer changes nothing.
  void notifierIs(Pellix::Ptr<Zamo::PtrInterface const> const& p);
  // Marking switches the watched record's notifications off; clearing the mark switches them on.
  void zamoDoZombieReactors(bool marked) override;

  // The owner programs the collector named by the record.
  void zamo_handleRecord_valid();

  using recordDispatch = Zamo::Dispatch<
      Zamo::On<Namquest::ResolutionRecord::validAttr, &RecordWatcher::zamo_handleRecord_valid>>;

 private:
  ExpConfigSm* owner_;
  Zamo::Input<Namquest::ResolutionRecord const, recordDispatch> record_;
};

}  // namespace FlowTracking

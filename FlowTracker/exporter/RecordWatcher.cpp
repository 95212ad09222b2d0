/*
 * Turns a change of the watched resolution record into a call of the owner's handleRecord. Only
 * the record's name is handed over, neither its validity nor its addresses. The same handler
 * serves notifications and a newly set record, and it does nothing once the owner pointer is null.
 */
#include "FlowTracker/exporter/RecordWatcher.h"

#include "FlowTracker/exporter/ExpConfigSm.h"

namespace FlowTracking {

RecordWatcher::RecordWatcher(Pellix::Ptr<Namquest::ResolutionRecord const> const& record,
                             ExpConfigSm* owner)
    : owner_(owner), record_(this, record) {}

RecordWatcher::~RecordWatcher() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void RecordWatcher::notifierIs(Pellix::Ptr<Zamo::PtrInterface const> const& p) {
  Pellix::Ptr<Namquest::ResolutionRecord const> rec(
      dynamic_cast<Namquest::ResolutionRecord const*>(p.get()));
  if (rec == record_.ptr()) return;
  record_ = rec;
  if (rec && !zamoMarkedForDeletion()) zamo_handleRecord_valid();
}

void RecordWatcher::zamoDoZombieReactors(bool marked) {
  if (zamoMarkedForDeletion() == marked) return;
  if (record_) hasNotificationActiveIs(!marked);
  Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

void RecordWatcher::zamo_handleRecord_valid() {
  if (!owner_) return;
  // With no record watched, the owner receives an empty name.
  owner_->handleRecord(record_ ? record_->name() : Pellix::String());
}

}  // namespace FlowTracking

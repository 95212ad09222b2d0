#include "FlowTracker/copy/FlowTrackerCopyHandler.h"

#include "FlowTracker/copy/Handler.h"
#include "model/FlowTracking/FlowTrackerConfig.h"

namespace FlowTracking {

Pellix::Ptr<FlowTrackerCopyHandler> FlowTrackerCopyHandler::FlowTrackerCopyHandlerIs() {
  return Zamo::create<FlowTrackerCopyHandler>();
}

Pellix::Ptr<FlowTrackerCopyHandler> flowTrackerCopyHandlerFactory() {
  return FlowTrackerCopyHandler::FlowTrackerCopyHandlerIs();
}

FlowTrackerCopyHandler::~FlowTrackerCopyHandler() {
  hasNotificationActiveIs(false);
  filteredAttributeDel();
}

Pellix::Ptr<Cli::Session::AttributeFilter> FlowTrackerCopyHandler::filteredAttributeIs() {
  return memberEntityIs<filteredAttributeAttr>(*this);
}

Pellix::Ptr<Cli::Session::AttributeFilter> FlowTrackerCopyHandler::filteredAttributeDel() {
  return memberEntityDel<filteredAttributeAttr>(*this);
}

void FlowTrackerCopyHandler::initialize() {
  auto filter = filteredAttributeIs();
  filter->attributeNameIs("groupResequencingDone");
  filter->attributeNameIs("groupResequencingInProgress");
  filter->attributeNameIs("groupsCommitted");
  filter->attributeNameIs("groupsCommitInProgress");
}

bool FlowTrackerCopyHandler::handleEntity(Pellix::Ptr<Cli::Session::EntityCopy> const& copier,
                                          Pellix::Ptr<Zamo::Entity> const& dstEntity,
                                          Pellix::Ptr<Zamo::Entity const> const& srcEntity,
                                          std::string const& path) {
  auto dst = Pellix::ptrCast<FlowTrackerConfig>(dstEntity);
  auto src = Pellix::ptrCast<FlowTrackerConfig const>(srcEntity);
  if (!dst || !src) {
    Zamo::throwConversionException(
        "FlowTrackerCopyHandler copies FlowTracking::FlowTrackerConfig entities only");
  }
  FT_COPY_TRACE(4, "FlowTrackerCopyHandler::handleEntity %s", src->name());
  // The tracker machine must not program groups from a half-copied resequencing.
  dst->groupResequencingInProgressIs(src->groupResequencingInProgress() ||
                                     src->groupResequencingDone());
  bool const changed = copier->doCopyEntityAttrs(dst, src, path, filteredAttribute());
  // Always the source's: left set after a copy that changed nothing, it would hold the tracker
  // in resequencing for good and its groups would never be programmed again.
  dst->groupResequencingInProgressIs(src->groupResequencingInProgress());
  if (changed) dst->groupResequencingDoneIs(src->groupResequencingDone());
  if (changed || (src->groupsCommitted() && !dst->groupsCommitted())) {
    // Through false, so that the tracker commit runs on every copied commit.
    dst->groupsCommittedIs(false);
    dst->groupsCommittedIs(src->groupsCommitted());
    dst->groupsCommitInProgressIs(src->groupsCommitInProgress());
    FT_COPY_TRACE(3, "Updated groupsCommitted to %s; changed: %s", dst->groupsCommitted(), changed);
  }
  return changed;
}

}  // namespace FlowTracking

#include "FlowTracker/copy/FlowGroupCopyHandler.h"

#include "FlowTracker/copy/Handler.h"
#include "model/FlowTracking/FlowGroup.h"

namespace FlowTracking {

Pellix::Ptr<FlowGroupCopyHandler> FlowGroupCopyHandler::FlowGroupCopyHandlerIs() {
  return Zamo::create<FlowGroupCopyHandler>();
}

Pellix::Ptr<FlowGroupCopyHandler> flowGroupCopyHandlerFactory() {
  return FlowGroupCopyHandler::FlowGroupCopyHandlerIs();
}

FlowGroupCopyHandler::~FlowGroupCopyHandler() {
  hasNotificationActiveIs(false);
  filteredAttributeDel();
}

Pellix::Ptr<Cli::Session::AttributeFilter> FlowGroupCopyHandler::filteredAttributeIs() {
  return memberEntityIs<filteredAttributeAttr>(*this);
}

Pellix::Ptr<Cli::Session::AttributeFilter> FlowGroupCopyHandler::filteredAttributeDel() {
  return memberEntityDel<filteredAttributeAttr>(*this);
}

void FlowGroupCopyHandler::initialize() {
  filteredAttributeIs()->attributeNameIs("groupCommitted");
}

bool FlowGroupCopyHandler::handleEntity(Pellix::Ptr<Cli::Session::EntityCopy> const& copier,
                                        Pellix::Ptr<Zamo::Entity> const& dstEntity,
                                        Pellix::Ptr<Zamo::Entity const> const& srcEntity,
                                        std::string const& path) {
  auto dst = Pellix::ptrCast<FlowGroup>(dstEntity);
  auto src = Pellix::ptrCast<FlowGroup const>(srcEntity);
  if (!dst || !src) {
    Zamo::throwConversionException(
        "FlowGroupCopyHandler copies FlowTracking::FlowGroup entities only");
  }
  FT_COPY_TRACE(4, "FlowGroupCopyHandler::handleEntity %s", src->name());
  bool const changed = copier->doCopyEntityAttrs(dst, src, path, filteredAttribute());
  if (changed || !dst->groupCommitted()) {
    // Through false, so that the group commit runs on every copied change.
    dst->groupCommittedIs(false);
    dst->groupCommittedIs(true);
    FT_COPY_TRACE(3, "Updated groupCommitted, group attribute changed %s", changed);
  }
  return changed;
}

}  // namespace FlowTracking

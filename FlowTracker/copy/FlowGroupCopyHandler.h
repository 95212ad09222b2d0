#pragma once

#include <string>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/session/AttributeFilter.h"
#include "platform/session/EntityCopy.h"
#include "platform/session/EntityCopyGlobalSessionHandler.h"

namespace FlowTracking {

// Copies a `FlowTracking::FlowGroup` for a configuration session: every attribute but
// its commit flag, which it writes itself so that the machines programming the hardware
// from the configuration see every copied commit. Built by the session machinery, which calls
// initialize() and hands the handler to its copier; runs on the caller's thread.
class PELLIX_EXPORT FlowGroupCopyHandler : public Cli::Session::EntityCopyGlobalSessionHandler {
  ZAMO_ENTITY(FlowGroupCopyHandler, "FlowTracking::FlowGroupCopyHandler");
  // The attributes that the copy leaves out; null until initialize().
  ZAMO_ATTRIBUTE(514, Pellix::Ptr<Cli::Session::AttributeFilter>, filteredAttribute);

 public:
  // Allocates with accounting and turns notifications on; the filter stays null.
  static Pellix::Ptr<FlowGroupCopyHandler> FlowGroupCopyHandlerIs();

  FlowGroupCopyHandler() = default;
  ~FlowGroupCopyHandler() override;

  // The filter, made (notifications on, this handler its parent) when absent.
  Pellix::Ptr<Cli::Session::AttributeFilter> filteredAttributeIs();
  // Removes the filter; returns it, or null when there was none.
  Pellix::Ptr<Cli::Session::AttributeFilter> filteredAttributeDel();

  // Makes the filter and fills it with the names of the flags this handler writes itself.
  void initialize();

  // Copies `src` onto `dst`, both a `FlowTracking::FlowGroup` (otherwise
  // Zamo::ConversionException before anything is written); returns whether the attribute copy
  // changed `dst`.
  bool handleEntity(Pellix::Ptr<Cli::Session::EntityCopy> const& copier,
                    Pellix::Ptr<Zamo::Entity> const& dst,
                    Pellix::Ptr<Zamo::Entity const> const& src, std::string const& path) override;
};

// The same as FlowGroupCopyHandler::FlowGroupCopyHandlerIs().
PELLIX_EXPORT Pellix::Ptr<FlowGroupCopyHandler> flowGroupCopyHandlerFactory();

}  // namespace FlowTracking

#pragma once

#include <string>

#include "platform/core/Export.h"

namespace AgentBase {

// The agent that drives a library: handed through to the hooks that need to know who calls.
// Agents derive from it; the library only passes the pointer on.
class PELLIX_EXPORT CAgent {
 public:
  explicit CAgent(std::string name = {}) : name_(std::move(name)) {}
  virtual ~CAgent() = default;
  std::string const& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace AgentBase

#include "platform/entity/Input.h"

namespace Zamo {

InputBase::InputBase(PtrInterface* owner) : owner_(owner) {
  // Appended, so the notification switch reaches the inputs in declaration order.
  InputBase** slot = &owner->inputs_;
  while (*slot) slot = &(*slot)->nextInput_;
  *slot = this;
}

InputBase::~InputBase() {
  for (InputBase** slot = &owner_->inputs_; *slot; slot = &(*slot)->nextInput_) {
    if (*slot == this) {
      *slot = nextInput_;
      break;
    }
  }
}

}  // namespace Zamo

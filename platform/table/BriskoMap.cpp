/*
 * Keeps the non-template parts of the tables: the error for an oversized byte array, the count of
 * corruption reports and the check made before a read.
 */
#include "platform/table/BriskoMap.h"

#include "platform/entity/Errors.h"

namespace Zamo {

void PodArrayImpl::throwRangeException(std::size_t capacity, std::size_t length) {
  ::Zamo::throwRangeException("length " + std::to_string(length) + " > capacity " +
                              std::to_string(capacity) + " not allowed");
}

}  // namespace Zamo

namespace Brisko {

void BriskoMapBase::doCorruptionDetected(std::string const& message) const {
  ++reports_;
  last_ = message;
}

void BriskoMapBase::checkRead(Read r) const {
  // With no check set, no read is found corrupt.
  if (check_ && check_(r)) {
    throw Pellix::CorruptionDetectedException(r == Read::lookup  ? "table corrupt at lookup"
                                              : r == Read::first ? "table corrupt at first entry"
                                                                 : "table corrupt at next entry");
  }
}

}  // namespace Brisko

#pragma once

// Brisko tables: keyed tables that readers walk without taking the writer's lock, and in which a
// reader can find the table corrupt (a torn or damaged entry). A reader that does so gets
// Pellix::CorruptionDetectedException and reports it back to the table (doCorruptionDetected),
// which counts the reports; what to do about the read is the reader's business.
//
// This is the in-process form: the table lives in the process that writes it. Tests decide
// through a seam (corruptionCheckIs) which reads find the table corrupt.
//
// Ownership: a table is a member of the entity that publishes its changes. Thread: one writer;
// readers on the writer's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/Export.h"

namespace Pellix {

// A read found the table it reads corrupt.
class PELLIX_EXPORT CorruptionDetectedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Pellix

namespace Zamo {

// Bounded byte arrays stored with their length.
struct PELLIX_EXPORT PodArrayImpl {
  // Raises Zamo::RangeException: `length` bytes do not fit in `capacity`.
  [[noreturn]] static void throwRangeException(std::size_t capacity, std::size_t length);
};

}  // namespace Zamo

namespace Brisko {

// Where a walk stands, so that the next step need not search from the start.
struct IterHint {
  std::uint64_t generation = 0;
};

// The kinds of read, for the corruption seam.
enum class Read { lookup, first, next };

// The allocator of a table's entries; it knows the entry a table hands out when it has none.
template <class V>
class AllocBase {
 public:
  explicit AllocBase(V d) : default_(std::move(d)) {}
  V const& type_default() const { return default_; }

 private:
  V default_;
};

class PELLIX_EXPORT BriskoMapBase {
 public:
  virtual ~BriskoMapBase() = default;

  // A reader's report of corruption it found, with the exception's message. Readers hold the
  // table read-only; the reports are the table's own bookkeeping.
  void doCorruptionDetected(std::string const& message) const;
  std::uint64_t corruptionReports() const { return reports_; }
  std::string const& lastCorruption() const { return last_; }

  // Test seam: `check` is asked before each read whether that read finds the table corrupt.
  void corruptionCheckIs(std::function<bool(Read)> check) { check_ = std::move(check); }

 protected:
  // Raises Pellix::CorruptionDetectedException when the seam says so.
  void checkRead(Read r) const;

 private:
  std::function<bool(Read)> check_;
  mutable std::uint64_t reports_ = 0;
  mutable std::string last_;
};

// A table of V keyed by K, in ascending key order.
template <class K, class V>
class BriskoMap : public BriskoMapBase {
 public:
  explicit BriskoMap(V typeDefault) : alloc_(std::move(typeDefault)) {}

  // Sets `present` and, when present, `out`. May raise Pellix::CorruptionDetectedException, in
  // which case neither is written.
  void lookup(K const& key, bool& present, V& out) const {
    checkRead(Read::lookup);
    auto it = map_.find(key);
    present = it != map_.end();
    if (present) out = it->second;
  }
  // The first entry into `out`; false when the table is empty. May raise as lookup does.
  bool first(V& out, IterHint& hint) const {
    checkRead(Read::first);
    hint.generation = generation_;
    if (map_.empty()) return false;
    out = map_.begin()->second;
    return true;
  }
  // The entry after `key` into `out`; false at the end. May raise as lookup does.
  bool next(K const& key, V& out, IterHint& hint) const {
    checkRead(Read::next);
    hint.generation = generation_;
    auto it = map_.upper_bound(key);
    if (it == map_.end()) return false;
    out = it->second;
    return true;
  }

  AllocBase<V> const& alloc() const { return alloc_; }
  std::size_t size() const { return map_.size(); }
  bool contains(K const& key) const { return map_.count(key) != 0; }

  // Writer: true when the table changed.
  bool set(K const& key, V const& value) {
    auto [it, added] = map_.try_emplace(key, value);
    if (!added) {
      if (it->second == value) return false;
      it->second = value;
    }
    ++generation_;
    return true;
  }
  bool erase(K const& key) {
    if (!map_.erase(key)) return false;
    ++generation_;
    return true;
  }
  template <class F>
  void forEach(F&& f) const {
    for (auto const& [k, v] : map_) f(k, v);
  }

 private:
  AllocBase<V> alloc_;
  std::map<K, V> map_;
  std::uint64_t generation_ = 0;
};

}  // namespace Brisko

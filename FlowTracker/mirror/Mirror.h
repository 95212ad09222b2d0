#pragma once

// The generic parts of the cross-thread mirrors: the record holder, the source and destination
// machines of one level, and the tables that describe a level.
//
// A level is a struct that names its entity, its record, its machines and its rows, one row per
// mirrored attribute:
//
//   struct IntfIndexMapLevel {
//     using Entity = FlowTracking::IntfIndexMap;
//     using Record = FlowTracking::IntfIndexMapSyncInfo;
//     using Src = IntfIndexMapXtSrcSm;                 // the named machines of the level
//     using Dst = IntfIndexMapXtDstSm;
//     using Keys = Mirror::Keys<>;                     // the keys of the enclosing entries
//     static constexpr bool top = true;
//     static constexpr std::uint32_t rangeMin = 1000, rangeMax = 2000;
//     using Rows = Mirror::Rows<
//         Mirror::Coll<IntfIndexMap::intfIndexAttr, 1000, 1001, MIRROR_FIELD(Record, intfIndex),
//                      MIRROR_FIELD(Record, intfIndexKey)>, ...>;
//   };
//
// The rows say, in the order of the source machine's initial pass, which attribute of the entity
// travels in which record field under which update code; a row of nested entities names the
// nested level. From the table come the source machine's dispatch and handlers (one record per
// change), its initial pass, and the destination machine's switch (apply a code of its own, or
// route the record to the nested machine its keys name). The named classes of each mirror only
// give the names.

#include <cstdint>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/Ptr.h"
#include "platform/entity/Children.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Input.h"
#include "platform/runtime/CrossThread.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TaskSchedulerRoot.h"

// The reader and the writer of a record field, for a row.
#define MIRROR_FIELD(R, f) &R::f, &R::f##Is

namespace Mirror {

template <class... Rows>
struct Rows_ {
  template <template <class...> class F>
  using apply = F<Rows...>;
};
template <class... R>
using Rows = Rows_<R...>;

// A value attribute: `code` and the field of the same meaning.
template <class Attr, std::uint32_t Code, auto Get, auto Set>
struct Scalar {
  using Tag = Attr;
  static constexpr bool keyed = false;
  static constexpr bool nested = false;
  static constexpr std::uint32_t code = Code;
  static constexpr auto get = Get;
  static constexpr auto set = Set;
};

// A collection of values: Add carries the value and the key, Del the key alone.
template <class Attr, std::uint32_t AddCode, std::uint32_t DelCode, auto GetV, auto SetV, auto GetK,
          auto SetK>
struct Coll {
  using Tag = Attr;
  static constexpr bool keyed = true;
  static constexpr bool nested = false;
  static constexpr std::uint32_t addCode = AddCode;
  static constexpr std::uint32_t delCode = DelCode;
  static constexpr auto getValue = GetV;
  static constexpr auto setValue = SetV;
  static constexpr auto getKey = GetK;
  static constexpr auto setKey = SetK;
};

// A set: Add and Del carry the element.
template <class Attr, std::uint32_t AddCode, std::uint32_t DelCode, auto GetK, auto SetK>
struct Set {
  using Tag = Attr;
  static constexpr bool keyed = true;
  static constexpr bool nested = false;
  static constexpr std::uint32_t addCode = AddCode;
  static constexpr std::uint32_t delCode = DelCode;
  static constexpr auto getKey = GetK;
  static constexpr auto setKey = SetK;
};

// A collection that lives in a table whose reads can fail (Brisko): `Access` reads it on the
// source side (read: the value, or none when the key is cleanly absent; walk: the initial pass)
// and writes the copy (add, del).
template <class Attr, std::uint32_t AddCode, std::uint32_t DelCode, auto GetV, auto SetV, auto GetK,
          auto SetK, class Access_>
struct TableColl {
  using Tag = Attr;
  using Access = Access_;
  static constexpr bool keyed = true;
  static constexpr bool nested = false;
  static constexpr std::uint32_t addCode = AddCode;
  static constexpr std::uint32_t delCode = DelCode;
  static constexpr auto getValue = GetV;
  static constexpr auto setValue = SetV;
  static constexpr auto getKey = GetK;
  static constexpr auto setKey = SetK;
};

// How a destination entry is made from the producer's entry that an Add points at: its key and
// the rest of its constructor inputs. By default an entry is known by its name alone.
struct ByName {
  template <class E>
  static auto key(E const& e) {
    return e.name();
  }
  template <class E>
  static std::tuple<> inputs(E const&) {
    return {};
  }
};

// A collection of nested entities: Add carries a detached instance of the producer's entry and
// builds the nested machines, Del removes the entry and drops them.
template <class Attr, std::uint32_t AddCode, std::uint32_t DelCode, auto GetP, auto SetP, auto GetK,
          auto SetK, class Level, class Ident = ByName>
struct Nested {
  using Tag = Attr;
  using ChildLevel = Level;
  using Identity = Ident;
  static constexpr bool keyed = true;
  static constexpr bool nested = true;
  static constexpr std::uint32_t addCode = AddCode;
  static constexpr std::uint32_t delCode = DelCode;
  static constexpr auto getPtr = GetP;
  static constexpr auto setPtr = SetP;
  static constexpr auto getKey = GetK;
  static constexpr auto setKey = SetK;
};

// The keys of the enclosing entries that every record of a level carries, as record writers.
template <auto... Setters>
struct Keys {
  static constexpr std::size_t size = sizeof...(Setters);
};

template <class M>
struct FieldOf_;
template <class R, class T>
struct FieldOf_<void (R::*)(T const&)> {
  using type = T;
};
template <class M>
struct FieldOf : FieldOf_<std::remove_cv_t<M>> {};

template <class K>
struct KeyTuple;
template <auto... Setters>
struct KeyTuple<Keys<Setters...>> {
  using type = std::tuple<typename FieldOf<decltype(Setters)>::type...>;
  template <class R>
  static void write(R& r, type const& keys) {
    std::apply([&](auto const&... k) { ((r.*Setters)(k), ...); }, keys);
  }
};

// Whether a record names an entry by this key: an empty name, an invalid template id or the
// index 0 names none.
inline bool keySet(std::string const& k) { return !k.empty(); }
template <class K>
bool keySet(K const& k) {
  if constexpr (std::is_integral_v<K>)
    return k != 0;
  else
    return bool(k);
}

// A value as the record carries it, and back.
template <class F, class A>
F toField(A const& v) {
  if constexpr (std::is_constructible_v<F, A const&>)
    return F(v);
  else
    return F(v.value());
}
template <class A, class F>
A fromField(F const& v) {
  if constexpr (std::is_same_v<A, F>)
    return v;
  else
    return A(v);
}

// Whether `code` belongs to level L or to one nested below it.
template <class L>
constexpr bool ownsCode(std::uint32_t code);

template <class Row>
constexpr bool rowOwnsCode(std::uint32_t code) {
  if constexpr (Row::nested)
    return ownsCode<typename Row::ChildLevel>(code);
  else
    return false;
}
template <class... R>
struct AnyRowOwns {
  static constexpr bool test(std::uint32_t code) { return (rowOwnsCode<R>(code) || ...); }
};
template <class L>
constexpr bool ownsCode(std::uint32_t code) {
  return (code >= L::rangeMin && code < L::rangeMax) ||
         L::Rows::template apply<AnyRowOwns>::test(code);
}

// One record and a flag, published on change; see the named holders.
//
// syncInfoIs drops a record equal to the held one (no publication); otherwise it stores the
// record and publishes syncInfo at once. resetSyncInfo puts the default record back silently.
// Ownership: counted. Thread: one thread at a time (the producer's or the consumer's).
template <class R>
class SyncInfoHolder : public Thread::XtSyncInfoHolderBase {
  ZAMO_ENTITY(SyncInfoHolder, "Thread::XtSyncInfoHolder");
  ZAMO_ATTRIBUTE(130, R, syncInfo);
  ZAMO_ATTRIBUTE(131, bool, oneShotHighPrioEvent, false);

 public:
  SyncInfoHolder() = default;
  ~SyncInfoHolder() override { hasNotificationActiveIs(false); }
  void resetSyncInfo() { syncInfo_ = R(); }
};

template <class R>
using HolderOf = SyncInfoHolder<R>;

// The source machine of level L: one record per change of a mirrored attribute, pushed through
// the signal machine or, when there is none, written into the source holder.
//
// Building it subscribes to the entity and sends its whole state, attribute by attribute in the
// order of the rows, each collection key by key in the collection's order; an Add of a nested
// entry is followed at once by the nested machine's records. Nothing is compared with what was
// sent before.
// Ownership: counted; owns its nested machines. Thread: the producer's.
template <class L>
class SrcSm : public Thread::XtSrcSmBase {
 public:
  using Entity = typename L::Entity;
  using Record = typename L::Record;
  using Holder = typename L::Holder;
  using KeyValues = typename KeyTuple<typename L::Keys>::type;

  // Raises Zamo::NullPointerException when `src` or `holder` is null.
  SrcSm(Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
        Pellix::Ptr<Holder> const& syncInfoHolderSrc, Pellix::Ptr<Entity const> const& src,
        KeyValues keys = {})
      : signalSm_(signalSm),
        notifyBase_(dynamic_cast<Thread::CrossThreadNotifyBaseBase<Record>*>(signalSm.get())),
        syncInfoHolderSrc_(syncInfoHolderSrc),
        keys_(std::move(keys)),
        src_(this) {
    if (!src) Zamo::throwMutatorArgNullPointerException("src");
    if (!syncInfoHolderSrc_) Zamo::throwMutatorArgNullPointerException("syncInfoHolderSrc");
    if (signalSm_ && !notifyBase_) Zamo::throwConversionException("signalSm of another record");
    src_ = src;
    handleInitialized();
  }
  ~SrcSm() override {
    hasNotificationActiveIs(false);
    zamoDoZombieReactors(true);
  }

  Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm() const { return signalSm_; }
  Pellix::Ptr<Holder> const& syncInfoHolderSrc() const { return syncInfoHolderSrc_; }
  Pellix::Ptr<Entity const> const& src() const { return src_.ptr(); }
  KeyValues const& keys() const { return keys_; }

  // The initial pass: every row once, collections key by key.
  void handleInitialized() { L::Rows::template apply<InitialPass>::run(*this); }

  // The handler of one row.
  template <class Row>
  void handleScalar() {
    Record r;
    r.updateTypeIs(Row::code);
    (r.*
     Row::set)(toField<typename FieldOf<decltype(Row::set)>::type>(Row::Tag::storage(*src_.get())));
    send(std::move(r));
  }
  template <class Row>
  void handleKey(typename Row::Tag::Key const& key) {
    Record r;
    (r.*Row::setKey)(key);
    if constexpr (Row::nested) {
      handleNested<Row>(std::move(r), key);
    } else if constexpr (requires { typename Row::Access; }) {
      auto const value = Row::Access::read(*src_.get(), key);
      r.updateTypeIs(value ? Row::addCode : Row::delCode);
      if (value) (r.*Row::setValue)(*value);
      send(std::move(r));
    } else {
      auto const& c = Row::Tag::storage(*src_.get());
      bool present;
      if constexpr (requires { Row::setValue; }) {
        auto const* v = c.find(key);
        present = v != nullptr;
        if (v) (r.*Row::setValue)(toField<typename FieldOf<decltype(Row::setValue)>::type>(*v));
      } else {
        present = c.contains(key);
      }
      r.updateTypeIs(present ? Row::addCode : Row::delCode);
      send(std::move(r));
    }
  }

  // The nested machines of a row.
  template <class Row>
  auto& children() {
    return std::get<ChildSlot<Row>>(children_).map;
  }
  // Stores `sm` under `key`, replacing the machine there; an empty `sm` removes the key.
  template <class Row>
  void childIs(typename Row::Tag::Key const& key, Pellix::Ptr<Thread::XtSrcSmBase> const& sm) {
    auto old = Zamo::childDel(children<Row>(), key);
    if (sm) children<Row>().set(key, sm);
  }
  // Removes the machine under `key` and returns it, or null.
  template <class Row>
  Pellix::Ptr<Thread::XtSrcSmBase> childDel(typename Row::Tag::Key const& key) {
    return Zamo::childDel(children<Row>(), key);
  }
  template <class Row>
  void childDelAll() {
    Zamo::childDelAll(children<Row>());
  }

 protected:
  template <class Row>
  static constexpr auto handlerOf() {
    if constexpr (Row::keyed)
      return &SrcSm::template handleKey<Row>;
    else
      return &SrcSm::template handleScalar<Row>;
  }
  template <class... R>
  using DispatchOf = Zamo::Dispatch<Zamo::On<typename R::Tag, handlerOf<R>()>...>;

 public:
  using srcDispatch = typename L::Rows::template apply<DispatchOf>;

 private:
  template <class Row>
  struct ChildSlot {
    Zamo::HashMap2018<typename Row::Tag::Key, Pellix::Ptr<Thread::XtSrcSmBase>> map;
  };

  template <class... R>
  struct InitialPass {
    static void run(SrcSm& sm) { (pass<R>(sm), ...); }
    template <class Row>
    static void pass(SrcSm& sm) {
      if constexpr (requires { typename Row::Access; }) {
        Row::Access::walk(*sm.src_.get(),
                          [&sm](auto const& key) { sm.template handleKey<Row>(key); });
      } else if constexpr (Row::keyed) {
        for (auto const& e : Row::Tag::storage(*sm.src_.get())) {
          if constexpr (Row::Tag::kind == Zamo::AttrKind::set)
            sm.template handleKey<Row>(e);
          else
            sm.template handleKey<Row>(e.key);
        }
      } else {
        sm.template handleScalar<Row>();
      }
    }
  };

  template <class Row>
  void handleNested(Record&& r, typename Row::Tag::Key const& key) {
    using Child = typename Row::ChildLevel::Src;
    auto entry = Zamo::collGet<typename Row::Tag>(*src_.get(), key);
    if (entry) {
      r.updateTypeIs(Row::addCode);
      (r.*Row::setPtr)(entry->instantiate());
    } else {
      r.updateTypeIs(Row::delCode);
    }
    send(std::move(r));
    auto& kids = std::get<ChildSlot<Row>>(children_).map;
    if (!entry) {
      Zamo::childDel(kids, key);
      return;
    }
    // Applying the Add synchronously may have let a watcher of the copy replace or remove the
    // entry; that change has been handled already, and the entry sent is stale.
    if (Zamo::collGet<typename Row::Tag>(*src_.get(), key) != entry) return;
    typename Child::KeyValues childKeys(std::tuple_cat(keys_, std::make_tuple(key)));
    Pellix::Ptr<Thread::XtSrcSmBase> child = Zamo::create<Child>(
        signalSm_, syncInfoHolderSrc_, Pellix::Ptr<typename Child::Entity const>(entry.get()),
        std::move(childKeys));
    auto old = Zamo::childDel(kids, key);
    kids.set(key, child);
  }

  void send(Record&& r) {
    KeyTuple<typename L::Keys>::write(r, keys_);
    if (notifyBase_) {
      notifyBase_->push(
          Vumo::NotifyDesc<Record>::NotifyDescIs(std::move(r), Vumo::NotifyAction::apply));
    } else {
      syncInfoHolderSrc_->syncInfoIs(r);
    }
  }

  template <class Row>
  struct NestedOnly {
    using type = std::conditional_t<Row::nested, std::tuple<ChildSlot<Row>>, std::tuple<>>;
  };
  template <class... R>
  struct AllChildren {
    using type = decltype(std::tuple_cat(std::declval<typename NestedOnly<R>::type>()...));
  };

  Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> signalSm_;
  Thread::CrossThreadNotifyBaseBase<Record>* notifyBase_;
  Pellix::Ptr<Holder> syncInfoHolderSrc_;
  KeyValues keys_;
  typename L::Rows::template apply<AllChildren>::type children_;
  Zamo::Input<Entity const, srcDispatch> src_;
};

// The destination machine of level L: applies the holder's record to its entity.
//
// A code of its own rows is applied with the entity's mutator. Any other record goes down: the
// nested collection whose key the record sets picks the branch (when it sets none, the branch
// whose levels own the code), and the record is handed to the nested machine under that key when
// there is one; otherwise it is not handled. An Add makes the destination entry from the identity
// of the producer's entry (an entry held under the key with another identity is replaced) and a
// new nested machine; a Del removes both.
//
// The top machine watches the holder and, after every record, defers the holder's reset to a
// task of its own: until that task has run, the holder drops a record equal to the last one. A
// record that fails its value's range check is skipped there and the old value stays;
// handleSyncInfo() called directly raises the range error.
// Ownership: counted; owns its nested machines. Thread: the consumer's.
template <class L>
class DstSm : public Thread::XtDstSmBase {
 public:
  using Entity = typename L::Entity;
  using Record = typename L::Record;
  using Holder = typename L::Holder;

  // Raises Zamo::NullPointerException when `dst` or `holder` is null.
  DstSm(Pellix::String const& name, Pellix::Ptr<Holder> const& syncInfoHolderDst,
        Pellix::Ptr<Entity> const& dst)
      : Thread::XtDstSmBase(name),
        syncInfoHolderDst_(syncInfoHolderDst),
        dst_(dst),
        holderIn_(this),
        resetSyncInfoTask_(this) {
    if (!dst_) Zamo::throwMutatorArgNullPointerException("dst");
    if (!syncInfoHolderDst_) Zamo::throwMutatorArgNullPointerException("syncInfoHolderDst");
    if constexpr (L::top) holderIn_ = Pellix::Ptr<Holder const>(syncInfoHolderDst_);
  }
  ~DstSm() override {
    hasNotificationActiveIs(false);
    zamoDoZombieReactors(true);
  }

  Pellix::Ptr<Holder> const& syncInfoHolderDst() const { return syncInfoHolderDst_; }
  Pellix::Ptr<Entity> const& dst() const { return dst_; }

  bool handleSyncInfo() override {
    bool const handled = apply(syncInfoHolderDst_->syncInfo());
    if constexpr (L::top) resetSyncInfoDeferred();
    return handled;
  }

  void resetSyncInfoDeferred() {
    if (!resetSyncInfoTask_) {
      resetSyncInfoTaskIs(Vumo::taskFactory(Vumo::TaskSchedulerRoot::findOrCreateScheduler(), 4,
                                            name() + ";ResetSyncInfo"));
    }
    resetSyncInfoTask_->scheduleTask();
  }
  void resetSyncInfo() { syncInfoHolderDst_->resetSyncInfo(); }
  Pellix::Ptr<Vumo::Task> const& resetSyncInfoTask() const { return resetSyncInfoTask_.ptr(); }
  void resetSyncInfoTaskIs(Pellix::Ptr<Vumo::Task> const& task) {
    if (task == resetSyncInfoTask_.ptr()) return;
    resetSyncInfoTask_ = task;
    if (!zamoMarkedForDeletion()) resetSyncInfo();
  }
  Pellix::Ptr<Vumo::Task> resetSyncInfoTaskDel() {
    Pellix::Ptr<Vumo::Task> old = resetSyncInfoTask_.ptr();
    resetSyncInfoTask_ = nullptr;
    return old;
  }

  // The nested machines of a row.
  template <class Row>
  auto& children() {
    return std::get<Slot<Row>>(children_).map;
  }
  // Stores `sm` under `key`, replacing the machine there; an empty `sm` removes the key.
  template <class Row>
  void childIs(typename Row::Tag::Key const& key,
               Pellix::Ptr<typename Row::ChildLevel::Dst> const& sm) {
    auto old = Zamo::childDel(children<Row>(), key);
    if (sm) children<Row>().set(key, sm);
  }
  // Removes the machine under `key` and returns it, or null.
  template <class Row>
  Pellix::Ptr<typename Row::ChildLevel::Dst> childDel(typename Row::Tag::Key const& key) {
    return Zamo::childDel(children<Row>(), key);
  }
  template <class Row>
  void childDelAll() {
    Zamo::childDelAll(children<Row>());
  }

  // The holder's notification: the record, with a range failure skipped.
  void handleHolderSyncInfo() {
    try {
      handleSyncInfo();
    } catch (Zamo::RangeException const&) {
      resetSyncInfoDeferred();
    }
  }

  using syncInfoHolderDstDispatch = Zamo::Dispatch<
      Zamo::On<typename SyncInfoHolder<Record>::syncInfoAttr, &DstSm::handleHolderSyncInfo>>;
  using resetSyncInfoTaskDispatch =
      Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &DstSm::resetSyncInfo>>;

 private:
  template <class Row>
  struct Slot {
    Zamo::HashMap2018<typename Row::Tag::Key, Pellix::Ptr<typename Row::ChildLevel::Dst>> map;
  };
  template <class Row>
  struct NestedOnly {
    using type = std::conditional_t<Row::nested, std::tuple<Slot<Row>>, std::tuple<>>;
  };
  template <class... R>
  struct AllChildren {
    using type = decltype(std::tuple_cat(std::declval<typename NestedOnly<R>::type>()...));
  };

  template <class... R>
  struct Apply {
    // A row of this level whose code it is: applied, with whether it took effect.
    static bool own(DstSm& sm, Record const& r, bool& handled) {
      return (sm.template applyRow<R>(r, handled) || ...);
    }
    // The nested branch that the record's keys, or else its code, name.
    static bool route(DstSm& sm, Record const& r) {
      bool handled = false;
      bool const byKey = (sm.template routeIf<R>(r, true, handled) || ...);
      if (!byKey) (sm.template routeIf<R>(r, false, handled) || ...);
      return handled;
    }
  };

  bool apply(Record const& r) {
    bool handled = false;
    if (L::Rows::template apply<Apply>::own(*this, r, handled)) return handled;
    return L::Rows::template apply<Apply>::route(*this, r);
  }

  template <class Row>
  bool applyRow(Record const& r, bool& handled) {
    using Tag = typename Row::Tag;
    auto& e = *dst_;
    std::uint32_t const code = r.updateType();
    if constexpr (!Row::keyed) {
      if (code != Row::code) return false;
      Zamo::scalarSet<Tag>(e, fromField<typename Tag::Type>((r.*Row::get)()));
      handled = true;
      return true;
    } else {
      if (code != Row::addCode && code != Row::delCode) return false;
      auto const& key = (r.*Row::getKey)();
      if constexpr (Row::nested) {
        handled = applyNested<Row>(r, key, code == Row::addCode);
      } else if constexpr (requires { typename Row::Access; }) {
        if (code == Row::addCode) {
          handled = Row::Access::add(e, key, (r.*Row::getValue)());
        } else {
          Row::Access::del(e, key);
          handled = true;
        }
      } else if constexpr (Tag::kind == Zamo::AttrKind::set) {
        if (code == Row::addCode)
          Zamo::setAdd<Tag>(e, key);
        else
          Zamo::setDel<Tag>(e, key);
        handled = true;
      } else {
        if (code == Row::addCode)
          Zamo::collSet<Tag>(e, key, fromField<typename Tag::Value>((r.*Row::getValue)()));
        else
          Zamo::collDel<Tag>(e, key);
        handled = true;
      }
      return true;
    }
  }

  template <class Row, class K>
  bool applyNested(Record const& r, K const& key, bool add) {
    using Tag = typename Row::Tag;
    using Child = typename Row::ChildLevel::Dst;
    auto& kids = std::get<Slot<Row>>(children_).map;
    if (!add) {
      Zamo::entityCollDel<Tag>(*dst_, key);
      Zamo::childDel(kids, key);
      return true;
    }
    auto const& from = (r.*Row::getPtr)();
    if (!from) return false;
    auto const entryKey = Row::Identity::key(*from);
    auto const inputs = Row::Identity::inputs(*from);
    if (auto present = Zamo::collGet<Tag>(*dst_, entryKey)) {
      bool const same =
          std::apply([&](auto const&... in) { return present->zamoInputsEqual(in...); }, inputs);
      if (!same) Zamo::entityCollDel<Tag>(*dst_, entryKey);
    }
    auto entry = std::apply(
        [&](auto const&... in) { return Zamo::entityCollIs<Tag>(*dst_, entryKey, in...); }, inputs);
    Pellix::Ptr<Child> child = Zamo::create<Child>(name(), syncInfoHolderDst_, entry);
    auto old = Zamo::childDel(kids, key);
    kids.set(key, child);
    return true;
  }

  template <class Row>
  bool routeIf(Record const& r, bool byKey, bool& handled) {
    if constexpr (!Row::nested) {
      return false;
    } else {
      auto const& key = (r.*Row::getKey)();
      if (byKey ? !keySet(key) : !ownsCode<typename Row::ChildLevel>(r.updateType())) return false;
      auto& kids = std::get<Slot<Row>>(children_).map;
      if (auto const* child = kids.find(key)) {
        Pellix::Ptr<typename Row::ChildLevel::Dst> keep = *child;
        keep->handleSyncInfo();
        handled = true;
      }
      return true;
    }
  }

  Pellix::Ptr<Holder> syncInfoHolderDst_;
  Pellix::Ptr<Entity> dst_;
  Zamo::Input<Holder const, syncInfoHolderDstDispatch> holderIn_;
  Zamo::Input<Vumo::Task, resetSyncInfoTaskDispatch> resetSyncInfoTask_;
  typename L::Rows::template apply<AllChildren>::type children_;
};

}  // namespace Mirror

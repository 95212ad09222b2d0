// notify_vs_signals2: one attribute write delivered to one watching machine, against one emit of
// a Boost.Signals2 signal with one connected slot. Both receivers do the same work: they add the
// new value to a sum.
// notify_vs_bystanders: the same write delivered to the one machine that watches it while 65,535
// other machines subscribe to the same entity for another attribute, against with none.

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/Harness.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Input.h"
#include "platform/entity/PtrInterface.h"

namespace {

class Probe : public Zamo::Entity {
  ZAMO_ENTITY(Probe, "FlowTrackingBench::Probe");
  ZAMO_ATTRIBUTE(1, std::uint32_t, value, 0);
  ZAMO_ATTRIBUTE(2, std::uint32_t, other, 0);

 public:
  explicit Probe(std::string const& name) : Zamo::Entity(name) {}
};

class ProbeSm : public Zamo::PtrInterface {
 public:
  explicit ProbeSm(Pellix::Ptr<Probe const> p) : probe_(this, std::move(p)) {}
  void handleValue() { sum += probe_->value(); }
  using dispatch = Zamo::Dispatch<Zamo::On<Probe::valueAttr, &ProbeSm::handleValue>>;
  std::uint64_t sum = 0;

 private:
  Zamo::Input<Probe const, dispatch> probe_;
};

// A machine that watches only the probe's other attribute.
class BystanderSm : public Zamo::PtrInterface {
 public:
  explicit BystanderSm(Pellix::Ptr<Probe const> p) : probe_(this, std::move(p)) {}
  void handleOther() { ++seen; }
  using dispatch = Zamo::Dispatch<Zamo::On<Probe::otherAttr, &BystanderSm::handleOther>>;
  std::uint64_t seen = 0;

 private:
  Zamo::Input<Probe const, dispatch> probe_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace FlowTrackingBench;
  bool const brief = briefRun(argc, argv);
  ProductionDiagnostics diagnostics;
  int const rounds = brief ? 3 : 101;
  std::uint32_t const n = brief ? 1000 : 200000;

  auto probe = Zamo::make<Probe>("probe");
  auto sm = Zamo::create<ProbeSm>(probe);
  std::uint32_t next = 1;  // every write changes the value, so every write is delivered
  auto notify = [&] {
    auto const start = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) probe->valueIs(next++);
    return nanosSince(start) / n;
  };

  boost::signals2::signal<void(std::uint32_t)> signal;
  std::uint64_t slotSum = 0;
  signal.connect([&slotSum](std::uint32_t v) { slotSum += v; });
  auto emit = [&] {
    auto const start = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) signal(next++);
    return nanosSince(start) / n;
  };

  if (selected(argc, argv, "notify_vs_signals2")) {
    Ratio const r = interleave(rounds, notify, emit);
    keep(sm->sum);
    keep(slotSum);
    report("notify_vs_signals2", r, 0.15);
  }

  if (selected(argc, argv, "notify_vs_bystanders")) {
    // The watcher subscribes first, as a root does before the machines it builds.
    auto crowded = Zamo::make<Probe>("crowded");
    auto watcher = Zamo::create<ProbeSm>(crowded);
    std::vector<Pellix::Ptr<BystanderSm>> bystanders;
    int const others = brief ? 1000 : 65535;
    for (int i = 0; i < others; ++i) bystanders.push_back(Zamo::create<BystanderSm>(crowded));
    auto alone = Zamo::make<Probe>("alone");
    auto single = Zamo::create<ProbeSm>(alone);
    std::uint32_t const m = brief ? 1000 : 20000;
    auto writes = [&](Probe& p) {
      auto const start = Clock::now();
      for (std::uint32_t i = 0; i < m; ++i) p.valueIs(next++);
      return nanosSince(start) / m;
    };
    Ratio const b = interleave(
        brief ? 3 : 31, [&] { return writes(*crowded); }, [&] { return writes(*alone); });
    if (watcher->sum == 0 || bystanders.front()->seen != 0) {
      std::fprintf(stderr, "notify_vs_bystanders: a write reached the wrong machines\n");
      return 1;
    }
    keep(single->sum);
    report("notify_vs_bystanders", b, 1.25);
  }
  return 0;
}

// notify_vs_signals2: one attribute write delivered to one watching machine, against one emit of
// a Boost.Signals2 signal with one connected slot. Both receivers do the same work: they add the
// new value to a sum.

#include <boost/signals2/signal.hpp>
#include <cstdint>

#include "bench/Harness.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Input.h"
#include "platform/entity/PtrInterface.h"

namespace {

class Probe : public Zamo::Entity {
  ZAMO_ENTITY(Probe, "FlowTrackingBench::Probe");
  ZAMO_ATTRIBUTE(1, std::uint32_t, value, 0);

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

  Ratio const r = interleave(rounds, notify, emit);
  keep(sm->sum);
  keep(slotSum);
  report("notify_vs_signals2", r, 0.15);
  return 0;
}

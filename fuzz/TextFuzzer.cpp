// Feeds arbitrary text to the parser of every value type, enumeration and mirror record. The first
// input byte picks the type (modulo the number of types), the rest is the text. A parse may fail
// only with one of the framework's errors; a value that parses must print to text that parses
// back to the same value and prints the same again. Anything else aborts with the type, the
// input and what went wrong.
//
// With TEXT_FUZZ_SEEDS=<dir> in the environment, the target first writes a seed corpus into
// <dir>: for each type the text of its default value and of a sample that fills strings, optional
// and entity-pointer fields, each behind the type's selector byte.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/HwStatusMirror.h"
#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "model/Acl/AclType.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/ExporterConfig.h"
#include "model/HwFlowTracking/FgConfigChangeBitMap.h"
#include "model/HwFlowTracking/FgNameAndSeqno.h"
#include "model/HwFlowTracking/FgStatus.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "model/HwFlowTracking/FtStatus.h"
#include "model/Interface/EthIntfStatus.h"
#include "model/Interface/IntfStatus.h"
#include "model/Ip/VrfStatusLocal.h"
#include "model/Ip6/AddressInfo.h"
#include "model/Ipfix/FtTemplateEntry.h"
#include "model/Ipfix/RecordType.h"
#include "model/Ipfix/TemplateId.h"
#include "model/Ipfix/TemplateStatus.h"
#include "model/L3/VrfName.h"
#include "model/Vrf/VrfIdMap.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Text.h"
#include "platform/entity/Value.h"
#include "platform/net/AddressFamily.h"
#include "platform/net/DscpValue.h"
#include "platform/net/HostAndPort.h"
#include "platform/net/IntfId.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/Ip6AddrWithMask.h"
#include "platform/net/Ip6AndPort.h"
#include "platform/net/IpAddr.h"
#include "platform/net/IpAndPort.h"
#include "platform/resolver/TristateU32.h"

// Every type whose text form is fuzzed. A type's place in this list is its selector byte, so new
// types go at the end to keep saved inputs meaningful.
#define TEXT_FUZZ_TYPES(X)                       \
  X(bool)                                        \
  X(std::uint8_t)                                \
  X(std::uint16_t)                               \
  X(std::uint32_t)                               \
  X(std::uint64_t)                               \
  X(std::int8_t)                                 \
  X(std::int16_t)                                \
  X(std::int32_t)                                \
  X(std::int64_t)                                \
  X(double)                                      \
  X(std::string)                                 \
  X(std::optional<std::uint32_t>)                \
  X(std::optional<std::string>)                  \
  X(std::optional<double>)                       \
  X(std::optional<FlowTracking::FtId>)           \
  X(Pakto::AddressFamily)                        \
  X(Pakto::DscpValue)                            \
  X(Pakto::HostAndPort)                          \
  X(Pakto::IntfId)                               \
  X(Pakto::IpAddr)                               \
  X(Pakto::Ip6Addr)                              \
  X(Pakto::Ip6AddrWithMask)                      \
  X(Pakto::IpAndPort)                            \
  X(Pakto::Ip6AndPort)                           \
  X(Vumo::TristateU32)                           \
  X(Acl::AclType)                                \
  X(FlowTracking::FlowTrackingType)              \
  X(FlowTracking::ExportFormat)                  \
  X(FlowTracking::EncapType)                     \
  X(FlowTracking::FilterType)                    \
  X(FlowTracking::FlowTrackerSampleMode)         \
  X(FlowTracking::TrackerInactiveReason)         \
  X(FlowTracking::StaticGroupSeqnoOffset)        \
  X(FlowTracking::MirrorSelectorAlgo)            \
  X(FlowTracking::ExporterInactiveReasonBit)     \
  X(FlowTracking::FtId)                          \
  X(FlowTracking::IpfixMtu)                      \
  X(FlowTracking::IpfixVersion)                  \
  X(FlowTracking::TemplateInterval)              \
  X(FlowTracking::ActiveInterval)                \
  X(FlowTracking::InactiveTimeout)               \
  X(FlowTracking::FlowTableSize)                 \
  X(FlowTracking::SampleSize)                    \
  X(FlowTracking::PacketBufferRate)              \
  X(FlowTracking::PacketBufferBurst)             \
  X(FlowTracking::DampingTimeout)                \
  X(FlowTracking::CongestionInterval)            \
  X(FlowTracking::InitialCopy)                   \
  X(FlowTracking::MirrorIntervalFixed)           \
  X(FlowTracking::MirrorIntervalRandom)          \
  X(FlowTracking::MirrorConfig)                  \
  X(FlowTracking::AccessList)                    \
  X(FlowTracking::EncapFlags)                    \
  X(FlowTracking::ExporterInactiveReason)        \
  X(FlowTracking::ClearCountersReq)              \
  X(HwFlowTracking::FgNameAndSeqno)              \
  X(HwFlowTracking::FgConfigChangeBitMap)        \
  X(Ipfix::RecordType)                           \
  X(Ipfix::TemplateId)                           \
  X(L3::VrfName)                                 \
  X(Ip6::AddressInfo)                            \
  X(Ip::VrfState)                                \
  X(Interface::EthLinkStatus)                    \
  X(Interface::IntfForwardingModel)              \
  X(Vrf::VrfIdMap::VrfId)                        \
  X(Vrf::VrfIdMap::VrfEntry)                     \
  X(FlowTracking::FlowGroupType)                 \
  X(FlowTracking::GroupTypeSeqnoOffset)          \
  X(FlowTracking::GroupTypeNameSuffix)           \
  X(Pellix::Ptr<HwFlowTracking::ExporterConfig>) \
  X(Pellix::Ptr<HwFlowTracking::FtConfig>)       \
  X(Pellix::Ptr<HwFlowTracking::FgStatus>)       \
  X(Pellix::Ptr<HwFlowTracking::FtStatus>)       \
  X(Pellix::Ptr<Ipfix::FtTemplateEntry>)         \
  X(Pellix::Ptr<Ipfix::TemplateStatus>)          \
  X(FlowTracking::ConfigReqSyncInfo)             \
  X(FlowTracking::IntfIndexMapSyncInfo)          \
  X(HwFlowTracking::ConfigSyncInfo)              \
  X(HwFlowTracking::StatusSyncInfo)              \
  X(Vrf::VrfIdMap::StatusSyncInfo)

namespace {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isEntityPtr = false;
template <class T>
inline constexpr bool isEntityPtr<Pellix::Ptr<T>> = std::is_base_of_v<Zamo::Entity, T>;

// Whether a value read back from its printed text is the one printed. This is == except where ==
// cannot hold: NaN matches NaN (and a double keeps its sign, which == ignores for zero), and an
// entity pointer matches one to an entity of the same type and name, since every parse makes a
// new detached entity.
template <class T>
bool same(T const& a, T const& b) {
  if constexpr (std::is_same_v<T, double>) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
  } else if constexpr (isOptional<T>) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
  } else if constexpr (isEntityPtr<T>) {
    if (!a || !b) return !a && !b;
    return a->fwkType() == b->fwkType() && a->name() == b->name();
  } else if constexpr (Zamo::ValueType<T>) {
    bool eq = true;
    Zamo::forEachMember<T>([&](auto field) { eq = eq && same(a.*field.member, b.*field.member); });
    return eq;
  } else {
    return a == b;
  }
}

[[noreturn]] void fail(char const* type, char const* what, std::string_view input,
                       std::string const& detail) {
  std::string quoted;
  Zamo::printQuoted(quoted, input);
  std::fprintf(stderr, "text fuzzer: %s: %s\n  input: %s\n  %s\n", type, what, quoted.c_str(),
               detail.c_str());
  std::fflush(stderr);
  std::abort();
}

template <class T>
std::optional<T> parse(char const* type, std::string_view text, char const* failure) {
  try {
    return std::optional<T>(std::in_place, Zamo::fromStrep<T>(text));
  } catch (Zamo::Exception const& e) {
    if (failure) fail(type, failure, text, e.what());
  } catch (std::exception const& e) {
    fail(type, "an error that is not the framework's", text, e.what());
  } catch (...) {
    fail(type, "an exception that is not a std::exception", text, "");
  }
  return std::nullopt;
}

template <class T>
void check(char const* type, std::string_view text) {
  std::optional<T> value = parse<T>(type, text, nullptr);
  if (!value) return;
  std::string printed = Zamo::toStrep(*value);
  std::optional<T> back = parse<T>(type, printed, "its printed text does not parse");
  std::string reprinted = Zamo::toStrep(*back);
  if (!same(*value, *back))
    fail(type, "its printed text parses to another value", text, printed + " -> " + reprinted);
  if (reprinted != printed)
    fail(type, "its text changes when printed again", text, printed + " -> " + reprinted);
}

template <class T>
inline constexpr bool hasSample =
    std::is_same_v<T, std::string> || isOptional<T> || isEntityPtr<T> || Zamo::ValueType<T>;

// A value with more in it than the default, for the seed corpus: strings with quotes, escapes and
// odd bytes, optionals present, entity pointers set; other fields keep their defaults. A value
// type whose range rule refuses the sample falls back to its default.
template <class T>
T sample() {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string("a'b\\c\td\x7f\xc3\xa9");
  } else if constexpr (isOptional<T>) {
    return T(sample<typename T::value_type>());
  } else if constexpr (isEntityPtr<T>) {
    using E = typename T::element_type;
    if constexpr (std::is_constructible_v<E, std::string const&>) return Zamo::make<E>("seed");
    return T();
  } else if constexpr (Zamo::ValueType<T>) {
    T v{};
    Zamo::forEachMember<T>([&](auto field) {
      using F = typename decltype(field)::Type;
      if constexpr (hasSample<F>) v.*field.member = sample<F>();
    });
    if constexpr (requires { v.zamoValidate(); }) {
      try {
        v.zamoValidate();
      } catch (Zamo::Exception const&) {
        return T{};
      }
    }
    return v;
  } else {
    return T{};
  }
}

template <class T>
void writeSeeds(std::string const& dir, std::size_t index) {
  auto write = [&](char const* kind, std::string const& text) {
    std::ofstream out(dir + "/seed-" + std::to_string(index) + "-" + kind, std::ios::binary);
    out.put(char(index));
    out << text;
  };
  std::string plain = Zamo::toStrep(T{});
  write("default", plain);
  if (std::string rich = Zamo::toStrep(sample<T>()); rich != plain) write("sample", rich);
}

struct TypeEntry {
  char const* name;
  void (*check)(char const* type, std::string_view text);
  void (*writeSeeds)(std::string const& dir, std::size_t index);
};

#define TEXT_FUZZ_ENTRY(T) TypeEntry{#T, &check<T>, &writeSeeds<T>},
constexpr TypeEntry types[] = {TEXT_FUZZ_TYPES(TEXT_FUZZ_ENTRY)};
#undef TEXT_FUZZ_ENTRY
constexpr std::size_t typeCount = sizeof types / sizeof types[0];
static_assert(typeCount <= 256, "the selector is one byte");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (char const* dir = std::getenv("TEXT_FUZZ_SEEDS")) {
    for (std::size_t i = 0; i < typeCount; ++i) types[i].writeSeeds(dir, i);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0) return 0;
  TypeEntry const& t = types[data[0] % typeCount];
  t.check(t.name, std::string_view(reinterpret_cast<char const*>(data) + 1, size - 1));
  return 0;
}

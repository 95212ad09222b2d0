#pragma once

#include <boost/intrusive_ptr.hpp>
#include <optional>
#include <string>

namespace Pellix {

// The platform's string: names of entities and machines, and the keys of name-keyed collections.
using String = std::string;

template <class T>
using Optional = std::optional<T>;

// A counted pointer. The count lives in the object (a Zamo::PtrInterface), which is destroyed
// when the last Ptr to it goes.
template <class T>
using Ptr = boost::intrusive_ptr<T>;

template <class To, class From>
Ptr<To> ptrCast(Ptr<From> const& p) {
  return Ptr<To>(dynamic_cast<To*>(p.get()));
}

}  // namespace Pellix

/// Handlers that pass the end of a camera's stream on to the host's observer.
#pragma once

#include <exception>

#include "frame_conversions.hpp"
#include "kv/rx/observer.hpp"

namespace Kalvora::Tarsel::Interop {

template <typename T>
using IObserver = kv::rx::observer<T>;

template <typename T>
struct on_error_functor {
    IObserver<T> observer;

    void operator()(const std::exception_ptr& error) const {
        observer.on_error(ConvertToException(error));
    }
};

template <typename T>
struct on_completed_functor {
    IObserver<T> observer;

    void operator()() const { observer.on_completed(); }
};

}  // namespace Kalvora::Tarsel::Interop

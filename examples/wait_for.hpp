#pragma once

#include <exception>
#include <future>
#include <memory>
#include <optional>

#include "kv/rx/observable.hpp"

/// Waits for the end of an operation or a request. Gives its value, if any, or throws its error.
template <typename T>
std::optional<T> wait_for(const kv::rx::observable<T>& request) {
    const auto value = std::make_shared<std::optional<T>>();
    const auto ended = std::make_shared<std::promise<void>>();
    std::future<void> end = ended->get_future();
    request.subscribe([=](const T& result) { *value = result; },
                      [=](std::exception_ptr error) { ended->set_exception(error); },
                      [=] { ended->set_value(); });
    end.get();
    return *value;
}

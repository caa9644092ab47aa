/*
 * Holds either a loaded value or a ContentError in one variant. A caller checks ok(), or the bool
 * conversion, and then reads the matching side. Both constructors are implicit, so a loader can
 * return either one directly.
 */
#pragma once

#include "platform/core/Assert.h"
#include "platform/core/ContentError.h"

#include <utility>
#include <variant>

namespace kr {

// What a content loader returns: the loaded value or the first thing wrong with the file.
template <typename T> class ContentResult {
public:
    ContentResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    ContentResult(ContentError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        KR_ASSERT(ok(), "value() of a failed content result");
        return std::get<0>(state_);
    }
    T& value() & {
        KR_ASSERT(ok(), "value() of a failed content result");
        return std::get<0>(state_);
    }
    T&& value() && {
        KR_ASSERT(ok(), "value() of a failed content result");
        // For a temporary result the value can be moved out instead of copied; the reference is
        // valid only while that temporary lives.
        return std::get<0>(std::move(state_));
    }
    const ContentError& error() const {
        KR_ASSERT(!ok(), "error() of a successful content result");
        return std::get<1>(state_);
    }

private:
    std::variant<T, ContentError> state_;
};

} // namespace kr

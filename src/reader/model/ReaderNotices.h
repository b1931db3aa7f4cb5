#pragma once

#include <functional>
#include <utility>

namespace ludora {

// What a notice from the model is about (its signals by concern).
enum class ReaderChange { pages, position, chrome, settings, features };

// How a part of the reader tells the model's listeners what it changed.
struct ReaderNotices {
    std::function<void(ReaderChange)> changed;

    // Stores a value and tells of it, when it is a new one.
    template <class T> void publish(T& field, T value, ReaderChange change) const {
        if constexpr (std::equality_comparable<T>) {
            if (field == value)
                return;
        }
        field = std::move(value);
        changed(change);
    }
};

} // namespace ludora

#pragma once
// MadeAtFirstUse: the object a slot holds, made by its default constructor when the slot is
// still empty; for the parts of the game that need the scene to exist before they are made.

#include <memory>

template <class T>
T& MadeAtFirstUse(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}

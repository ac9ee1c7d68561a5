#include "world/global2.h"

namespace {

Global2& Storage() {
    static Global2 constants;
    return constants;
}

}  // namespace

Global2& WorldConstants() { return Storage(); }

void ResetWorldConstants() { Storage() = Global2{}; }

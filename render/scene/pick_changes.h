#pragma once
// PickChanges: which named picks among one root's frames may have changed their answers since
// a stamp was read. Each frame change tells it the NameMask bits of the names whose picks it may
// touch; each bit has a stamp that changes when such a change came after it was last read. It
// costs a change one OR, however many frames move between two readings. Used from the game's one
// thread.

#include <array>
#include <cstdint>

class PickChanges {
public:
    // A change that a named pick for any name of names (NameMask bits) may meet.
    void Changed(std::uint64_t names) { pending_ |= names; }
    // The stamp of a NameMask bit: a new value after every change told of that bit. 0 for the
    // bit 0 (a name no frame has had), which no change can touch until a frame takes the name:
    // then that name's bit has had a change, and its stamp is above 0.
    std::uint64_t StampOf(std::uint64_t bit);

private:
    std::uint64_t pending_ = 0;  // bits told of since the stamps were last brought up to date
    std::uint64_t epoch_ = 0;    // the last stamp given
    std::array<std::uint64_t, 64> stamps_{};
};

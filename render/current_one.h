#pragma once
// CurrentOne<T>: the seam by which code reaches the game's state of a folder without holding
// it. While a T lives it is the current one of its kind: its constructor makes it so (one at a
// time) and its destructor undoes it; T::Current() hands it out. T names itself in kWhat, for
// the errors.

#include <stdexcept>
#include <string>

template <class T>
class CurrentOne {
public:
    CurrentOne(const CurrentOne&) = delete;
    CurrentOne& operator=(const CurrentOne&) = delete;

    // The living T. Throws std::logic_error when there is none (no game is running).
    static T& Current() {
        if (current_ == nullptr) throw std::logic_error(std::string(T::kWhat) + " asked for while no game is running");
        return *current_;
    }

protected:
    // Throws std::logic_error while another T lives.
    CurrentOne() {
        if (current_ != nullptr) throw std::logic_error(std::string("a second ") + T::kWhat + " made while one lives");
        current_ = static_cast<T*>(this);
    }
    ~CurrentOne() { current_ = nullptr; }

private:
    static inline T* current_ = nullptr;
};

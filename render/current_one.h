#pragma once
// CurrentOne<T>: the seam by which the game code reaches the game's state of a folder without
// holding it. While a T lives it is the current one of its kind: its constructor makes it so
// (one at a time) and its destructor undoes it; T::Current() hands it out. This is a process-
// wide pointer per folder, kept at the game's edge: the render layers below take what they use
// as arguments. T names itself in kWhat, for the errors.

#include <stdexcept>
#include <string>

template <class T>
class CurrentOne {
public:
    CurrentOne(const CurrentOne&) = delete;
    CurrentOne& operator=(const CurrentOne&) = delete;

    // The living T. Throws NoGame() when there is none.
    static T& Current() {
        if (current_ == nullptr) throw NoGame();
        return *current_;
    }

protected:
    // Throws std::logic_error while another T lives.
    CurrentOne() {
        if (current_ != nullptr) throw std::logic_error(std::string("a second ") + T::kWhat + " made while one lives");
        current_ = static_cast<T*>(this);
    }
    ~CurrentOne() { current_ = nullptr; }

    // What a T's names throw while no game is running.
    static std::logic_error NoGame() {
        return std::logic_error(std::string(T::kWhat) + " asked for while no game is running");
    }

private:
    static inline T* current_ = nullptr;
};

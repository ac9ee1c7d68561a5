#pragma once
// ScopedEnv: sets or clears an environment variable for the life of the object and puts the
// old value back afterwards.

#include <optional>
#include <string>

class ScopedEnv {
public:
    // value nullptr clears the variable.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

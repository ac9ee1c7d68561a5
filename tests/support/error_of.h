#pragma once
// ErrorOf: the message of the PlatformError a call throws, for tests that check what a failure
// names.

#include <functional>
#include <string>

// The message of the PlatformError that call throws, or "(no error)" when it throws none.
std::string ErrorOf(const std::function<void()>& call);

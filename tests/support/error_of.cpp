/*
 * Runs the call and catches PlatformError alone; other exceptions reach the test.
 */
#include "tests/support/error_of.h"

#include "render/platform_error.h"

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "(no error)";
}

/*
 * Builds both texts from build-time macros; WALKER_VERSION must be a string literal to join the
 * one before it.
 */
#include "app/version.h"

#include "walker_build_info.h"

std::string VersionText() {
    std::string text = "walker " WALKER_VERSION;
    const std::string commit = WALKER_GIT_COMMIT;
    if (!commit.empty()) text += " (commit " + commit + ")";
    return text;
}

std::string ProgramVersion() { return WALKER_VERSION; }

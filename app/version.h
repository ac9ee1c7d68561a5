#pragma once
// The program's version: the project version, and the git commit of a build from a checkout.

#include <string>

// "walker X.Y.Z", then " (commit HASH)" when built from a git checkout; HASH ends in
// "-dirty" when the checkout had uncommitted changes.
std::string VersionText();

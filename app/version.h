#pragma once
// The program's version: the project version, and the git commit of a build from a checkout.

#include <string>

// "walker X.Y.Z", then " (commit HASH)" when built from a git checkout; HASH ends in
// "-dirty" when the checkout had uncommitted changes.
std::string VersionText();

// "X.Y.Z", the project version alone (a recording's header names it: a build from another
// commit of the same version replays it).
std::string ProgramVersion();

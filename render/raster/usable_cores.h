#pragma once
// UsableCoreCount: how many cores this process may run on (its CPU affinity mask), which is
// what a pool of threads should be sized by: under `taskset -c 0,1` it is 2 on any machine.

// At least 1. Falls back to std::thread::hardware_concurrency() when the mask cannot be read.
int UsableCoreCount();

#pragma once

// A file system without flock (some network folders), emulated for the whole test program: while a
// RefusedFlock lives, every flock of the program fails as it fails on such a file system (ENOLCK).
class RefusedFlock {
public:
    RefusedFlock();
    ~RefusedFlock();
    RefusedFlock(const RefusedFlock&) = delete;
    RefusedFlock& operator=(const RefusedFlock&) = delete;
};

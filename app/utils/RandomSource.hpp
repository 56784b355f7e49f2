#pragma once
#include <cstdint>
#include <random>

// Random numbers: one process-wide source seeded from the clock, or a source with a fixed
// seed, so that a test can replay what the app draws.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);
    static RandomSource& shared();
    // Starts the shared source again from a fixed seed, so that a whole run can be replayed.
    static void seedShared(std::uint64_t seed);

    // In [0, 1).
    double next();
    // Each whole number from lo to hi (both included) equally likely.
    int nextInt(int lo, int hi);

private:
    std::mt19937_64 engine_;
};

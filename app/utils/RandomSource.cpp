/*
 * Each source owns one engine, and the distributions are made anew per call, so the engine is the
 * only state to seed.
 */
#include "app/utils/RandomSource.hpp"

#include <chrono>

RandomSource::RandomSource(std::uint64_t seed) : engine_(seed) {}

RandomSource& RandomSource::shared() {
    static RandomSource source(
        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return source;
}

void RandomSource::seedShared(std::uint64_t seed) {
    // Reseeds in place, so references from shared() stay valid.
    shared().engine_.seed(seed);
}

double RandomSource::next() {
    return std::uniform_real_distribution<double>(0, 1)(engine_);
}

int RandomSource::nextInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

/*
 * Keeps the singletons' drop callbacks in one list, where making a singleton moves its callback to
 * the end.
 */
#include "platform/runtime/Singleton.hpp"

#include <algorithm>
#include <vector>

namespace runtime {

namespace {
std::vector<SingletonOrder::Drop>& order() {
    static std::vector<SingletonOrder::Drop> drops;
    return drops;
}
} // namespace

void SingletonOrder::made(Drop drop) {
    auto& drops = order();
    drops.erase(std::remove(drops.begin(), drops.end(), drop), drops.end());
    drops.push_back(drop);
}

void SingletonOrder::dropAll() {
    auto& drops = order();
    while (!drops.empty()) {
        Drop last = drops.back();
        // Removed before the call, because the call may append to this list.
        drops.pop_back();
        last();
    }
}

} // namespace runtime

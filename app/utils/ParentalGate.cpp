/*
 * Draws a divisibility question once, during construction, and writes its divisor into prompts.
 * draw picks the divisor and the place of the right answer, then fills the places in order.
 */
#include "app/utils/ParentalGate.hpp"

#include "app/utils/RandomSource.hpp"

#include <algorithm>
#include <stdexcept>

ParentalGate::ParentalGate(int optionCount) : ParentalGate(optionCount, RandomSource::shared()) {}

ParentalGate::ParentalGate(int optionCount, RandomSource& random) {
    // Fewer than 61 numbers from 10 to 99 miss any divisor up to 9, so a draw always ends.
    if (optionCount < 1 || optionCount > 50)
        throw std::invalid_argument("ParentalGate: " + std::to_string(optionCount) + " options");
    draw(optionCount, random);
}

void ParentalGate::draw(int optionCount, RandomSource& random) {
    // The order of the draws matters for replays: swapping them changes the question a given seed
    // produces.
    int d = random.nextInt(3, 9);
    divisor_ = d;
    int rightPlace = random.nextInt(0, optionCount - 1);
    std::vector<int> taken;
    for (int place = 0; place < optionCount; ++place) {
        bool right = place == rightPlace;
        int n = 0;
        // Repeats until divisibility suits the place and the number is new: with divisor 7, a
        // wrong place refuses 21 and keeps 22.
        do {
            n = random.nextInt(10, 99);
        } while ((n % d == 0) != right || std::find(taken.begin(), taken.end(), n) != taken.end());
        taken.push_back(n);
        options_.push_back(std::to_string(n));
        if (right) answer_ = options_.back();
    }
}

std::string ParentalGate::parsePrompt(const std::string& prompt) const {
    // Without the cast, to_string would write the double as "7.000000".
    const std::string digits = std::to_string(int(divisor_));
    std::string out;
    size_t from = 0;
    for (size_t at = prompt.find(DIVISOR_PLACEHOLDER); at != std::string::npos;
         at = prompt.find(DIVISOR_PLACEHOLDER, from)) {
        out.append(prompt, from, at - from).append(digits);
        from = at + DIVISOR_PLACEHOLDER.size();
    }
    return out.append(prompt, from, std::string::npos);
}

#pragma once
#include <string>
#include <vector>

class RandomSource;

// The question of the parental gate: among a few different two-digit numbers exactly one is
// divisible by a divisor from 3 to 9, which a young child cannot pick out.
class ParentalGate {
public:
    static constexpr int DEFAULT_OPTION_COUNT = 4;
    static inline const std::string DIVISOR_PLACEHOLDER = "%divisor%";

    // Draws the question; at least one and at most 50 options.
    explicit ParentalGate(int optionCount = DEFAULT_OPTION_COUNT);
    ParentalGate(int optionCount, RandomSource& random);

    double divisor() const { return divisor_; }
    // The numbers offered, in button order, as decimal texts.
    const std::vector<std::string>& options() const { return options_; }
    const std::string& answer() const { return answer_; }

    // The prompt with every "%divisor%" replaced by the divisor's digits.
    std::string parsePrompt(const std::string& prompt) const;

private:
    void draw(int optionCount, RandomSource& random);

    double divisor_ = 0;
    std::vector<std::string> options_;
    std::string answer_;
};

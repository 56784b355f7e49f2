/*
 * Draws gates from seeded RandomSource objects and checks what they ask. The first test works out
 * divisibility again from the option strings, compares the result with the gate's own answer, and
 * then looks at the spread over 5000 seeds. The others cover repeatability, the placeholder in the
 * prompt and the option counts that the constructor refuses.
 */
#include "app/utils/ParentalGate.hpp"
#include "app/utils/RandomSource.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(ParentalGate, OneOfFourDistinctTwoDigitNumbersIsDivisibleOverManySeeds) {
    std::map<int, int> divisors, places;
    const int seeds = 5000;
    for (int seed = 0; seed < seeds; ++seed) {
        RandomSource random(seed);
        ParentalGate gate(4, random);
        int d = int(gate.divisor());
        ASSERT_EQ(gate.divisor(), d);
        ASSERT_TRUE(d >= 3 && d <= 9) << "seed " << seed;
        ASSERT_EQ(gate.options().size(), 4u);
        std::set<int> numbers;
        // place stays -1 until a divisible option turns up. The check that exactly one did must
        // come before place is used as an index, since size_t(-1) would read far outside the
        // options.
        int divisible = 0, place = -1;
        for (size_t i = 0; i < gate.options().size(); ++i) {
            int n = std::stoi(gate.options()[i]);
            // stoi accepts leading zeros and trailing text, so the number is written back: "07"
            // would return as "7" and fail.
            ASSERT_EQ(std::to_string(n), gate.options()[i]);
            ASSERT_TRUE(n >= 10 && n <= 99) << "seed " << seed << ": " << n;
            numbers.insert(n);
            if (n % d == 0) ++divisible, place = int(i);
        }
        ASSERT_EQ(numbers.size(), 4u) << "seed " << seed;
        ASSERT_EQ(divisible, 1) << "seed " << seed;
        ASSERT_EQ(gate.answer(), gate.options()[size_t(place)]);
        ++divisors[d];
        ++places[place];
    }
    // Every divisor and every place comes up about equally often.
    ASSERT_EQ(divisors.size(), 7u);
    // 5000 / 7 is about 714, so the 15% margin accepts counts from 608 to 821.
    for (auto [d, count] : divisors)
        EXPECT_NEAR(count, seeds / 7.0, seeds / 7.0 * 0.15) << "divisor " << d;
    ASSERT_EQ(places.size(), 4u);
    for (auto [p, count] : places)
        EXPECT_NEAR(count, seeds / 4.0, seeds / 4.0 * 0.15) << "place " << p;
}

TEST(ParentalGate, TheSameSeedAsksTheSameQuestion) {
    RandomSource a(42), b(42);
    // Both gates draw from the start of equal sequences; with one shared source the first gate's
    // draws would shift the second's.
    ParentalGate first(4, a), second(4, b);
    EXPECT_EQ(first.options(), second.options());
    EXPECT_EQ(first.divisor(), second.divisor());
    ParentalGate third(4, a); // the next question from the same source is drawn afresh
    EXPECT_NE(third.options(), first.options());
}

TEST(ParentalGate, PromptShowsTheDivisor) {
    for (int seed = 0; seed < 200; ++seed) {
        RandomSource random(seed);
        ParentalGate gate(4, random);
        // The divisor cannot be chosen, so seeds are tried until one draws 7.
        if (gate.divisor() != 7) continue;
        EXPECT_EQ(gate.parsePrompt("Select the number divisible by %divisor% to continue"),
                  "Select the number divisible by 7 to continue");
        EXPECT_EQ(gate.parsePrompt("%divisor%, %divisor%"), "7, 7");
        EXPECT_EQ(gate.parsePrompt("No number here"), "No number here");
        return;
    }
    FAIL() << "no seed drew the divisor 7";
}

TEST(ParentalGate, RefusesAnOptionCountThatCannotBeDrawn) {
    RandomSource random(1);
    EXPECT_THROW(ParentalGate(0, random), std::invalid_argument);
    EXPECT_THROW(ParentalGate(61, random), std::invalid_argument);
    EXPECT_EQ(ParentalGate(1, random).options().size(), 1u);
}

} // namespace

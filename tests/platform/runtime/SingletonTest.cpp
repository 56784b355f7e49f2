#include "platform/runtime/Singleton.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gone;

// Made on its own.
class Used : public runtime::Singleton<Used> {
public:
    ~Used() { gone.push_back("used"); }
};

// Uses the first one while it is made and again as it goes.
class User : public runtime::Singleton<User> {
public:
    User() { Used::ref(); }
    ~User() {
        EXPECT_TRUE(Used::exists()) << "dropped before its user";
        gone.push_back("user");
    }
};

// Brings back the first one as it goes, as a stray destructor might.
class Reviver : public runtime::Singleton<Reviver> {
public:
    ~Reviver() {
        gone.push_back("reviver");
        Used::ref();
    }
};

TEST(SingletonTest, DropAllGoesLastMadeFirstAndTakesWhatADestructorBroughtBack) {
    gone.clear();
    User::ref();
    Reviver::ref();
    ASSERT_TRUE(Used::exists());
    runtime::SingletonOrder::dropAll();
    EXPECT_EQ(gone, (std::vector<std::string>{"reviver", "user", "used"}));
    EXPECT_FALSE(Used::exists());
    EXPECT_FALSE(User::exists());
    EXPECT_FALSE(Reviver::exists());
}

TEST(SingletonTest, ARefAfterAResetMakesAFreshInstanceInTheOrderAgain) {
    gone.clear();
    Used::ref();
    Used::resetForTests();
    EXPECT_FALSE(Used::exists());
    User::ref(); // makes a fresh Used, after which User comes
    EXPECT_TRUE(Used::exists());
    runtime::SingletonOrder::dropAll();
    EXPECT_EQ(gone, (std::vector<std::string>{"used", "user", "used"}));
}

} // namespace

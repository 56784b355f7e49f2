#pragma once
#include <memory>
#include <utility>

namespace runtime {

// Remembers the order the singletons were made in, so that they can be dropped the other way
// round: one made while another was being made uses it, and its destructor may still need it.
class SingletonOrder {
public:
    using Drop = void (*)();
    // Called by a singleton as it is made (again: it moves to the end).
    static void made(Drop drop);
    // Tests only: drops every singleton, the last made first; one brought back by a
    // destructor meanwhile is dropped too.
    static void dropAll();
};

// The one way to make a singleton: T derives from Singleton<T>. The first ref() makes the
// instance through T::make() (by default T's own default constructor, which T may keep private
// with `friend class runtime::Singleton<T>`). T may hide resetForTests() to reset more, calling
// this one. KeepAtExit: never destroyed in a run (its objects may outlive the frame clock).
template <class T, bool KeepAtExit = false> class Singleton {
public:
    static T& ref() {
        auto& one = slot();
        if (!one) {
            one = T::make();
            SingletonOrder::made(&T::resetForTests);
        }
        return *one;
    }
    // Whether ref() has made the instance (and no reset has dropped it since).
    static bool exists() { return slot() != nullptr; }
    // Tests only: drops the instance; the next ref() makes a fresh one.
    static void resetForTests() { std::exchange(slot(), nullptr).reset(); }

protected:
    Singleton() = default;
    static std::shared_ptr<T> make() { return std::shared_ptr<T>(new T()); }

private:
    static std::shared_ptr<T>& slot() {
        if constexpr (KeepAtExit) {
            static auto* kept = new std::shared_ptr<T>();
            return *kept;
        } else {
            static std::shared_ptr<T> one;
            return one;
        }
    }
};

} // namespace runtime

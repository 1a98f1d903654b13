#pragma once
#include <utility>

// Sets a stand-in hook for one test and puts the old one back when the test ends.
template <class F>
class StandInHook {
public:
    StandInHook(F& hook, F value) : hook_(hook), saved_(std::exchange(hook, std::move(value))) {}
    ~StandInHook() { hook_ = std::move(saved_); }
    StandInHook(const StandInHook&) = delete;
    StandInHook& operator=(const StandInHook&) = delete;

private:
    F& hook_;
    F saved_;
};

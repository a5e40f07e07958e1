// A completion hook called last: the owner may go, take a new hook, or change what it passed,
// and the call still gets what the owner had when it ended.
#include "platform/CallLast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Owner {
    std::function<void(const std::string&)> done;
    std::string outcome = "ended";
};

TEST(CallLast, TheCallGetsTheOutcomeAsItWasWhenTheOwnerEnded) {
    auto owner = std::make_unique<Owner>();
    std::string seen;
    owner->done = [&](const std::string& outcome) {
        owner->outcome = "changed by the hook";
        seen = outcome;
    };
    CallLast(owner->done, owner->outcome);
    EXPECT_EQ(seen, "ended");
}

TEST(CallLast, AHookThatDestroysItsOwnerIsCalledOnceAndWhole) {
    auto owner = std::make_unique<Owner>();
    int calls = 0;
    std::string seen;
    owner->done = [&, keep = std::string("captured")](const std::string& outcome) {
        owner.reset();
        ++calls;
        seen = outcome + " " + keep;
    };
    CallLast(owner->done, owner->outcome);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "ended captured");
}

TEST(CallLast, ASecondEndingReportsNothingButANewHookSetByTheCallStays) {
    Owner owner;
    std::vector<std::string> calls;
    owner.done = [&](const std::string&) {
        calls.push_back("first");
        owner.done = [&](const std::string&) {
            calls.push_back("again");
        };
    };
    CallLast(owner.done, owner.outcome);
    CallLast(owner.done, owner.outcome);
    CallLast(owner.done, owner.outcome);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "again"}));
}

} // namespace

// The user a record names is the one whose files the journal is: the effective user.
#include "platform/LoginName.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(LoginName, TheNameLeadsBackToTheEffectiveUser) {
    const std::string name = CurrentLoginName();
    const struct passwd* entry = ::getpwnam(name.c_str());
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->pw_uid, ::geteuid()) << name;
}

} // namespace

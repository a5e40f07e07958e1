// The start-up addresses that the demo stores for both "PCS IP" fields.
#include "app/KestrelSettings.h"
#include "platform/Profile.h"

#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(PcsAddressSettings, StoredAddressesAreReadBackAndKeepTheAccessCode) {
    std::filesystem::remove(ProfileFilePath());
    QSettings(QString::fromStdString(ProfileFilePath()), QSettings::IniFormat)
        .setValue("AccessCode", "kept");

    ASSERT_TRUE(StorePcsAddresses(0x7F000002, 0x0A0102FF));

    EXPECT_EQ(LoadPcsAddress(), 0x7F000002u);
    EXPECT_EQ(LoadBatchPcsAddress(), 0x0A0102FFu);
    EXPECT_EQ(ReadProfileString("AccessCode"), "kept");
}

} // namespace

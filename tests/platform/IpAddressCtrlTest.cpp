// The IPv4 address field as the engineer types into it and as the program reads it.
#include "platform/IpAddressCtrl.h"
#include "platform/IpAddressEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IpAddressField : public ::testing::Test {
protected:
    // The window must be active before focus is set, because the typed keys follow the focus from
    // field to field.
    void SetUp() override {
        m_edit.show();
        m_edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_edit));
        m_control.Attach(&m_edit);
        m_edit.Field(0)->setFocus();
    }
    std::string Read() const {
        BYTE f0 = 0, f1 = 0, f2 = 0, f3 = 0;
        m_control.GetAddress(f0, f1, f2, f3);
        return std::to_string(f0) + '.' + std::to_string(f1) + '.' + std::to_string(f2) + '.' +
               std::to_string(f3);
    }
    // Each key goes to the field that has the focus at that moment, as typing does.
    void Type(const char* keys) {
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(m_edit.focusWidget(), *key);
    }

    // Declared before m_control so that it is destroyed after the control attached to it.
    IpAddressEdit m_edit;
    CIPAddressCtrl m_control;
};

// The third digit of 192 has already moved the focus on, so the dot typed next must not skip the
// empty second field.
TEST_F(IpAddressField, ADotOrAThirdDigitMovesToTheNextField) {
    Type("192.168.1.10");
    EXPECT_EQ(Read(), "192.168.1.10");
}

TEST_F(IpAddressField, AnAddressTypedOverAFilledOneReplacesItFieldByField) {
    // The last form has no dots: 127, 001 and 002 each fill a field, and 03 is left for the
    // fourth. In the second form the final dot has no field to move to and must change nothing.
    for (const char* typed : {"127.1.2.3", "127.1.2.3.", "12700100203"}) {
        m_edit.SetFields({10, 20, 30, 40});
        m_edit.Field(0)->setFocus(Qt::TabFocusReason); // selects the field, as Tab does
        m_edit.Field(0)->selectAll();
        Type(typed);
        EXPECT_EQ(Read(), "127.1.2.3") << typed;
    }
}

// The digits split as 100, 001 and 20. The fourth field stays blank and reads as 0.
TEST_F(IpAddressField, ThreeDigitsWithoutDotsFillTheFieldsInTurn) {
    Type("10000120");
    EXPECT_EQ(Read(), "100.1.20.0");
}

// 300 is lowered to 255 and still counts as three digits, so the rest of the address lands in the
// right fields.
TEST_F(IpAddressField, AFieldNeverHoldsMoreThan255) {
    Type("300.1.2.3");
    EXPECT_EQ(Read(), "255.1.2.3");
}

// GetAddress returns how many fields are filled, which tells a blank field from a typed 0. After
// "7.." that is one field, and the 7 sits in the top byte.
TEST_F(IpAddressField, BlankFieldsReadAsZeroAndAreNotCounted) {
    BYTE f0 = 9, f1 = 9, f2 = 9, f3 = 9;
    EXPECT_EQ(m_control.GetAddress(f0, f1, f2, f3), 0);
    EXPECT_EQ(Read(), "0.0.0.0");
    EXPECT_TRUE(m_control.IsBlank());
    Type("7..");
    DWORD value = 1;
    EXPECT_EQ(m_control.GetAddress(value), 1);
    EXPECT_EQ(value, 0x07000000u);
    EXPECT_FALSE(m_control.IsBlank());
}

TEST_F(IpAddressField, ControlValueRoundTripsWithTheFirstFieldInTheTopByte) {
    m_control.SetAddress(0xC0A8010B);
    DWORD value = 0;
    EXPECT_EQ(m_control.GetAddress(value), 4);
    EXPECT_EQ(value, 0xC0A8010Bu);
    EXPECT_EQ(m_edit.Field(0)->text(), "192");
    EXPECT_EQ(m_edit.Field(3)->text(), "11");
}

// The first Backspace only moves the focus from the empty second field to the end of "12", and the
// second deletes the 2. Had the first deleted as well, nothing would be left.
TEST_F(IpAddressField, BackspaceInAnEmptyFieldGoesBackToThePreviousOne) {
    Type("12.");
    QTest::keyClick(m_edit.focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(m_edit.focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(m_edit.Field(0)->text(), "1");
}

// The engineer sees where typing goes: the control's frame shows the focus, whichever of its
// fields holds it, as a line edit's frame does.
TEST(IpAddressFocusMark, TheFrameShowsTheFocusOfAnyField) {
    QWidget window;
    auto* address = new IpAddressEdit(&window);
    address->setGeometry(10, 10, 160, 26);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 50, 160, 26);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The frame's edge alone: a field's blinking cursor lies inside it.
    const auto edge = [address] {
        const QImage image = address->grab().toImage();
        QImage ring = image.copy();
        // Blanks all but a ring three pixels wide, so that two grabs differ only if the frame
        // does.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                ring.setPixel(x, y, 0);
        return ring;
    };
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));
    const QImage unfocused = edge();
    for (int field = 0; field < IpAddressEdit::kFieldCount; ++field) {
        address->Field(field)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return address->Field(field)->hasFocus(); }, 5000));
        EXPECT_NE(edge(), unfocused) << field;
    }
    // Moving the focus away must restore the first picture exactly, or the mark would stay on a
    // control that no longer has it.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));
    EXPECT_EQ(edge(), unfocused);
}

} // namespace

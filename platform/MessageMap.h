// A dialog's message map: which handler answers which notification of which control.
#pragma once

// FieldChanged: a field of an address control changed, by typing or by the program.
enum class Notification {
    Clicked,
    Changed,
    FieldChanged,
    KeyDelete, // Delete pressed in a report view
};

template <class Dialog> struct MessageMapEntry {
    int controlId;
    Notification code;
    void (Dialog::*handler)();
};

// A dialog's message map: which handler answers which notification of which control.
#pragma once

enum class Notification {
    Clicked,
    Changed,
    KeyDelete, // Delete pressed in a report view
};

template <class Dialog> struct MessageMapEntry {
    int controlId;
    Notification code;
    void (Dialog::*handler)();
};

// A dialog's message map: which handler answers which notification of which control.
#pragma once

enum class Notification { Clicked, Changed };

template <class Dialog> struct MessageMapEntry {
    int controlId;
    Notification code;
    void (Dialog::*handler)();
};

// The message list of the main window: lines are only ever appended, on the GUI thread.
#pragma once

#include "platform/ListBox.h"

extern CListBox g_listMessages;

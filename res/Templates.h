// The dialog templates and the string table.
#pragma once

#include "platform/DialogTemplate.h"

#include <string>

extern const DialogTemplate kKestrelDialogTemplate;
extern const DialogTemplate kAboutDialogTemplate;
extern const DialogTemplate kFindPcsDialogTemplate;
extern const DialogTemplate kHistoryDialogTemplate;

// The text of a string resource; empty for an id that has none.
std::string LoadStringResource(int stringId);

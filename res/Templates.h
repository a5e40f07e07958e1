// The dialog templates and the string table.
#pragma once

#include "platform/DialogTemplate.h"

#include <span>
#include <string>

extern const DialogTemplate kKestrelDialogTemplate;
extern const DialogTemplate kAboutDialogTemplate;
extern const DialogTemplate kFindPcsDialogTemplate;
extern const DialogTemplate kHistoryDialogTemplate;
// Where the update's bar shows while firmware is sent.
extern const RunTimePlace& kUpdateProgressPlace;
// Where the scan's bar shows in "Find PCS".
extern const RunTimePlace& kFindPcsProgressPlace;

// Every dialog template with the places of the controls its dialog makes while it runs: the
// layout checks go over this list, so a new template joins it.
struct TemplateEntry {
    const char* name; // the template's variable
    const DialogTemplate& dialog;
    std::span<const RunTimePlace> runTimePlaces;
};
std::span<const TemplateEntry> AllDialogTemplates();

// The text of a string resource; empty for an id that has none.
std::string LoadStringResource(int stringId);

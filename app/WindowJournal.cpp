/*
 * The journal's callback keeps a reference to the list, which must outlive it.
 */
#include "app/WindowJournal.h"

#include "res/Messages.h"

JobJournal MakeWindowJournal(MessageList& messages) {
    return JobJournal("kestrel", [&messages](const std::string& why) {
        messages.AddLine(Messages::JournalNotWritten + why);
    });
}

// The words for a PCS that a staged update never contacted: a row for each reason it was held
// back, a column for the command line and for the service record.
#pragma once

#include <cstddef>
#include <string>

enum class NotStartedReason {
    FirstFailed,  // a PCS of the first group failed
    FailureLimit, // as many PCS of the run as allowed had failed
    Stopped,      // the run was stopped, or not let go on, before its turn
};

struct NotStarted {
    NotStartedReason reason = NotStartedReason::Stopped;
    std::size_t failed = 0; // PCS of the run that had failed by then
};

struct NotStartedWords {
    // The PCS's word in the command line's table and outcome event, and why.
    const char* word = "";
    std::string reason;
    // The service record's word; its text is the reason.
    const char* journalWord = "";
    int exitStatus = 0;
};

NotStartedWords WordsFor(const NotStarted& held);

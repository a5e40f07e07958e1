// One yes-or-no answer typed on standard input, read as it comes so that the event loop goes
// on: "y" or "yes" goes on; anything else, Enter alone and the end of input do not.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

class TerminalAnswer {
public:
    using Answered = std::function<void(bool yes)>;

    // `answered` is called once, from the event loop, when a whole line has come.
    void Await(Answered answered);
    // No answer is taken any more.
    void Drop();

private:
    void OnReadable();
    void Answer(bool yes);

    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_line;
    Answered m_answered;
};

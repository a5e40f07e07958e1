#include "cli/TerminalAnswer.h"

#include <QString>
#include <cerrno>
#include <unistd.h>

namespace {

// Enough for "yes" and the spaces around it; a longer line is no yes.
constexpr std::size_t kLongestKept = 16;

bool MeansYes(const std::string& line) {
    const QString answer = QString::fromStdString(line).trimmed().toLower();
    return answer == "y" || answer == "yes";
}

} // namespace

void TerminalAnswer::Await(Answered answered) {
    m_answered = std::move(answered);
    m_line.clear();
    m_notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnReadable(); });
}

void TerminalAnswer::Drop() {
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_answered = nullptr;
}

// A terminal in its line mode is readable once the line is whole, so this read returns at once.
void TerminalAnswer::OnReadable() {
    char bytes[64];
    const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        Answer(false);
        return;
    }
    for (ssize_t index = 0; index < got; ++index) {
        if (bytes[index] == '\n') {
            Answer(MeansYes(m_line));
            return;
        }
        if (m_line.size() < kLongestKept)
            m_line.push_back(bytes[index]);
    }
}

// The notifier stays until the next question: this runs inside its own signal.
void TerminalAnswer::Answer(bool yes) {
    const Answered answered = std::move(m_answered);
    Drop();
    if (answered)
        answered(yes);
}

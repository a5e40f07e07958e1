// The window's message list under a flood of the PCS's texts: every text (or the newest the
// list keeps) shows, in the order sent, in a few updates of the list rather than one a text.
#include "DialogTest.h"

#include "app/MessageList.h"
#include "res/Messages.h"

#include <QAbstractItemModel>
#include <QListWidget>

using namespace std::chrono_literals;

namespace {

struct FloodCase {
    const char* name;
    std::size_t texts;
};

void PrintTo(const FloodCase& flood, std::ostream* out) {
    *out << flood.name;
}

std::string Text(std::size_t index) {
    return "text " + std::to_string(index);
}

class MessageListFlood : public DialogTest, public ::testing::WithParamInterface<FloodCase> {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenDialog();
        QAbstractItemModel* model = Find<QListWidget>("IDC_MESSAGES")->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this] { ++m_inserts; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this] { ++m_removals; });
    }

    std::size_t m_inserts = 0;
    std::size_t m_removals = 0;
};

// As the session reports them: all within one turn of the event loop.
TEST_P(MessageListFlood, EndsWithTheNewestTextsInAFewUpdates) {
    const std::size_t sent = GetParam().texts;
    const std::size_t before = MessageLines().size();
    for (std::size_t index = 0; index < sent; ++index)
        m_dialog->m_listMessages.QueueLine(Text(index));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int count = m_dialog->m_listMessages.GetCount();
            return count > 0 && m_dialog->m_listMessages.GetText(count - 1) == Text(sent - 1);
        },
        10s));

    const std::vector<std::string> lines = MessageLines();
    const std::size_t kept = std::min(before + sent, std::size_t{MessageList::kMostLines});
    ASSERT_EQ(lines.size(), kept);
    const std::size_t shown = std::min(sent, kept);
    for (std::size_t line = 0; line < shown; ++line)
        ASSERT_EQ(lines[kept - shown + line], Text(sent - shown + line)) << line;
    const std::size_t mostUpdates = sent / MessageList::kMostQueued + 1;
    EXPECT_LE(m_inserts, mostUpdates);
    EXPECT_LE(m_removals, mostUpdates);
}

INSTANTIATE_TEST_SUITE_P(Floods, MessageListFlood,
                         ::testing::Values(FloodCase{"One", 1}, FloodCase{"AFewHundred", 300},
                                           FloodCase{"SomeBatches", 2500},
                                           FloodCase{"MoreThanTheListKeeps", 25000}),
                         [](const auto& info) { return std::string(info.param.name); });

class MessageListOrder : public DialogTest {};

TEST_F(MessageListOrder, ALineAddedAtOnceComesAfterTheQueuedTexts) {
    OpenDialog();
    const std::size_t before = MessageLines().size();
    m_dialog->m_listMessages.QueueLine("queued 1");
    m_dialog->m_listMessages.QueueLine("queued 2");
    m_dialog->m_listMessages.AddLine("at once");
    m_dialog->m_listMessages.QueueLine("queued 3");
    m_dialog->m_listMessages.AddRefusal("127.0.0.9");
    const std::vector<std::string> lines = MessageLines();
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
        (std::vector<std::string>{"queued 1", "queued 2", "at once", "queued 3",
                                  std::string("127.0.0.9") + Messages::ClientRefused}));
}

} // namespace

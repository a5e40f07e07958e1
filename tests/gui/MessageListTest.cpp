// The window's message list under a flood of the PCS's texts: every text (or the newest the
// list keeps) shows, in the order sent, in a few updates of the list rather than one a text.
#include "DialogTest.h"

#include "app/MessageList.h"
#include "res/Messages.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Drives the message list of an opened dialog and checks what its list widget then holds and
// shows. The flood queues all its texts without running the event loop, waits for the last one to
// show, then compares the lines and the number of model signals. The other tests cover the order
// of queued and directly added lines, whether the view follows new lines, and whether the digest
// line can be read and copied whole. Lines already there after opening are counted first where a
// test compares the whole content.
struct FloodCase {
    const char* name;
    std::size_t texts;
};

// googletest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const FloodCase& flood, std::ostream* out) {
    *out << flood.name;
}

// The index makes each text different, so a lost, doubled or swapped one shows in the comparison.
std::string Text(std::size_t index) {
    return "text " + std::to_string(index);
}

class MessageListFlood : public DialogTest, public ::testing::WithParamInterface<FloodCase> {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenDialog();
        QAbstractItemModel* model = Find<QListWidget>("IDC_MESSAGES")->model();
        // Connected after the dialog opened, so lines added during opening are not counted. One
        // signal can cover many rows, which makes this a count of updates and not of texts.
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
    // The count is tested first because GetText(count - 1) would ask for row -1 of an empty list.
    // Every case sends at least one text, so sent - 1 cannot wrap around.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int count = m_dialog->m_listMessages.GetCount();
            return count > 0 && m_dialog->m_listMessages.GetText(count - 1) == Text(sent - 1);
        },
        10s));

    const std::vector<std::string> lines = MessageLines();
    // Earlier lines count towards the bound too: with 2 before and 300 sent, 302 stay if the list
    // keeps that many.
    const std::size_t kept = std::min(before + sent, std::size_t{MessageList::kMostLines});
    ASSERT_EQ(lines.size(), kept);
    // Compares from the newest end. If all 300 texts fit, the first one compared is text 0; if
    // only 1000 of 25000 were kept, it would be text 24000.
    const std::size_t shown = std::min(sent, kept);
    for (std::size_t line = 0; line < shown; ++line)
        ASSERT_EQ(lines[kept - shown + line], Text(sent - shown + line)) << line;
    // Whole batches plus one for the rest: with batches of 1000, 2500 texts would allow 3 updates.
    // A single insert per text would go far past this.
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
    // No wait stands before this, so each direct call has to bring in the texts queued ahead of
    // it.
    const std::vector<std::string> lines = MessageLines();
    // Skips the lines that opening the window left; the offset is cast because iterator arithmetic
    // is signed.
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
        (std::vector<std::string>{"queued 1", "queued 2", "at once", "queued 3",
                                  std::string("127.0.0.9") + Messages::ClientRefused}));
}

// Whether the newest line shows after more lines came: it does while the engineer left the list
// at its bottom; scrolled up to read, the list stays where it was.
struct FollowCase {
    const char* name;
    bool scrolledUp;
};

void PrintTo(const FollowCase& follow, std::ostream* out) {
    *out << follow.name;
}

class MessageListFollow : public DialogTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    QListWidget* List() const { return Find<QListWidget>("IDC_MESSAGES"); }
    // Adds lines and waits until the scroll range takes them all: a page short of the count.
    void AddLines(int lines) {
        QScrollBar* bar = List()->verticalScrollBar();
        // m_added runs on over several calls, so later lines do not repeat earlier texts.
        for (int line = 0; line < lines; ++line)
            m_dialog->m_listMessages.AddLine(Text(static_cast<std::size_t>(m_added++)));
        ASSERT_TRUE(WaitUntil(
            [&] {
                // After the first call the maximum is above zero already, so the second half does
                // the waiting: 150 lines with a page of 10 need a maximum of at least 140.
                return bar->maximum() > 0 && bar->maximum() + bar->pageStep() >= List()->count();
            },
            10s))
            << bar->maximum() << " " << bar->pageStep() << " " << List()->count();
    }
    // The row must exist. Its centre decides, so a row slightly cut by the edge still counts as
    // shown.
    bool Shows(int row) const {
        const QRect line = List()->visualItemRect(List()->item(row));
        return List()->viewport()->rect().contains(line.center());
    }

    int m_added = 0;
};

TEST_P(MessageListFollow, TheNewestLineShowsUnlessTheEngineerScrolledUp) {
    OpenDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    AddLines(100);
    // The scrolled-up case proves something only if the list stood at its bottom before.
    ASSERT_TRUE(Shows(List()->count() - 1));
    QScrollBar* bar = List()->verticalScrollBar();
    if (GetParam().scrolledUp)
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // indexAt takes viewport coordinates, so a point just inside the corner gives the topmost
    // visible row. It is read after the scrolling and before more lines come.
    const int topRow = List()->indexAt(QPoint(1, 1)).row();
    AddLines(50);
    if (GetParam().scrolledUp) {
        EXPECT_EQ(List()->indexAt(QPoint(1, 1)).row(), topRow);
        EXPECT_FALSE(Shows(List()->count() - 1));
        // Back at the bottom, it follows again.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        AddLines(50);
    }
    EXPECT_TRUE(Shows(List()->count() - 1));
}

INSTANTIATE_TEST_SUITE_P(Scrolling, MessageListFollow,
                         ::testing::Values(FollowCase{"AtTheBottom", false},
                                           FollowCase{"ScrolledUp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The digest of the chosen file is held against a release note: its line can be read whole in
// a wide enough window, and copied whole.
TEST_F(MessageListOrder, TheDigestLineCanBeReadAndCopiedWhole) {
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kestrel-digest-" + std::to_string(::getpid()) + ".bin");
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the dialog reads it.
    std::ofstream(file, std::ios::binary) << "firmware";
    m_fileChoice = file.string();
    OpenDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    // The button starts disabled; enabling it here spares the test the steps that would normally
    // do so.
    Find("IDC_CHOOSE_FIRMWARE")->setEnabled(true);
    Click("IDC_CHOOSE_FIRMWARE");
    auto* list = Find<QListWidget>("IDC_MESSAGES");
    // A comma or the line's end must follow the 64 digits, so a shortened or longer digest does
    // not match.
    const QRegularExpression digestLine(QStringLiteral("SHA-256 [0-9a-f]{64}(,|$)"));
    ASSERT_TRUE(
        WaitUntil([&] { return !list->findItems("SHA-256", Qt::MatchContains).empty(); }, 10s));
    std::filesystem::remove(file);
    const QString line = list->findItems("SHA-256", Qt::MatchContains).front()->text();
    ASSERT_TRUE(line.contains(digestLine)) << line.toStdString();

    // Text width, both frame edges, room for a scroll bar and 16 pixels to spare.
    const int needed = list->fontMetrics().horizontalAdvance(line) + 2 * list->frameWidth() +
                       list->verticalScrollBar()->sizeHint().width() + 16;
    // Never narrows the window: if 700 pixels are needed and the list has 500, the window gets 200
    // more.
    const int wider = std::max(0, needed - list->width());
    Window()->resize(Window()->size() + QSize(wider, 0));
    ASSERT_TRUE(WaitUntil([&] { return list->width() >= needed; }, 5s)) << needed;
    EXPECT_GE(list->visualItemRect(list->findItems(line, Qt::MatchExactly).front()).width(),
              list->fontMetrics().horizontalAdvance(line));

    // Emptied first, so the text found afterwards can only come from this copy.
    QGuiApplication::clipboard()->clear();
    list->setFocus();
    list->setCurrentItem(list->findItems(line, Qt::MatchExactly).front());
    QTest::keySequence(list, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
}

} // namespace

// The window's "Site" group driven as a site engineer drives it, by the controls' accessible
// names: a range of PCS added at once, access for all with one press, one update and one write
// to every PCS of the table, and each row telling where its PCS is and why it failed.
#include "FirmwareUpdateFixture.h"

#include "PlainConnection.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"
#include "res/Messages.h"
#include "res/SiteWords.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <map>

using namespace std::chrono_literals;

namespace {

// Columns of the site table. The PCS column holds the address, which the helpers below use as the
// key of a row.
constexpr int kPcsColumn = 0;
constexpr int kStateColumn = 2;
constexpr int kOutcomeColumn = 4;

class SiteWindow : public FirmwareUpdateFixture {
protected:
    void SetUp() override {
        FirmwareUpdateFixture::SetUp();
        // The working directory belongs to the whole process, so a test that changes it must not
        // leave later tests in its folder.
        m_previousFolder = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(m_previousFolder);
        FirmwareUpdateFixture::TearDown();
    }

    // Six PCS on neighbouring addresses: one simulator plays the first five, of which the
    // fifth answers another model; nothing listens on the sixth.
    void StartSite() {
        // These must match the numbering below: five simulated PCS counted from 10 end at 14, and
        // 15 is the next address, so the six make one unbroken range.
        m_otherModel = UniqueLoopbackAddress(14);
        m_silent = UniqueLoopbackAddress(15);
        SimulatedSite site =
            StartSimulatedSite(5, 10, kAccessCode, {"--for", m_otherModel, "--identity", "XYZ999"});
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
        m_pcsAddress = m_site.front();
        // Added after the simulator's own addresses, so that m_site lists the PCS in the order of
        // the range: four good ones, the other model, the silent one.
        m_site.push_back(m_silent);
        OpenWindow({UniqueLoopbackAddress(2)});
        StartServer();
    }

    // The control a screen reader announces by this name.
    template <class Widget = QWidget> Widget* Named(const char* name) const {
        // Hidden controls are passed over. A name not found marks the test as failed but does not
        // stop it, so a caller that goes on to use the pointer has to check for null, as Press()
        // does.
        for (Widget* widget : Window()->findChildren<Widget*>())
            if (widget->accessibleName() == QString::fromUtf8(name) && widget->isVisible())
                return widget;
        ADD_FAILURE() << "no control named " << name;
        return nullptr;
    }
    void Press(const char* name) {
        auto* button = Named<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTreeWidget* Table() const { return Named<QTreeWidget>("Site"); }
    // A snapshot of one column, keyed by PCS address so that the order of the rows does not
    // matter. It does not follow the table: read it again after each step that may change a cell.
    std::map<std::string, std::string> Column(int column) const {
        std::map<std::string, std::string> cells;
        for (int row = 0; row < Table()->topLevelItemCount(); ++row)
            cells[Table()->topLevelItem(row)->text(kPcsColumn).toStdString()] =
                Table()->topLevelItem(row)->text(column).toStdString();
        return cells;
    }
    // The four PCS that take the access code. This needs the list StartSite() builds; the staged
    // tests below keep only three addresses in m_site.
    std::vector<std::string> Given() const { return {m_site.begin(), m_site.begin() + 4}; }
    // A PCS without a row counts as not being in the state, so this can be polled with
    // WaitUntil(). An empty list gives true.
    bool StatesAre(const std::vector<std::string>& pcs, SiteRowState state) const {
        const std::map<std::string, std::string> states = Column(kStateColumn);
        return std::all_of(pcs.begin(), pcs.end(), [&](const std::string& one) {
            const auto found = states.find(one);
            return found != states.end() && found->second == SiteStateText(state);
        });
    }
    std::size_t BoxCount() const { return BoxTexts().size(); }

    std::vector<std::string> m_site;
    std::string m_otherModel;
    std::string m_silent;
    std::filesystem::path m_previousFolder;
};

void AddAsOneRange(QLineEdit* field, const std::string& first, const std::string& last) {
    field->setText(QString::fromStdString(first + "-" + last.substr(last.rfind('.') + 1)));
}

TEST_F(SiteWindow, ARangeOfSixGetsAccessWithOnePressAndTheFourGivenAccessTakeFileAndList) {
    StartSite();
    AddAsOneRange(Named<QLineEdit>("Site addresses"), m_site.front(), m_site.back());
    Press("Add");
    ASSERT_EQ(Table()->topLevelItemCount(), 6);

    const std::size_t boxesBefore = BoxCount();
    TypePassword(kAccessCode);
    Press("Send password");
    // A box alone would not show that the run is over, so the wait is also for access to be armed
    // again, which it is not while a handshake is under way.
    ASSERT_TRUE(
        WaitUntil([&] { return BoxCount() > boxesBefore && m_dialog->IsAccessArmed(); }, 30s));
    ASSERT_EQ(BoxCount(), boxesBefore + 1) << "one box for the whole site";
    // Both failures stand in the same box, with the same words as their rows.
    EXPECT_EQ(BoxTexts().back(), SiteAccessFailures({{m_otherModel, "no access: wrong model"},
                                                     {m_silent, "no access: refused"}}));
    const std::map<std::string, std::string> outcomes = Column(kOutcomeColumn);
    EXPECT_EQ(outcomes.at(m_otherModel), "no access: wrong model");
    EXPECT_EQ(outcomes.at(m_silent), "no access: refused");
    EXPECT_TRUE(StatesAre({m_otherModel, m_silent}, SiteRowState::Failed));
    // Being given access and connecting back are separate steps, so the four good rows get a
    // further wait after the box.
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(Given(), SiteRowState::ConnectedBack); }, 20s));
    // The outcomes read above are those of the access run, before the update replaces them. Each
    // must also stand exactly once among the message lines, after the address of its PCS.
    for (const std::string& pcs : m_site)
        EXPECT_EQ(CountLines(pcs + ": " + outcomes.at(pcs)), 1u) << pcs;

    // 524291 bytes, an odd size: sent in blocks of any even length, the file ends with a short
    // block, which must arrive as well.
    const std::size_t size = 512 * 1024 + 3;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    const std::size_t boxesBeforeUpdate = BoxCount();
    UpdateNow();
    for (const std::string& pcs : Given()) {
        const std::optional<PcsSimEvent> received = WaitForWholeFile(*m_pcs, pcs, size);
        ASSERT_TRUE(received) << pcs;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware)) << pcs;
    }
    // The simulator having the file and the row saying so are two different things, so the rows
    // are waited for on their own.
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(Given(), SiteRowState::Done); }, 20s));
    // Success opens no box, and the two PCS that failed at access are not reported a second time
    // by the update.
    EXPECT_EQ(BoxCount(), boxesBeforeUpdate);
    EXPECT_EQ(CountLines(Messages::WaitForHmi), 1u);
    // The update leaves the rows without access alone, so they still show why access failed.
    EXPECT_EQ(Column(kOutcomeColumn).at(m_otherModel), "no access: wrong model");
    EXPECT_EQ(Column(kOutcomeColumn).at(m_silent), "no access: refused");
    for (const std::string& pcs : Given())
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), "updated") << pcs;

    // The two failed rows go with the Delete key; "Write to site" then writes to the four.
    for (int row = 0; row < Table()->topLevelItemCount(); ++row) {
        // Chosen by address rather than by row number. Setting the flag on every row also clears
        // any selection left on the good ones, which the key would otherwise delete too.
        const std::string pcs = Table()->topLevelItem(row)->text(kPcsColumn).toStdString();
        Table()->topLevelItem(row)->setSelected(pcs == m_otherModel || pcs == m_silent);
    }
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Delete);
    ASSERT_EQ(Table()->topLevelItemCount(), 4);
    // The list is put in the test's own folder, made the working directory before the press. Its
    // four lines are two pairs, 4096 with 1 and 4097 with 2, which is where the "2 pairs" below
    // comes from.
    std::filesystem::current_path(m_folder);
    std::ofstream(m_folder / "default.ini", std::ios::binary) << "4096\n1\n4097\n2\n";
    const std::size_t boxesBeforeWrite = BoxCount();
    Press("Write to site");
    ASSERT_TRUE(WaitUntil([&] { return BoxCount() > boxesBeforeWrite; }, 30s));
    EXPECT_EQ(BoxTexts().back(), Messages::Site::WriteDone);
    for (const std::string& pcs : Given())
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), "written: 2 pairs") << pcs;
    // Stopped first, so that the events are counted from a list that no longer grows.
    m_pcs->Stop();
    std::map<std::string, int> written;
    for (const PcsSimEvent& event : m_pcs->EventsNamed("register_written"))
        ++written[event.Get("pcs")];
    // The index operator gives 0 for a PCS without any write, so a missing one fails here with a
    // plain count and its address.
    for (const std::string& pcs : Given())
        EXPECT_EQ(written[pcs], 2) << pcs;
}

// "Update the first PCS alone first": three PCS in the table, the first alone through access,
// stream and the box, and a fourth PCS outside the table whose connection marks, among the
// simulator's events, the point after which no further contact may come.
class SiteWindowStages : public SiteWindow {
protected:
    // The four PCS are numbered from 20. Options in perPcs for address 20 therefore reach the
    // first row and those for 22 the third, while 23 becomes the marker.
    void StartStagedSite(const std::vector<std::string>& perPcs, bool firstAlone = true) {
        SimulatedSite site = StartSimulatedSite(4, 20, kAccessCode, perPcs);
        m_site = site.addresses;
        m_marker = m_site.back();
        // The marker has to leave the list before the range is typed, or it would become a fourth
        // row and be contacted like the others.
        m_site.pop_back();
        m_pcs = std::move(site.sim);
        m_pcsAddress = m_site.front();
        OpenWindow({UniqueLoopbackAddress(2)});
        StartServer();
        AddAsOneRange(Named<QLineEdit>("Site addresses"), m_site.front(), m_site.back());
        Press("Add");
        ASSERT_EQ(Table()->topLevelItemCount(), 3);
        Named<QCheckBox>("Update the first PCS alone first")->setChecked(firstAlone);
    }
    // Access for the first PCS alone, the others waiting, and the file chosen.
    void GiveTheFirstAccess(const std::filesystem::path& firmware) {
        // Leaves the first PCS connected back and ready for its stream. The box is expected to
        // count two others, so this fits only a table of three with the first-alone box ticked.
        TypePassword(kAccessCode);
        Press("Send password");
        const std::string given = std::string(Messages::Site::FirstGiven) + m_site[0] +
                                  Messages::Site::FirstGivenOthers + "2" +
                                  Messages::Site::FirstGivenEnd;
        ASSERT_TRUE(WaitForBox(given, 30s));
        ASSERT_TRUE(
            WaitUntil([&] { return StatesAre({m_site[0]}, SiteRowState::ConnectedBack); }, 20s));
        // Checked once, without polling: the first PCS has already connected back, and the others
        // must still be held at this point.
        EXPECT_TRUE(StatesAre(Others(), SiteRowState::Waiting));
        ChooseFirmware(firmware);
    }
    std::vector<std::string> Others() const { return {m_site.begin() + 1, m_site.end()}; }
    std::string GoOnQuestion() const {
        return Messages::Site::GoOn + std::to_string(Others().size()) + Messages::Site::GoOnEnd;
    }
    // Every PCS of the table the simulator saw a connection to before the marker's.
    std::set<std::string> Contacted() {
        // Call this last. The marker's connection closes the period looked at, so a contact made
        // after it would go unnoticed; in return no fixed pause is needed to show that none came.
        PlainConnection marker("127.0.0.1", m_marker, 502, 5s);
        EXPECT_TRUE(marker.Connected());
        const std::optional<std::set<std::string>> contacted = ContactedBefore(*m_pcs, m_marker);
        EXPECT_TRUE(contacted) << "the marker's connection never came";
        return contacted.value_or(std::set<std::string>{"(none seen)"});
    }

    std::string m_marker;
};

TEST_F(SiteWindowStages, TheOthersAreContactedOnlyAfterTheFirstIsUpdatedAndTheEngineerGoesOn) {
    // Slow enough that the others' handshakes, started with it, would come before its end.
    ASSERT_NO_FATAL_FAILURE(
        StartStagedSite({"--for", UniqueLoopbackAddress(20), "--read-rate", "4000000"}));
    const std::size_t size = 1024 * 1024;
    const std::filesystem::path firmware = MakeFirmware(size);
    ASSERT_NO_FATAL_FAILURE(GiveTheFirstAccess(firmware));
    const std::size_t boxesBefore = BoxCount();
    // Set before the update starts, because the question comes up while UpdateNow() is running.
    m_questionAnswer = IDYES;
    UpdateNow();
    for (const std::string& pcs : m_site)
        ASSERT_TRUE(WaitForWholeFile(*m_pcs, pcs, size)) << pcs;
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(m_site, SiteRowState::Done); }, 30s));
    const std::vector<std::string> boxes = BoxTexts();
    // Only the boxes opened since the update began are compared. The list must hold the question
    // and nothing else, so an extra success or failure box fails the test.
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                       boxes.end()),
              std::vector<std::string>{GoOnQuestion()});
    EXPECT_EQ(CountLines(Messages::WaitForHmi), 1u) << "the success said once, for the site";
    // The order is taken from the simulator's events, not from the window: the first PCS has its
    // whole file before another one is contacted.
    EXPECT_TRUE(WholeFileBeforeAnyOtherContact(*m_pcs, m_site[0], size));
    for (const std::string& pcs : m_site)
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), "updated") << pcs;
}

// "Wait for each PCS to come back": each row ends with the PCS's return, and one that stays
// down is named in the one box instead of the success lines.
TEST_F(SiteWindowStages, EachRowEndsWithItsReturnAndOneThatStaysDownIsNamed) {
    const std::size_t size = 8192;
    const std::string staysDown = UniqueLoopbackAddress(22);
    // The options ahead of "--for" hold for all PCS, and those after it replace them for the third
    // one, which never returns. The simulator is told the same size as the file made below.
    ASSERT_NO_FATAL_FAILURE(StartStagedSite({"--restart-after-firmware", "3,0.5", "--firmware-size",
                                             std::to_string(size), "--for", staysDown,
                                             "--restart-after-firmware", "3,never"},
                                            false));
    Named<QCheckBox>("Wait for each PCS to come back")->setChecked(true);
    // Bounds the wait for the PCS that never returns; without an end to it the update could not
    // finish.
    Named<QSpinBox>("Wait-back time")->setValue(10);
    TypePassword(kAccessCode);
    Press("Send password");
    // With the first-alone box unticked nobody is held back, so the box speaks of all three at
    // once.
    ASSERT_TRUE(WaitForBox(Messages::Site::AllGiven + std::to_string(m_site.size()) +
                               Messages::Site::AllGivenEnd,
                           30s));
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(m_site, SiteRowState::ConnectedBack); }, 20s));
    ChooseFirmware(MakeFirmware(size));
    const std::size_t linesBefore = CountLines(Messages::WaitForHmi);
    const std::size_t boxesBefore = BoxCount();
    UpdateNow();
    // Read with no further wait: when UpdateNow() returns, each row must already have reached its
    // end, by a return or by the time running out.
    const std::map<std::string, std::string> outcomes = Column(kOutcomeColumn);
    for (const std::string& pcs : {m_site[0], m_site[1]}) {
        EXPECT_TRUE(StatesAre({pcs}, SiteRowState::Back)) << pcs;
        // Tests only how the text begins, since the time that follows differs from run to run.
        EXPECT_EQ(outcomes.at(pcs).rfind("back after ", 0), 0u) << outcomes.at(pcs);
    }
    EXPECT_TRUE(StatesAre({staysDown}, SiteRowState::Failed));
    EXPECT_NE(outcomes.at(staysDown).find(Messages::Reason::NotBack), std::string::npos)
        << outcomes.at(staysDown);
    const std::vector<std::string> boxes = BoxTexts();
    // The expected box is built from the row's own text, so the table and the box must give the
    // same reason.
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                       boxes.end()),
              std::vector<std::string>{SiteUpdateFailures({{staysDown, outcomes.at(staysDown)}})});
    EXPECT_EQ(CountLines(Messages::WaitForHmi), linesBefore) << "no success for the site";
}

// "No" in the box, or a first PCS that fails its stream: the others are never contacted, and
// their rows and the one box say why.
struct StagedEnding {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    bool firstDrops;
    // The words expected after "not started: " in the rows of the second and third PCS.
    const char* othersReason;
};

// GoogleTest finds this by the argument's type and shows the name for a failed case; otherwise it
// would print the struct's raw bytes.
void PrintTo(const StagedEnding& ending, std::ostream* out) {
    *out << ending.name;
}

class SiteWindowStagedEnding : public SiteWindowStages,
                               public ::testing::WithParamInterface<StagedEnding> {};

TEST_P(SiteWindowStagedEnding, TheOthersAreNeverContactedAndEndNotStarted) {
    const StagedEnding& ending = GetParam();
    std::vector<std::string> perPcs;
    // The file is 262144 bytes, so a drop after 100000 falls in the middle of the stream.
    if (ending.firstDrops)
        perPcs = {"--for", UniqueLoopbackAddress(20), "--drop-after", "100000"};
    ASSERT_NO_FATAL_FAILURE(StartStagedSite(perPcs));
    ASSERT_NO_FATAL_FAILURE(GiveTheFirstAccess(MakeFirmware(256 * 1024)));
    const std::size_t boxesBefore = BoxCount();
    // Set for both endings, though it is used only where the first PCS succeeds; after a dropped
    // stream the question must not come at all.
    m_questionAnswer = IDNO;
    UpdateNow();
    const std::vector<std::string> allBoxes = BoxTexts();
    const std::vector<std::string> boxes(
        allBoxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), allBoxes.end());
    const std::string othersOutcome = std::string("not started: ") + ending.othersReason;
    for (const std::string& pcs : Others())
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), othersOutcome) << pcs;
    EXPECT_TRUE(StatesAre(Others(), SiteRowState::Failed));
    if (ending.firstDrops) {
        EXPECT_TRUE(StatesAre({m_site[0]}, SiteRowState::Failed));
        // Has to stop the test when it fails, because the next check reads the first box.
        ASSERT_EQ(boxes.size(), 1u) << "the failure box alone, no question";
        EXPECT_NE(boxes[0], GoOnQuestion());
    } else {
        EXPECT_EQ(Column(kOutcomeColumn).at(m_site[0]), "updated");
        // The order counts: first the question, then, after "No", one box that names both PCS left
        // out.
        EXPECT_EQ(boxes, (std::vector<std::string>{
                             GoOnQuestion(), SiteUpdateFailures({{m_site[1], othersOutcome},
                                                                 {m_site[2], othersOutcome}})}));
    }
    // Comes after the rows and boxes are settled, so the marker covers the whole update. The first
    // PCS was contacted in both endings, even where its stream broke off.
    EXPECT_EQ(Contacted(), std::set<std::string>{m_site[0]});
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SiteWindowStagedEnding,
    ::testing::Values(StagedEnding{"EngineerSaysNo", false, Messages::Reason::StoppedBeforeStart},
                      StagedEnding{"FirstDropsMidStream", true, Messages::Reason::FirstFailed}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

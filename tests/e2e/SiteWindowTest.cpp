// The window's "Site" group driven as a site engineer drives it, by the controls' accessible
// names: a range of PCS added at once, access for all with one press, one update and one write
// to every PCS of the table, and each row telling where its PCS is and why it failed.
#include "FirmwareUpdateFixture.h"

#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"
#include "res/Messages.h"
#include "res/SiteWords.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <map>

using namespace std::chrono_literals;

namespace {

constexpr int kPcsColumn = 0;
constexpr int kStateColumn = 2;
constexpr int kOutcomeColumn = 4;

class SiteWindow : public FirmwareUpdateFixture {
protected:
    void SetUp() override {
        FirmwareUpdateFixture::SetUp();
        m_previousFolder = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(m_previousFolder);
        FirmwareUpdateFixture::TearDown();
    }

    // Six PCS on neighbouring addresses: one simulator plays the first five, of which the
    // fifth answers another model; nothing listens on the sixth.
    void StartSite() {
        m_otherModel = UniqueLoopbackAddress(14);
        m_silent = UniqueLoopbackAddress(15);
        SimulatedSite site =
            StartSimulatedSite(5, 10, kAccessCode, {"--for", m_otherModel, "--identity", "XYZ999"});
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
        m_pcsAddress = m_site.front();
        m_site.push_back(m_silent);
        OpenWindow({UniqueLoopbackAddress(2)});
        StartServer();
    }

    // The control a screen reader announces by this name.
    template <class Widget = QWidget> Widget* Named(const char* name) const {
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
    std::map<std::string, std::string> Column(int column) const {
        std::map<std::string, std::string> cells;
        for (int row = 0; row < Table()->topLevelItemCount(); ++row)
            cells[Table()->topLevelItem(row)->text(kPcsColumn).toStdString()] =
                Table()->topLevelItem(row)->text(column).toStdString();
        return cells;
    }
    std::vector<std::string> Given() const { return {m_site.begin(), m_site.begin() + 4}; }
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
    ASSERT_TRUE(
        WaitUntil([&] { return BoxCount() > boxesBefore && m_dialog->IsAccessArmed(); }, 30s));
    ASSERT_EQ(BoxCount(), boxesBefore + 1) << "one box for the whole site";
    EXPECT_EQ(BoxTexts().back(), SiteAccessFailures({{m_otherModel, "no access: wrong model"},
                                                     {m_silent, "no access: refused"}}));
    const std::map<std::string, std::string> outcomes = Column(kOutcomeColumn);
    EXPECT_EQ(outcomes.at(m_otherModel), "no access: wrong model");
    EXPECT_EQ(outcomes.at(m_silent), "no access: refused");
    EXPECT_TRUE(StatesAre({m_otherModel, m_silent}, SiteRowState::Failed));
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(Given(), SiteRowState::ConnectedBack); }, 20s));
    for (const std::string& pcs : m_site)
        EXPECT_EQ(CountLines(pcs + ": " + outcomes.at(pcs)), 1u) << pcs;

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
    ASSERT_TRUE(WaitUntil([&] { return StatesAre(Given(), SiteRowState::Done); }, 20s));
    EXPECT_EQ(BoxCount(), boxesBeforeUpdate);
    EXPECT_EQ(CountLines(Messages::WaitForHmi), 1u);
    EXPECT_EQ(Column(kOutcomeColumn).at(m_otherModel), "no access: wrong model");
    EXPECT_EQ(Column(kOutcomeColumn).at(m_silent), "no access: refused");
    for (const std::string& pcs : Given())
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), "updated") << pcs;

    // The two failed rows go with the Delete key; "Write to site" then writes to the four.
    for (int row = 0; row < Table()->topLevelItemCount(); ++row) {
        const std::string pcs = Table()->topLevelItem(row)->text(kPcsColumn).toStdString();
        Table()->topLevelItem(row)->setSelected(pcs == m_otherModel || pcs == m_silent);
    }
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Delete);
    ASSERT_EQ(Table()->topLevelItemCount(), 4);
    std::filesystem::current_path(m_folder);
    std::ofstream(m_folder / "default.ini", std::ios::binary) << "4096\n1\n4097\n2\n";
    const std::size_t boxesBeforeWrite = BoxCount();
    Press("Write to site");
    ASSERT_TRUE(WaitUntil([&] { return BoxCount() > boxesBeforeWrite; }, 30s));
    EXPECT_EQ(BoxTexts().back(), Messages::Site::WriteDone);
    for (const std::string& pcs : Given())
        EXPECT_EQ(Column(kOutcomeColumn).at(pcs), "written: 2 pairs") << pcs;
    m_pcs->Stop();
    std::map<std::string, int> written;
    for (const PcsSimEvent& event : m_pcs->EventsNamed("register_written"))
        ++written[event.Get("pcs")];
    for (const std::string& pcs : Given())
        EXPECT_EQ(written[pcs], 2) << pcs;
}

} // namespace

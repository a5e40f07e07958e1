// The dialogs' layout: no control lies over another at the font scales an engineer uses, the
// update's bar included, and the main window grows with its message list.
#include "DialogTest.h"

#include "platform/DialogUnits.h"
#include "res/Templates.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <set>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// Checks the dialogs' layout in two ways: from the templates' numbers, turned into pixels without
// opening a window, and on the open main window while it is resized. Both ways collect their
// controls as named rectangles and hand them to one pairwise comparison, whose list of complaints
// must come back empty. The template checks see only what AllDialogTemplates lists, so another
// test holds that list against the definitions in the resources' source. The window test takes the
// opening geometry as its reference, so it must record it before the first resize.
struct PlacedControl {
    std::string name;
    QRect rect;
    bool group;
};

std::ostream& operator<<(std::ostream& out, const QRect& rect) {
    return out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

// A group box holds the controls inside it; it may not cut across one.
std::string Clash(const PlacedControl& one, const PlacedControl& other) {
    // Neighbours that only touch share no pixel: one at x 0 of width 10 and one at x 10 do not
    // clash.
    if (!one.rect.intersects(other.rect))
        return {};
    // Either of the two may be the box, as pairs come in list order. A box at 0,0 of 100x50 may
    // hold a control at 10,10 of 20x10, but one at 90,10 of the same size sticks out on the right
    // and clashes.
    const bool nested = (one.group && one.rect.contains(other.rect)) ||
                        (other.group && other.rect.contains(one.rect));
    if (nested)
        return {};
    std::ostringstream text;
    text << one.name << " [" << one.rect << "] overlaps " << other.name << " [" << other.rect
         << "]";
    return text.str();
}

// Gives texts instead of a yes or no, so a failed comparison with the empty list prints every
// clash at once. The client rectangle must have the same origin as the controls.
std::vector<std::string> Clashes(const std::vector<PlacedControl>& controls, const QRect& client) {
    std::vector<std::string> clashes;
    for (std::size_t one = 0; one < controls.size(); ++one) {
        if (!client.contains(controls[one].rect))
            clashes.push_back(controls[one].name + " leaves the window");
        // Starting past the first control compares each pair once and no control with itself:
        // three controls give 0-1, 0-2 and 1-2.
        for (std::size_t other = one + 1; other < controls.size(); ++other)
            if (std::string clash = Clash(controls[one], controls[other]); !clash.empty())
                clashes.push_back(clash);
    }
    return clashes;
}

std::vector<PlacedControl> TemplateControls(const TemplateEntry& entry, DialogBaseUnits base) {
    std::vector<PlacedControl> controls;
    for (const ControlTemplate& control : entry.dialog.controls)
        controls.push_back(
            {control.name,
             DialogUnitsToPixels({control.x, control.y, control.cx, control.cy}, base),
             control.kind == ControlKind::GroupBox});
    // These places are not among the template's controls. They go in as plain rectangles, so only
    // an enclosing group box may share their area.
    for (const RunTimePlace& place : entry.runTimePlaces)
        controls.push_back(
            {place.name, DialogUnitsToPixels({place.x, place.y, place.cx, place.cy}, base), false});
    return controls;
}

TEST(TemplateLayout, NoControlOverlapsAnotherAtAnyFontScale) {
    for (const TemplateEntry& entry : AllDialogTemplates())
        for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(entry.name) + " at " + std::to_string(scale));
            const DialogBaseUnits base = BaseUnitsOf(DialogFont(entry.dialog, scale));
            // Leaves the whole test, since rectangles scaled by zero would tell nothing. The clash
            // check further down lets the loop go on instead.
            ASSERT_GT(base.x, 0);
            const QRect client =
                DialogUnitsToPixels({0, 0, entry.dialog.cx, entry.dialog.cy}, base);
            EXPECT_EQ(Clashes(TemplateControls(entry, base), client), std::vector<std::string>{});
        }
}

TEST(TemplateLayout, NoControlBothGrowsAndMovesTheSameWay) {
    for (const TemplateEntry& entry : AllDialogTemplates())
        for (const ControlTemplate& control : entry.dialog.controls)
            EXPECT_TRUE(HasConsistentAnchors(control.style)) << entry.name << " " << control.name;
}

// The checks above see only the listed templates: every template the resources define is listed.
TEST(TemplateLayout, EveryTemplateOfTheResourcesIsChecked) {
    std::ifstream source(KESTREL_TEMPLATES_SOURCE);
    ASSERT_TRUE(source) << KESTREL_TEMPLATES_SOURCE;
    const QString text = QString::fromStdString(
        std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()));
    std::set<std::string> defined;
    // The opening brace must follow the name directly: a definition written with an equals sign in
    // between would not be found.
    const QRegularExpression definition(QStringLiteral(R"(const\s+DialogTemplate\s+(\w+)\s*\{)"));
    for (auto match = definition.globalMatch(text); match.hasNext();)
        defined.insert(match.next().captured(1).toStdString());
    std::set<std::string> listed;
    for (const TemplateEntry& entry : AllDialogTemplates())
        listed.insert(entry.name);
    // Two empty sets would compare equal, so a pattern that finds nothing has to fail on its own.
    EXPECT_FALSE(defined.empty());
    EXPECT_EQ(defined, listed);
}

class WindowLayout : public DialogTest {
protected:
    std::vector<PlacedControl> WindowControls() const {
        std::vector<PlacedControl> controls;
        // A child's geometry is relative to its parent, so only direct children can be compared
        // with each other and with the window's rectangle.
        for (QWidget* child : Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->objectName().startsWith("IDC_") && child->isVisible())
                controls.push_back({child->objectName().toStdString(), child->geometry(),
                                    child->inherits("QGroupBox")});
        return controls;
    }
    void ResizeTo(QSize size) {
        Window()->resize(size);
        // A failed wait ends this helper only; the calling test runs on.
        ASSERT_TRUE(WaitUntil([&] { return Window()->size() == size; }, 5s));
    }
};

TEST_F(WindowLayout, GrowingTheWindowGrowsTheMessagesAndNothingOverlaps) {
    OpenDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    const QSize least = Window()->size();
    EXPECT_EQ(Window()->minimumSize(), least);
    const QRect messages = Find("IDC_MESSAGES")->geometry();
    const QRect site = Find("IDC_SITE_LIST")->geometry();
    EXPECT_EQ(Clashes(WindowControls(), Window()->rect()), std::vector<std::string>{});

    // The messages above and the Site table below share the added height.
    const QSize grown(least.width() / 2, least.height() + 1);
    ResizeTo(least + grown);
    // Halving rounds down and the table takes the rest: a least height of 400 adds 401, of which
    // the messages get 200 and the table 201.
    const int upperShare = grown.height() / 2;
    EXPECT_EQ(Find("IDC_MESSAGES")->geometry().size(),
              messages.size() + QSize(grown.width(), upperShare));
    EXPECT_EQ(Find("IDC_SITE_LIST")->geometry().size(),
              site.size() + QSize(grown.width(), grown.height() - upperShare));
    EXPECT_EQ(Clashes(WindowControls(), Window()->rect()), std::vector<std::string>{});

    // Shrinking back must give the exact first geometry, so no rounding may pile up over resizes.
    ResizeTo(least);
    EXPECT_EQ(Find("IDC_MESSAGES")->geometry(), messages);
}

} // namespace

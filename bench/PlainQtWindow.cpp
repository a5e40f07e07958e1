// The fair peer of the start-up benchmark: the tool's main window built directly with Qt
// widgets, as a Qt programmer would write it by hand: the same 18 controls at the same
// places and sizes, address controls of four fields each, the same font, no platform layer.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Places and sizes in dialog units, which follow the font: a quarter of the average
// character width across, an eighth of the character height down.
class DialogUnits {
public:
    // The 52 letters' total advance is divided by 52, with 26 added first so that the integer
    // division rounds to nearest. A total of 350 pixels gives 376 / 52 = 7, where plain division
    // would give 6.
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_x((metrics.horizontalAdvance(
                   QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) +
               26) /
              52),
          m_y(metrics.height()) {}

    QRect Rect(int x, int y, int cx, int cy) const {
        return QRect(Scale(x, m_x, 4), Scale(y, m_y, 8), Scale(cx, m_x, 4), Scale(cy, m_y, 8));
    }

private:
    // Rounds to the nearest pixel by adding half the divisor; the values here are never negative.
    // The window's width of 391 units at a 7-pixel average character gives (2737 + 2) / 4 = 684.
    static int Scale(int value, int unit, int per) { return (value * unit + per / 2) / per; }

    int m_x;
    int m_y;
};

// The four fields share the width equally through their stretch of 1, while the dots keep their
// natural width. The frame belongs to the parent and owns its layout, fields and dots, so the
// caller frees nothing.
QWidget* AddressControl(QWidget* parent, const char* address) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    const QStringList fields = QString::fromLatin1(address).split('.');
    for (int index = 0; index < 4; ++index) {
        if (index > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), frame));
        // value() gives an empty string past the end of the list, so an address with fewer than
        // four parts leaves blank fields instead of failing.
        auto* field = new QLineEdit(fields.value(index), frame);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        // Limits the length only: 999 can still be typed.
        field->setMaxLength(3);
        layout->addWidget(field, 1);
    }
    return frame;
}

QWidget* Button(QWidget* parent, const char* text, bool enabled = true) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a text
    // field could then press one.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

QWidget* Label(QWidget* parent, const char* text, bool centered) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(Qt::AlignLeft | (centered ? Qt::AlignVCenter : Qt::AlignTop));
    return label;
}

void BuildWindow(QDialog& window) {
    window.setWindowTitle(QStringLiteral("Plain Qt window"));
    // The font must be set before the units are measured, since every place and size below is
    // derived from it. The controls inherit it as children of the window.
    window.setFont(QFont(QStringLiteral("宋体"), 9));
    const DialogUnits units{QFontMetrics(window.font())};
    window.setFixedSize(units.Rect(0, 0, 391, 231).size());
    // The window has no layout of its own, so the geometry given here stays as set. Coordinates
    // are relative to the window, also for controls that appear inside a group box.
    const auto place = [&](QWidget* control, int x, int y, int cx, int cy) {
        control->setGeometry(units.Rect(x, y, cx, cy));
    };
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setEnabled(false);
    auto* messages = new QListWidget(&window);
    messages->setUniformItemSizes(true);
    messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(new QGroupBox(QStringLiteral("Update"), &window), 0, 0, 285, 199);
    place(new QGroupBox(QStringLiteral("Batch"), &window), 286, 0, 104, 224);
    place(Button(&window, "Start update server"), 185, 19, 95, 16);
    place(AddressControl(&window, "127.0.0.1"), 20, 65, 82, 15);
    place(password, 109, 65, 92, 15);
    place(Button(&window, "Send password", false), 209, 65, 62, 16);
    place(Button(&window, "Choose firmware", false), 139, 108, 62, 22);
    place(Button(&window, "UPDATE NOW", false), 212, 108, 62, 22);
    place(new QLineEdit(&window), 20, 112, 111, 15);
    place(Label(&window, "PCS IP:", true), 22, 43, 72, 15);
    place(Label(&window, "Password:", true), 106, 43, 98, 15);
    place(Label(&window, "Server PC IP:", false), 20, 24, 53, 8);
    place(AddressControl(&window, "127.0.0.1"), 74, 20, 100, 15);
    place(messages, 20, 137, 262, 86);
    place(Label(&window, "PCS IP:", false), 292, 53, 29, 8);
    place(AddressControl(&window, "127.0.0.1"), 290, 72, 95, 16);
    place(Button(&window, "Connect"), 305, 103, 61, 20);
    place(Button(&window, "Batch setting", false), 305, 143, 61, 20);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog window;
    BuildWindow(window);
    window.show();
    return application.exec();
}

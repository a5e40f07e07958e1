// kestrel-site-screenshot OUT.png ADDRESSES FIRMWARE: the window as an engineer sees it while a
// site receives its firmware. Drives the window through its controls' accessible names, as a
// screen reader or a test would: starts the update server, adds the site's addresses, gives
// them access with the code read from standard input, sends the firmware and saves a picture
// once every PCS has received part of it. The settings come from XDG_CONFIG_HOME.
#include "app/KestrelDlg.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kStepLimitMs = 30000;
constexpr int kExtraWidth = 400;
// Long enough for every row to show a bar under way at the simulated PCS's read rate.
constexpr int kStreamingMs = 2500;

template <typename Widget> Widget& Named(QWidget& window, const char* accessibleName) {
    for (Widget* candidate : window.findChildren<Widget*>())
        if (candidate->accessibleName() == QString::fromUtf8(accessibleName))
            return *candidate;
    throw std::runtime_error(std::string("no control named ") + accessibleName);
}

void RunEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void RunEventsUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kStepLimitMs)
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void Shoot(const std::string& picture, const std::string& addresses, const std::string& firmware,
           const std::string& accessCode) {
    int boxes = 0;
    SetMessageBoxInterceptor([&boxes](const MessageBoxRecord&) {
        ++boxes;
        return IDOK;
    });
    SetFileDialogInterceptor([firmware] { return std::optional<std::string>(firmware); });
    CKestrelDlg dialog;
    dialog.Create();
    QWidget& window = *dialog.GetSafeHwnd();
    // Wide enough for the whole digest line, as an engineer comparing it would make it.
    window.resize(window.minimumSize() + QSize(kExtraWidth, 0));
    window.show();

    Named<QAbstractButton>(window, "Start update server").click();
    Named<QLineEdit>(window, "Site addresses").setText(QString::fromStdString(addresses));
    Named<QAbstractButton>(window, "Add").click();
    Named<QLineEdit>(window, "Password").setText(QString::fromStdString(accessCode));
    const int boxesBefore = boxes;
    Named<QAbstractButton>(window, "Send password").click();
    RunEventsUntil([&] { return boxes > boxesBefore && dialog.IsAccessArmed(); },
                   "the site's access");
    Named<QAbstractButton>(window, "Choose firmware").click();
    RunEventsUntil([&] { return !dialog.IsReadingFirmware(); }, "the firmware's digest");
    Named<QAbstractButton>(window, "UPDATE NOW").click();
    RunEventsFor(kStreamingMs);
    if (!window.grab().save(QString::fromStdString(picture)))
        throw std::runtime_error("could not write " + picture);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Usage: kestrel-site-screenshot OUT.png ADDRESSES FIRMWARE < ACCESS-CODE\n",
                   stderr);
        return 2;
    }
    QApplication application(argc, argv);
    std::string accessCode;
    std::getline(std::cin, accessCode);
    try {
        Shoot(argv[1], argv[2], argv[3], accessCode);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "kestrel-site-screenshot: %s\n", failure.what());
        return 1;
    }
    return 0;
}

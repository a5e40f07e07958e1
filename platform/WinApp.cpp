#include "platform/WinApp.h"

#include "platform/IconFolderEngine.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

CWinApp* g_application = nullptr;

std::string& ApplicationName() {
    static std::string name;
    return name;
}

} // namespace

CWinApp::CWinApp() {
    g_application = this;
}

CWinApp::~CWinApp() {
    if (g_application == this)
        g_application = nullptr;
}

HICON AfxLoadIcon(const char* iconFolder) {
    static std::map<std::string, QIcon> loaded;
    auto [entry, inserted] = loaded.try_emplace(iconFolder);
    if (inserted) {
        auto* engine = new IconFolderEngine(QString::fromUtf8(iconFolder));
        if (engine->IsEmpty())
            delete engine;
        else
            entry->second = QIcon(engine);
    }
    return entry->second.isNull() ? nullptr : &entry->second;
}

CWinApp* AfxGetApp() {
    return g_application;
}

const char* AfxGetAppName() {
    if (ApplicationName().empty() && QCoreApplication::instance())
        ApplicationName() =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    return ApplicationName().c_str();
}

void AfxEndProcess(int exitStatus) {
    std::fflush(nullptr);
    std::_Exit(exitStatus);
}

int AfxWinMain(int argc, char** argv) {
    // A peer that goes away must show up as a failed send, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection the update server accepted stays open for the program's life.
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 &&
        descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &descriptors);
    }
    QApplication application(argc, argv);
    AfxGetAppName();
    if (CWinApp* app = AfxGetApp())
        app->InitInstance();
    // The window has closed: a worker that is parked or still running ends with the
    // program here, before anything it might reach is torn down.
    AfxEndProcess(0);
}

// The peer of the start-up benchmark: a plain Qt program that shows one empty dialog.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare Qt dialog"));
    dialog.resize(586, 347);
    dialog.show();
    return application.exec();
}

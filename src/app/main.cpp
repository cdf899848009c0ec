#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // Kestrova lives in the tray and its control bar: closing the last window
    // does not quit.
    QApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}

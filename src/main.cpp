#include <QApplication>
#include <QMainWindow>
#include <clocale>

#include "app/verdanex.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers are formatted and parsed in the C locale whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow frame;
    frame.setWindowTitle("Quorlix analysis software");
    frame.showMaximized();
    return app.exec();
}

// The benchmark's peer for the program's cold start: a Qt Widgets program that shows one frameless
// dialog, says so on stdout and waits to be ended.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog(nullptr, Qt::Window | Qt::FramelessWindowHint);
    dialog.resize(385, 677);
    dialog.show();
    // At the first turn of the loop the dialog has been shown.
    QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}

#include "app/AppIdentity.h"
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ludora::setApplicationIdentity();
    ludora::MainWindow window;
    window.show();
    return app.exec();
}

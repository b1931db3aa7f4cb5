// The baseline of the start-up bench: a Qt window with a label, shown.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(1320, 860); // the size the program opens at
    window.show();
    return QApplication::exec();
}

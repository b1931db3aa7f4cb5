// ludora-demo-service: the endpoint's actions on a loopback port.
#include "demo/DemoService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

using namespace Qt::StringLiterals;

// The address is printed and stored only once the port is open, so whoever reads it can connect at
// once. The result is 1 when listening fails, else that of the event loop.
int main(int argc, char** argv) {
    // A GUI application object: the pictures are drawn with QPainter.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before. A value from the environment wins; "offscreen" needs no display.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"ludora-demo-service"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"A local stand-in for the comic service."_s);
    parser.addHelpOption();
    QCommandLineOption portOption(u"port"_s, u"Loopback port (0: any free port)."_s, u"port"_s, u"0"_s);
    QCommandLineOption endpointFile(u"endpoint-file"_s, u"Write the endpoint address to this file."_s,
                                    u"file"_s);
    QCommandLineOption closedRegistration(u"registration-closed"_s,
                                          u"Refuse new accounts (the registration flag is off)."_s);
    parser.addOption(portOption);
    parser.addOption(endpointFile);
    parser.addOption(closedRegistration);
    // Ends the process itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);

    ludora::demo::DemoService service;
    if (parser.isSet(closedRegistration)) {
        // Taken out, changed in one key and put back whole, so the other flags keep their values.
        QJsonObject flags = service.flags();
        flags.insert(u"registration"_s, false);
        service.setFlags(flags);
    }
    const quint16 port = service.listenLoopback(quint16(parser.value(portOption).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "ludora-demo-service: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(portOption)));
        return 1;
    }
    const QString endpoint = service.endpoint().toString();
    std::printf("Demo service: %s\n", qPrintable(endpoint));
    std::printf("Demo account: %s  password: %s\n", qPrintable(service.demoEmail()),
                qPrintable(service.demoPassword()));
    // Output to a pipe is held in a buffer and exec() keeps running; without the flush a waiting
    // script would not see the address.
    std::fflush(stdout);
    if (parser.isSet(endpointFile)) {
        // The text goes to a temporary file that commit() renames, so a script waiting for the
        // file finds the whole line or no new file.
        QSaveFile file(parser.value(endpointFile));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(endpoint.toUtf8() + '\n');
            file.commit();
        }
    }
    return app.exec();
}

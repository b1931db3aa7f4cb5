/*
 * Collects Qt log messages into a list that a test can search. The constructor swaps in a
 * process-wide message handler, which appends to the current capture under a static lock; the
 * destructor puts the earlier handler back. Captured messages are not passed on to that earlier
 * handler.
 */
#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>

namespace ludora::test {

// Every message logged while it lives, from any thread, with the filter
// rules it was given (e.g. "ludora.*.debug=true") in force.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit LogCapture(const QString& rules = {}) {
        if (!rules.isEmpty())
            QLoggingCategory::setFilterRules(rules);
        // Set before the handler goes in, so the first message already finds its target.
        s_current = this;
        m_previous = qInstallMessageHandler(&handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        {
            // A thread may still be inside handle: it either finishes its append before this, or
            // finds null and drops the message.
            QMutexLocker lock(&s_lock);
            s_current = nullptr;
        }
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const {
        QMutexLocker lock(&s_lock);
        return m_lines;
    }
    // The lines of one category and type.
    QStringList texts(const QString& category, QtMsgType type) const {
        QStringList out;
        // Works on the copy from lines(); holding the non-recursive lock here would deadlock.
        for (const Line& line : lines()) {
            if (line.category == category && line.type == type)
                out.append(line.text);
        }
        return out;
    }
    // Everything logged, one line each, for searching.
    QString all() const {
        QStringList out;
        for (const Line& line : lines())
            out.append(line.category + QLatin1Char(' ') + line.text);
        return out.join(QLatin1Char('\n'));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        QMutexLocker lock(&s_lock);
        if (s_current)
            s_current->m_lines.append(Line{type, QString::fromUtf8(context.category), text});
    }

    // Static because a Qt message handler is a plain function without an object.
    inline static QMutex s_lock;
    inline static LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<Line> m_lines;
};

} // namespace ludora::test

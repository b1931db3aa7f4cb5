#pragma once

#include "comments/model/CommentsShell.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

struct ClubMember {
    QString name;
    bool you = false;
    QString issue; // the furthest issue read, "" when none
};

struct ClubThread {
    QString label;
    qint64 posts = 0;
    bool open = false;
    qint64 chapterId = 0;
};

struct ClubThreadRef {
    qint64 chapterId = 0;
    QString label;
    friend bool operator==(const ClubThreadRef&, const ClubThreadRef&) = default;
};

// One reading club, headless: the last `club` reply kept whole, the open
// thread and leaving. Replies carry no counter (the last to arrive is shown),
// but one that set out for another user is dropped.
class ClubModel final : public QObject {
    Q_OBJECT
public:
    enum class Area { signedOut, thread, club, error, loading };

    ClubModel(qint64 id, CommentsShell shell = CommentsShell::shared(), QObject* parent = nullptr);

    qint64 id() const { return m_id; }
    const CommentsShell& shell() const { return m_shell; }
    const std::optional<QJsonObject>& club() const { return m_club; }
    const std::optional<QString>& error() const { return m_error; }
    bool loading() const { return m_loading; }
    const std::optional<ClubThreadRef>& thread() const { return m_thread; }
    Area area() const;

    // The club's fields, with their defaults when nothing is loaded.
    QString name() const;
    QString title() const;
    qint64 comicId() const;
    bool owner() const;
    QString invite() const;
    QList<ClubMember> members() const;
    QList<ClubThread> threads() const;
    QString pageTitle() const { return pageTitleFor(name()); }
    // Empty when there is no invite code.
    QString inviteMessage() const;

    QCoro::Task<> load();
    void reload();
    void openThread(const ClubThread& thread);
    // Back from a thread: the club again, post counts included.
    void closeThread();
    void openComic();
    QCoro::Task<> leave(bool owner);

    static QString pageTitleFor(const QString& name);
    static QString inviteLink(const QUrl& endpoint, const QString& code);
    static QString inviteMessageFor(const QString& name, const QString& code, const QString& link);
    static QString initialOf(const QString& name);
    static QString readersNote(qsizetype count);
    static QString postsText(qint64 count);
    static QString progressLine(const ClubMember& member);
    // A member's name as a row shows it: "(you)" after one's own, and a
    // stand-in for a name that is blank.
    static QString memberName(const ClubMember& member);
    static ClubMember memberFrom(const QJsonObject& object);
    static ClubThread threadFrom(const QJsonObject& object);

Q_SIGNALS:
    void changed();
    // The club was left or deleted; the screen goes back.
    void left();

private:
    static QCoro::Task<> loadTask(QPointer<ClubModel> self);
    static QCoro::Task<> leaveTask(QPointer<ClubModel> self, bool owner);
    void onUserChanged();

    qint64 m_id;
    CommentsShell m_shell;
    qint64 m_userId = 0;
    std::optional<QJsonObject> m_club;
    std::optional<QString> m_error;
    bool m_loading = false;
    std::optional<ClubThreadRef> m_thread;
};

} // namespace ludora

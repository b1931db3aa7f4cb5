#pragma once

#include "comments/model/CommentsShell.h"
#include "service/CommentItem.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// One post of a club thread as the screen shows it.
struct ClubPost {
    CommentItem item;
    bool canDelete = false;
    static ClubPost fromJson(const QJsonObject& object);
};

// The posts of one issue thread of a club, headless: loading, posting and
// removing. Replies carry no counter; one that set out for another user is
// dropped.
class ClubThreadModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinCharacters = 2;

    ClubThreadModel(qint64 clubId, QString clubName, QString comicTitle, qint64 chapterId, QString label,
                    CommentsShell shell = CommentsShell::shared(), QObject* parent = nullptr);

    qint64 chapterId() const { return m_chapterId; }
    const QString& label() const { return m_label; }
    const QString& comicTitle() const { return m_comicTitle; }
    QString pageTitle() const { return pageTitleFor(m_clubName, m_label); }
    QString emptyText() const;

    const QList<ClubPost>& items() const { return m_items; }
    const QString& text() const { return m_text; }
    bool loaded() const { return m_loaded; }
    bool sending() const { return m_sending; }
    const std::optional<qint64>& deleting() const { return m_deleting; }
    bool canPost() const;

    void setText(const QString& text);
    QCoro::Task<> load();
    // The Post button and Ctrl+Return.
    void post();
    void askRemove(qint64 postId);
    void cancelRemove();
    void confirmRemove();

    static QString pageTitleFor(const QString& clubName, const QString& label);
    // Whitespace and line breaks off both ends.
    static QString trimmedBody(const QString& text);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> loadTask(QPointer<ClubThreadModel> self);
    static QCoro::Task<> sendTask(QPointer<ClubThreadModel> self, QString body);
    static QCoro::Task<> removeTask(QPointer<ClubThreadModel> self, qint64 id);
    bool sameUser(qint64 user) const;
    void readItems(const QJsonObject& reply);

    qint64 m_clubId;
    QString m_clubName;
    QString m_comicTitle;
    qint64 m_chapterId;
    QString m_label;
    CommentsShell m_shell;
    QList<ClubPost> m_items;
    QString m_text;
    bool m_loaded = false;
    bool m_sending = false;
    std::optional<qint64> m_deleting;
};

} // namespace ludora

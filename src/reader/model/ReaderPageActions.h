#pragma once

#include "service/Box.h"
#include "service/PageText.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class ReaderModel;

// One entry of a page's actions, as the page menu and the More menu show it.
struct ReaderPageAction {
    QUuid id = QUuid::createUuid();
    QString title;
    QString symbol;
    bool destructive = false;
    // A separator comes before this entry.
    bool divider = false;
    std::function<void()> run;
};

// What the page actions need of the views: the menu at the pointer, the
// share menu, and the save dialogs (which must not block: auto-scroll and
// the timers keep running while one is open).
class ReaderActionsPort {
public:
    virtual ~ReaderActionsPort() = default;
    // Items are texts, addresses (QUrl) and pictures (QImage).
    virtual void share(const QList<QVariant>& items) = 0;
    using Done = std::function<void(const QString& message, bool ok)>;
    // `done` is called only when something was chosen.
    virtual void savePicture(const QImage& picture, const QString& fileName, Done done) = 0;
    virtual void savePageImage(const QString& file, const QString& fileName, Done done) = 0;
    // The page menu at the pointer.
    virtual void showPageMenu(int page, std::optional<QPointF> point) = 0;
};

// Which entries a page has and how they read; the model fills in what runs.
namespace ReaderPageActions {

enum class Kind {
    Comment,
    Tag,
    SharePicture,
    CopyPicture,
    SavePicture,
    SavePageImage,
    ShareLink,
    CopyText,
    Save,
    Report
};

struct Conditions {
    bool community = false;
    bool signedIn = false;
    bool hasBubbles = false; // the page's text holds at least one bubble
    bool canSavePages = false;
    bool saved = false;
    bool pageReports = false;
};

struct Entry {
    Kind kind;
    QString title;
    QString symbol;
    bool destructive = false;
    bool divider = false;
};

QList<Entry> entries(int page, const Conditions& conditions);

// "Page n", then " · " and the page's first six cast names, each once.
QString heading(int page, const QStringList& castNames);
// The comic, "Issue " and the label (or the issue's title), and the page.
QString titleLine(const QString& comicTitle, const QString& issueTitle, const QString& label, int page);
// A page beside the endpoint script.
QString link(const QString& endpoint, qint64 issue, int page);
// A title for a menu: "&" doubled, so it shows as it reads.
QString menuText(const QString& text);

} // namespace ReaderPageActions

// The operations behind the entries. Part of ReaderModel, which forwards here.
class ReaderPageActionsRunner final : public QObject {
    Q_OBJECT
public:
    enum class PictureUse { Share, Copy, Save };

    explicit ReaderPageActionsRunner(ReaderModel& model);

    void setPort(ReaderActionsPort* port, QObject* owner);
    ReaderActionsPort* port() const { return m_owner ? m_port : nullptr; }

    QList<ReaderPageAction> pageActions(int page, std::optional<QPointF> point);
    void picture(int page, Box region, PictureUse use, std::optional<double> centreY = std::nullopt);
    void savePageImage(int page);
    void sharePageLink(int page);
    void copyPageText(const QList<Bubble>& bubbles);
    void comment(int page);

private:
    static QCoro::Task<> pictureTask(QPointer<ReaderModel> model, QString address, Box region, QString title,
                                     QString link, QString fileName, PictureUse use,
                                     std::optional<double> centreY);
    void deliver(const QImage& picture, PictureUse use, const QString& link, const QString& fileName);
    static QCoro::Task<> pageImageTask(QPointer<ReaderModel> model, QString address, QString fileName);

    ReaderModel& m_model;
    ReaderActionsPort* m_port = nullptr;
    QPointer<QObject> m_owner;
};

} // namespace ludora

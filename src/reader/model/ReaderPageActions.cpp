/*
 * Builds the menu of a page and carries out what is chosen in it. The functions in
 * ReaderPageActions decide entries and texts from plain values; the runner adds an action to each
 * entry and does the work. Pictures run through a chain: the page's file from the cache, rendering
 * on a worker thread, then deliver() to the clipboard or the port set by setPort(). Actions and
 * tasks hold the model weakly, because the reader may close before they run or finish. Pages count
 * from 1 throughout.
 */
#include "reader/model/ReaderPageActions.h"

#include "reader/model/ReaderExport.h"
#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderModel.h"
#include "service/Api.h"
#include "service/ApiError.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace ReaderPageActions {

// The order of the appends is the order of the menu. Entries that do not apply are left out, not
// disabled.
QList<Entry> entries(int page, const Conditions& c) {
    QList<Entry> list;
    if (c.community)
        list.append({Kind::Comment, u"Comment on this page"_s, u"bubble.left"_s});
    if (c.community && c.signedIn)
        list.append({Kind::Tag, u"Tag a character here\u2026"_s, u"person.crop.rectangle"_s});
    // The divider sets this group apart from the community entries above; without them this is the
    // first entry and needs none.
    list.append(
        {Kind::SharePicture, u"Share as a picture\u2026"_s, u"square.and.arrow.up"_s, false, c.community});
    list.append({Kind::CopyPicture, u"Copy as a picture"_s, u"doc.on.doc"_s});
    list.append({Kind::SavePicture, u"Save as a picture\u2026"_s, u"photo"_s});
    list.append({Kind::SavePageImage, u"Save page image\u2026"_s, u"square.and.arrow.down"_s});
    list.append({Kind::ShareLink, u"Share link\u2026"_s, u"link"_s});
    if (c.hasBubbles)
        list.append({Kind::CopyText, u"Copy the page\u2019s text"_s, u"text.quote"_s});
    if (c.canSavePages) {
        const QString n = QString::number(page);
        list.append({Kind::Save, c.saved ? u"Remove saved page "_s + n : u"Save page "_s + n,
                     c.saved ? u"bookmark.slash"_s : u"bookmark"_s, false, true});
    }
    // The divider belongs to the first entry of the closing group: the save entry carries it when
    // present, otherwise this one does.
    if (c.pageReports)
        list.append(
            {Kind::Report, u"Report a problem\u2026"_s, u"exclamationmark.bubble"_s, true, !c.canSavePages});
    return list;
}

QString heading(int page, const QStringList& castNames) {
    QStringList names;
    QSet<QString> seen;
    for (const QString& name : castNames) {
        // At most six different names are kept, so the heading stays short however large the cast
        // is.
        if (names.size() == 6)
            break;
        // Names are compared without regard to case and the first spelling wins: page 3 with
        // "Ann", "ann" and "Bo" gives "Page 3", the dot, then "Ann, Bo".
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        names.append(name);
    }
    const QString base = u"Page "_s + QString::number(page);
    return names.isEmpty() ? base : base + u" \u00b7 "_s + names.join(u", "_s);
}

QString titleLine(const QString& comicTitle, const QString& issueTitle, const QString& label, int page) {
    // A label takes precedence over the title: label "7" gives "Issue 7" even when the issue has a
    // title of its own.
    const QString issue = label.isEmpty() ? issueTitle : u"Issue "_s + label;
    return comicTitle + u" \u00b7 "_s + issue + u" \u00b7 Page "_s + QString::number(page);
}

QString link(const QString& endpoint, qint64 issue, int page) {
    QString base = endpoint;
    // The reader page lies beside the service's script, so the script's name is swapped: issue 12,
    // page 3 ends in "reader.php?id=12&page=3".
    base.remove(u"mobile_api.php"_s);
    return base + u"reader.php?id="_s + QString::number(issue) + u"&page="_s + QString::number(page);
}

QString menuText(const QString& text) {
    QString out = text;
    // Qt menus take a single ampersand as the mark of a shortcut letter and hide it; a doubled one
    // is shown as one. "A & B" becomes "A && B".
    out.replace(u'&', u"&&"_s);
    return out;
}

} // namespace ReaderPageActions

namespace {

const QString kNotMade = u"The picture couldn\u2019t be made."_s;

// The link as an address for the share menu, when it is one.
std::optional<QUrl> urlOf(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // A text without a scheme can still be a valid relative QUrl, which is of no use outside the
    // program, hence the second test.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// Off the GUI thread. A tall strip is cut down around where it was
// clicked, so it stays legible.
QImage renderPicture(const QString& file, Box region, const QString& title, const QString& link,
                     std::optional<double> centreY) {
    // QImageReader::size() asks for the dimensions without decoding the picture, so the region is
    // settled before the costly rendering.
    const Box box = ReaderExport::limitTallRegion(region, QImageReader(file).size(), centreY);
    const QImage crop = PageImages::renderCropBox(file, box, ReaderExport::kPictureWidth, 0);
    return ReaderExport::makeSharePicture(crop, title, link);
}

} // namespace

// The model is the QObject parent and so deletes the runner with itself; the m_model reference
// does not outlive it.
ReaderPageActionsRunner::ReaderPageActionsRunner(ReaderModel& model) : QObject(&model), m_model(model) {}

void ReaderPageActionsRunner::setPort(ReaderActionsPort* port, QObject* owner) {
    m_port = port;
    m_owner = owner;
}

QList<ReaderPageAction> ReaderPageActionsRunner::pageActions(int n, std::optional<QPointF> point) {
    namespace A = ReaderPageActions;
    ReaderModel& m = m_model;
    A::Conditions c;
    c.community = m.hasCommunity();
    c.signedIn = m.api().user().has_value();
    QList<Bubble> bubbles;
    // The text may not be loaded yet, and value() gives an empty list for a page without bubbles;
    // in both cases the entry for copying text is left out.
    if (m.text())
        bubbles = m.text()->pages.value(n);
    c.hasBubbles = !bubbles.isEmpty();
    c.canSavePages = m.canSavePages();
    c.saved = m.saved().contains(n);
    c.pageReports = m.hasPageReports();

    // The actions outlive this call and may run after the reader has closed. They capture this
    // weak pointer instead of the runner and reach the runner through it.
    QPointer<ReaderModel> self(&m);
    // Pictures need just the height of the click, to choose the part of a tall page; tagging uses
    // the whole point.
    const std::optional<double> centreY = point ? std::optional<double>(point->y()) : std::nullopt;
    QList<ReaderPageAction> list;
    for (const A::Entry& e : A::entries(n, c)) {
        // The id is new on each call, so two menus for the same page share none.
        ReaderPageAction action{QUuid::createUuid(), e.title, e.symbol, e.destructive, e.divider, {}};
        switch (e.kind) {
        case A::Kind::Comment:
            action.run = [self, n] {
                if (self)
                    self->pageActionsRunner().comment(n);
            };
            break;
        case A::Kind::Tag:
            action.run = [self, n, point] {
                if (self)
                    self->setTagging(self->tagRequest(n, point));
            };
            break;
        case A::Kind::SharePicture:
        case A::Kind::CopyPicture:
        case A::Kind::SavePicture: {
            // The three picture entries do the same work on the whole page and part ways only in
            // deliver().
            const PictureUse use = e.kind == A::Kind::SharePicture  ? PictureUse::Share
                                   : e.kind == A::Kind::CopyPicture ? PictureUse::Copy
                                                                    : PictureUse::Save;
            action.run = [self, n, use, centreY] {
                if (self)
                    self->pageActionsRunner().picture(n, Box::wholePage(), use, centreY);
            };
            break;
        }
        case A::Kind::SavePageImage:
            action.run = [self, n] {
                if (self)
                    self->savePageImage(n);
            };
            break;
        case A::Kind::ShareLink:
            action.run = [self, n] {
                if (self)
                    self->sharePageLink(n);
            };
            break;
        case A::Kind::CopyText:
            // Copies even when the reader has closed meanwhile; only the toast needs it.
            action.run = [self, bubbles] {
                QStringList texts;
                for (const Bubble& b : bubbles)
                    texts << b.text;
                QGuiApplication::clipboard()->setText(texts.join(u'\n'));
                if (self)
                    self->showToast(u"Text copied"_s, false);
            };
            break;
        // One action serves both titles, "Save page" and "Remove saved page"; the title reflects
        // the state at the time the menu was built.
        case A::Kind::Save:
            action.run = [self, n] {
                if (self)
                    self->savePageTask(n);
            };
            break;
        case A::Kind::Report:
            action.run = [self, n] {
                // The fresh id makes a second report on the same page a new value, so it is
                // noticed as a new request.
                if (self)
                    self->setReportPage(ReaderPageRef{QUuid::createUuid(), n});
            };
            break;
        }
        list.append(std::move(action));
    }
    return list;
}

void ReaderPageActionsRunner::comment(int page) {
    if (!m_model.chapter())
        return;
    m_model.toggleComments(true);
    m_model.comments().show(page, 0);
}

void ReaderPageActionsRunner::picture(int n, Box region, PictureUse use, std::optional<double> centreY) {
    const auto& chapter = m_model.chapter();
    // The menu may be older than the open issue, so the page is checked against the current one.
    // This also keeps n - 1 below within the list.
    if (!chapter || n < 1 || n > chapter->pages.size())
        return;
    const QString fileName = use == PictureUse::Save
                                 ? ReaderExport::pictureFileName(chapter->comicTitle, chapter->label, n)
                                 : QString();
    // Address, title, link and file name are all read now, so opening another issue during the
    // work cannot mix the two.
    pictureTask(&m_model, chapter->pages.at(n - 1), region, m_model.shareTitle(n), m_model.pageLink(n),
                fileName, use, centreY);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle at the first wait.
QCoro::Task<> ReaderPageActionsRunner::pictureTask(QPointer<ReaderModel> model, QString address, Box region,
                                                   QString title, QString link, QString fileName,
                                                   PictureUse use, std::optional<double> centreY) {
    QString file;
    try {
        // Without a model or a cache there is nobody to tell, so the task ends quietly; a failed
        // fetch, by contrast, is logged and told by a toast.
        ImageCache* cache = model ? model->images() : nullptr;
        if (!cache)
            co_return;
        file = co_await cache->file(address);
    } catch (const std::exception&) {
        qCWarning(lcReader).noquote()
            << "no file for a page picture:" << failureKind(std::current_exception());
        if (model)
            model->showToast(kNotMade, true);
        co_return;
    }
    if (!model)
        co_return;
    // QtConcurrent::run copies its arguments, so the worker touches neither the model nor this
    // coroutine's variables.
    const QImage picture = co_await QtConcurrent::run(&renderPicture, file, region, title, link, centreY);
    if (!model)
        co_return;
    // The rendering reports failure through a null picture, not an exception.
    if (picture.isNull()) {
        qCWarning(lcReader).noquote() << "a page picture was not made";
        model->showToast(kNotMade, true);
        co_return;
    }
    model->pageActionsRunner().deliver(picture, use, link, fileName);
}

// Kept out of the coroutine: braced lists in a coroutine frame are not safe with every compiler.
void ReaderPageActionsRunner::deliver(const QImage& picture, PictureUse use, const QString& link,
                                      const QString& fileName) {
    // There may be no port. Sharing and saving then do nothing, while copying needs only the
    // clipboard.
    ReaderActionsPort* p = port();
    switch (use) {
    case PictureUse::Share: {
        QList<QVariant> items{QVariant::fromValue(picture)};
        // The picture goes first, and the link joins it only when it parses as a full address.
        if (const auto url = urlOf(link))
            items << QVariant::fromValue(*url);
        if (p)
            p->share(items);
        break;
    }
    case PictureUse::Copy:
        QGuiApplication::clipboard()->setImage(picture);
        m_model.showToast(u"Picture copied"_s, false);
        break;
    case PictureUse::Save:
        if (p) {
            QPointer<ReaderModel> model(&m_model);
            // The port may answer long after this call, when the reader is gone, so the model is
            // held weakly here too. The toast's flag marks a failure, hence !ok.
            p->savePicture(picture, fileName, [model](const QString& message, bool ok) {
                if (model)
                    model->showToast(message, !ok);
            });
        }
        break;
    }
}

void ReaderPageActionsRunner::savePageImage(int n) {
    const auto& chapter = m_model.chapter();
    if (!chapter || n < 1 || n > chapter->pages.size())
        return;
    // Unlike picture(), this hands over the cached file itself: nothing is cropped, rendered or
    // given a title line.
    pageImageTask(&m_model, chapter->pages.at(n - 1),
                  ReaderExport::pictureFileName(chapter->comicTitle, chapter->label, n));
}

QCoro::Task<> ReaderPageActionsRunner::pageImageTask(QPointer<ReaderModel> model, QString address,
                                                     QString fileName) {
    QString file;
    try {
        ImageCache* cache = model ? model->images() : nullptr;
        if (!cache)
            co_return;
        file = co_await cache->file(address);
    } catch (const std::exception&) {
        qCWarning(lcReader).noquote()
            << "no file for a page to save:" << failureKind(std::current_exception());
        if (model)
            model->showToast(u"The image couldn\u2019t be saved."_s, true);
        co_return;
    }
    // The reader may have closed during the wait for the file; nothing is saved then.
    if (!model)
        co_return;
    // Looked up after the wait, so a port set or removed meanwhile counts.
    if (ReaderActionsPort* port = model->pageActionsRunner().port()) {
        port->savePageImage(file, fileName, [model](const QString& message, bool ok) {
            if (model)
                model->showToast(message, !ok);
        });
    }
}

void ReaderPageActionsRunner::sharePageLink(int n) {
    // The title is shared in any case, so there is something to send even when the link does not
    // parse.
    QList<QVariant> items{m_model.shareTitle(n)};
    if (const auto url = urlOf(m_model.pageLink(n)))
        items << QVariant::fromValue(*url);
    if (ReaderActionsPort* p = port())
        p->share(items);
}

void ReaderPageActionsRunner::copyPageText(const QList<Bubble>& bubbles) {
    QStringList texts;
    for (const Bubble& b : bubbles)
        texts << b.text;
    QGuiApplication::clipboard()->setText(texts.join(u'\n'));
    m_model.showToast(u"Text copied"_s, false);
}

// ReaderModel's page actions ------------------------------------------

ReaderPageActionsRunner& ReaderModel::pageActionsRunner() {
    // Made on first use and kept, so callers get a valid runner whether or not setActions() has
    // been called.
    if (!m_actions)
        m_actions = new ReaderPageActionsRunner(*this);
    return *m_actions;
}

void ReaderModel::setActions(ReaderActionsPort* port, QObject* owner) {
    pageActionsRunner().setPort(port, owner);
}

QList<ReaderPageAction> ReaderModel::pageActions(int page, std::optional<QPointF> point) {
    return pageActionsRunner().pageActions(page, point);
}

QString ReaderModel::menuHeading(int page) const {
    QStringList names;
    // Until the extras are there, or when nobody is tagged on the page, the heading is just the
    // page number.
    if (const std::optional<ReaderExtras>& known = extras()) {
        for (const ReaderExtras::Tag& tag : known->cast.value(page))
            names << tag.name;
    }
    return ReaderPageActions::heading(page, names);
}

QString ReaderModel::pageLink(int page) const {
    // The address is taken fully encoded, so the link built from it can be pasted as it is.
    // Without an open issue the id is 0.
    return ReaderPageActions::link(m_api->endpointURL().toString(QUrl::FullyEncoded),
                                   m_chapter ? m_chapter->id : 0, page);
}

QString ReaderModel::shareTitle(int page) const {
    if (!m_chapter)
        return ReaderPageActions::titleLine({}, {}, {}, page);
    return ReaderPageActions::titleLine(m_chapter->comicTitle, m_chapter->title, m_chapter->label, page);
}

void ReaderModel::sharePicture(int page, Box region) {
    // The region comes from the caller here, with no clicked height to centre a tall one on.
    pageActionsRunner().picture(page, region, ReaderPageActionsRunner::PictureUse::Share);
}

void ReaderModel::savePicture(int page, Box region) {
    pageActionsRunner().picture(page, region, ReaderPageActionsRunner::PictureUse::Save);
}

void ReaderModel::savePageImage(int page) {
    pageActionsRunner().savePageImage(page);
}

void ReaderModel::sharePageLink(int page) {
    pageActionsRunner().sharePageLink(page);
}

void ReaderModel::openPageMenu(int page, std::optional<QPointF> point) {
    // Rejects pages outside the open issue before the port is asked, so no menu opens for a page
    // whose actions would do nothing.
    if (!m_chapter || page < 1 || page > m_chapter->pages.size())
        return;
    if (ReaderActionsPort* port = pageActionsRunner().port())
        port->showPageMenu(page, point);
}

} // namespace ludora

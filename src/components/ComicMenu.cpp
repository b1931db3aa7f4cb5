/*
 * Builds two menus, one for a comic and one for sharing a list of items, and carries out their
 * entries through the clipboard, the desktop's URL handler, a save dialog and the callbacks in
 * ComicActions. Callbacks for opening, reading and toasts may be unset and are then skipped. A
 * null actions pointer stands for the one shared set. A comic's web link comes from the service
 * client, and copying or opening it is skipped when there is none.
 */
#include "components/ComicMenu.h"

#include "components/ComicActions.h"
#include "components/ComicMenuModel.h"
#include "service/Api.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ludora {

// Created on the first call and kept until the program ends, so callbacks set here apply wherever
// no other set is passed.
ComicActions& ComicActions::shared() {
    static ComicActions actions;
    return actions;
}

Api& ComicActions::client() const {
    return api ? *api : Api::shared();
}

// The caller's own handler wins; the shared one is the fallback, and with neither the tap does
// nothing.
void openComic(const std::function<void(const Comic&)>& tap, const Comic& comic) {
    if (tap) {
        tap(comic);
        return;
    }
    if (const auto& open = ComicActions::shared().open)
        open(comic);
}

namespace {

const ComicActions& resolve(const ComicActions* actions) {
    return actions ? *actions : ComicActions::shared();
}

void toast(const ComicActions& actions, const QString& text, bool isError) {
    if (actions.showToast)
        actions.showToast(text, isError);
}

} // namespace

ComicMenu::ComicMenu(const Comic& comic, QWidget* parent, const ComicActions* actionsIn)
    : QMenu(parent), m_comic(comic) {
    // The menu may outlive a list that was rebuilt: it keeps its own copy.
    const ComicActions actions = resolve(actionsIn);
    // This entry and the reader entry hold copies of the actions and the comic, so later changes
    // to the set do not reach them.
    addAction(u"Open"_s, this, [actions, comic] {
        if (actions.open)
            actions.open(comic);
    });
    if (comic.chapterId >= 1) {
        addAction(u"Continue reading"_s, this, [actions, comic] {
            // Page numbers below 1 are raised to 1: a stored 0 opens page 1, a stored 7 stays 7.
            if (actions.openReader)
                actions.openReader(comic.chapterId, qMax<qint64>(1, comic.pageNo), -1);
        });
    }
    addSeparator();
    // The menu does not know whether the comic is bookmarked: both are offered.
    // The task runs on its own, so the menu closes at once.
    auto startBookmark = [comic, actionsIn](bool saved) {
        // The set as it is now, copied into the task's frame.
        ComicMenuModel::setBookmark(resolve(actionsIn), comic, saved);
    };
    // The bookmark and link entries resolve the set when clicked, not when the menu is built. A
    // non-null set therefore has to live as long as the menu can be used.
    addAction(u"Bookmark"_s, this, [startBookmark] { startBookmark(true); });
    addAction(u"Remove bookmark"_s, this, [startBookmark] { startBookmark(false); });
    addSeparator();
    addAction(u"Copy link"_s, this, [comic, actionsIn] { copyLink(comic, actionsIn); });
    addAction(u"Open on the website"_s, this, [comic, actionsIn] { openOnWebsite(comic, actionsIn); });
}

void ComicMenu::popup(const Comic& comic, const QPoint& globalPos, QWidget* parent) {
    auto* menu = new ComicMenu(comic, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The static popup() hides the inherited one, hence the qualified call. It returns at once
    // while the menu stays open, which is why the menu lives on the heap and deletes itself on
    // close.
    menu->QMenu::popup(globalPos);
}

std::optional<QUrl> ComicMenu::webLink(const Comic& comic, const ComicActions* actions) {
    return resolve(actions).client().pageURL(u"comic.php?id="_s + QString::number(comic.id));
}

void ComicMenu::copyLink(const Comic& comic, const ComicActions* actions) {
    const auto url = webLink(comic, actions);
    if (!url)
        return;
    // Only the link, as plain text.
    auto* data = new QMimeData;
    data->setText(url->toString(QUrl::FullyEncoded));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    toast(resolve(actions), u"Link copied"_s, false);
}

void ComicMenu::openOnWebsite(const Comic& comic, const ComicActions* actions) {
    const auto url = webLink(comic, actions);
    if (!url)
        return;
    // Schemes other than http and https are not handed to the desktop, which could start some
    // other program for them.
    const QString scheme = url->scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return;
    QDesktopServices::openUrl(*url);
}

namespace {

// Picks the window to attach to: the given widget's top level, then the active window, then the
// first visible top-level window that is not a menu, since a menu may be about to close. Null when
// nothing qualifies.
QWidget* shareWindow(QWidget* window) {
    if (window)
        return window->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}

void saveImage(const QImage& image, QWidget* window) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = QFileDialog::getSaveFileName(window, u"Save Picture"_s, folder + u"/page.png"_s,
                                                      u"PNG picture (*.png);;JPEG picture (*.jpg)"_s);
    // The path is empty when the dialog was cancelled.
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a picture that
    // fails to encode leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Writing to a device gives QImage no file name to judge by, so the format is named:
    // "page.JPG" becomes JPEG, while "page" or any other ending becomes PNG.
    const QByteArray format = path.endsWith(u".jpg"_s, Qt::CaseInsensitive) ? "jpg" : "png";
    if (image.save(&file, format.constData()))
        file.commit();
    else
        file.cancelWriting();
}

} // namespace

void showSharePicker(const QList<QVariant>& items, QWidget* windowIn) {
    QWidget* window = shareWindow(windowIn);
    if (!window || items.isEmpty())
        return;
    QStringList texts;
    QList<QUrl> urls;
    QImage image;
    for (const QVariant& item : items) {
        // Texts and addresses accumulate, but a later picture replaces an earlier one. Other types
        // are ignored.
        switch (item.metaType().id()) {
        case QMetaType::QString:
            texts << item.toString();
            break;
        case QMetaType::QUrl:
            urls << item.toUrl();
            break;
        case QMetaType::QImage:
            image = item.value<QImage>();
            break;
        case QMetaType::QPixmap:
            image = item.value<QPixmap>().toImage();
            break;
        default:
            break;
        }
    }
    // Texts come first and addresses after them, whatever their order among the items.
    QStringList lines = texts;
    for (const QUrl& url : std::as_const(urls))
        lines << url.toString(QUrl::FullyEncoded);

    auto* menu = new QMenu(window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!image.isNull()) {
        menu->addAction(u"Copy Picture"_s, menu, [image] { QGuiApplication::clipboard()->setImage(image); });
        // The pointer turns null if the window is destroyed first; the dialog then has no parent.
        QPointer<QWidget> owner(window);
        menu->addAction(u"Save Picture\u2026"_s, menu, [image, owner] { saveImage(image, owner); });
    }
    if (!lines.isEmpty()) {
        const QString all = lines.join(u'\n');
        menu->addAction(urls.isEmpty() ? u"Copy"_s : u"Copy Link"_s, menu,
                        [all] { QGuiApplication::clipboard()->setText(all); });
    }
    for (const QUrl& url : std::as_const(urls)) {
        // The browser gets web addresses only; other schemes could run handlers.
        const QString scheme = url.scheme().toLower();
        if (scheme != u"http" && scheme != u"https")
            continue;
        menu->addAction(u"Open in Browser"_s, menu, [url] { QDesktopServices::openUrl(url); });
        // One entry is enough, so the first web address is the one offered.
        break;
    }
    if (!lines.isEmpty()) {
        // Every value encoded, so no text can add fields of its own.
        QByteArray query;
        // The first text becomes the subject when an address goes with it, and it still appears in
        // the body. A text "A&B" is written as A%26B, so its ampersand cannot start a new field.
        if (!texts.isEmpty() && !urls.isEmpty())
            query += "subject=" + QUrl::toPercentEncoding(texts.first()) + '&';
        query += "body=" + QUrl::toPercentEncoding(lines.join(u'\n'));
        QUrl mail(u"mailto:"_s);
        mail.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        menu->addAction(u"Send by E-mail"_s, menu, [mail] { QDesktopServices::openUrl(mail); });
    }
    // Reached when the items held nothing usable, such as a lone null picture. The menu was never
    // shown, so delete-on-close would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(QCursor::pos());
}

} // namespace ludora

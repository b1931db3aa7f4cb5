/*
 * Shows the menus and save dialogs that the model's page actions ask for, after registering itself
 * with the model as their handler. Both save paths share openDialog(), then attach their own
 * writing step to the dialog and return at once, so the outcome arrives later through the
 * callback. Model, host and dialog are held weakly because each can go away first.
 */
#include "reader/views/menus/ReaderActionsPresenter.h"

#include "components/ComicMenu.h"
#include "reader/model/ReaderExport.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/menus/ReaderPageMenu.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
// Shared by all presenters and kept in memory only, so it starts empty with each run.
QString lastFolder;
} // namespace

ReaderActionsPresenter::ReaderActionsPresenter(ReaderModel& model, QWidget* host)
    : QObject(host), m_model(&model), m_host(host) {
    model.setActions(this, this);
}

QString ReaderActionsPresenter::startFolder() {
    // The folder may have been removed since the last save, so it is checked each time before use.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

void ReaderActionsPresenter::share(const QList<QVariant>& items) {
    if (m_host)
        showSharePicker(items, m_host->window());
}

// Returns null once the host is gone, so callers must check. Only one dialog is kept up: an
// earlier one is rejected, which ends it without saving.
QFileDialog* ReaderActionsPresenter::openDialog(const QString& title, const QString& fileName,
                                                const QString& filter, const QString& suffix) {
    if (!m_host)
        return nullptr;
    if (m_dialog)
        m_dialog->reject();
    auto* dialog = new QFileDialog(m_host->window(), title, startFolder(), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(suffix);
    // The name is filtered already; only its last part may choose anything.
    dialog->selectFile(QFileInfo(fileName + u'.' + suffix).fileName());
    m_dialog = dialog;
    return dialog;
}

void ReaderActionsPresenter::savePicture(const QImage& picture, const QString& fileName, Done done) {
    QFileDialog* dialog = openDialog(u"Save picture"_s, fileName, u"PNG picture (*.png)"_s, u"png"_s);
    if (!dialog)
        return;
    // The picture and the callback are captured by value, as they are needed after this method has
    // returned. Cancelling the dialog does not call the callback.
    connect(dialog, &QFileDialog::fileSelected, dialog, [picture, done](const QString& path) {
        if (path.isEmpty())
            return;
        // Remembered before writing, so a failed save also moves the next dialog to this folder.
        lastFolder = QFileInfo(path).absolutePath();
        const ReaderExport::Saved saved = ReaderExport::writePicture(path, picture);
        if (done)
            done(saved.message, saved.ok);
    });
    dialog->open();
}

// Works from a file on disk, not a decoded picture, and offers that file's own type: an extension
// of jpg gives the filter "JPG picture (*.jpg)".
void ReaderActionsPresenter::savePageImage(const QString& file, const QString& fileName, Done done) {
    const QString ext = ReaderExport::imageFileExtension(file);
    const QString filter = ext.toUpper() + u" picture (*."_s + ext + u')';
    QFileDialog* dialog = openDialog(u"Save page image"_s, fileName, filter, ext);
    if (!dialog)
        return;
    connect(dialog, &QFileDialog::fileSelected, dialog, [file, done](const QString& path) {
        if (path.isEmpty())
            return;
        lastFolder = QFileInfo(path).absolutePath();
        const ReaderExport::Saved saved = ReaderExport::copyImageFile(file, path);
        if (done)
            done(saved.message, saved.ok);
    });
    dialog->open();
}

void ReaderActionsPresenter::showPageMenu(int page, std::optional<QPointF> point) {
    if (!m_model || !m_host)
        return;
    QMenu* menu = ReaderPageMenu::make(*m_model, page, point, m_host);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    menu->popup(QCursor::pos());
}

} // namespace ludora

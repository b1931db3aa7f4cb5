#pragma once

#include "reader/model/ReaderPageActions.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ludora {

class ReaderModel;

// What the page actions show over the reader: the page menu at the
// pointer, the share menu and the save dialogs. The dialogs are opened, not
// run: auto-scroll, the bars and every timer go on while one is up.
class ReaderActionsPresenter final : public QObject, public ReaderActionsPort {
    Q_OBJECT
public:
    ReaderActionsPresenter(ReaderModel& model, QWidget* host);

    void share(const QList<QVariant>& items) override;
    void savePicture(const QImage& picture, const QString& fileName, Done done) override;
    void savePageImage(const QString& file, const QString& fileName, Done done) override;
    void showPageMenu(int page, std::optional<QPointF> point) override;

    // The dialog on screen, if any.
    QFileDialog* dialog() const { return m_dialog; }
    // The folder a dialog opens in: the last one saved to, else Pictures.
    static QString startFolder();

private:
    QFileDialog* openDialog(const QString& title, const QString& fileName, const QString& filter,
                            const QString& suffix);

    QPointer<ReaderModel> m_model;
    QPointer<QWidget> m_host;
    QPointer<QFileDialog> m_dialog;
};

} // namespace ludora

/*
 * Keeps four model fields and four dialogs in step, in both directions. The model's change signals
 * run sync(), which opens a sheet for a field that is set and closes the sheet of a field that is
 * not. A sheet that finishes empties its slot and clears its field, which may lead back into
 * sync(), so slots are emptied before anything else is told.
 */
#include "reader/views/sheets/ReaderSheets.h"

#include "reader/model/ReaderModel.h"
#include "reader/views/sheets/ReaderFindSheet.h"
#include "reader/views/sheets/ReaderRecapSheet.h"
#include "reader/views/sheets/ReaderReportPageSheet.h"
#include "reader/views/sheets/ReaderTagSheet.h"

#include <QWidget>

namespace ludora {

namespace {

// Opens a sheet whose closing forgets it, then clears its field.
template <class Sheet>
void present(QPointer<Sheet>& slot, Sheet* sheet, QWidget& host, std::function<void()> clear) {
    slot = sheet;
    QObject::connect(sheet, &QDialog::finished, &host, [&slot, sheet, clear = std::move(clear)](int) {
        // Emptied before clear() changes the model: a sync() started by that change then finds no
        // sheet to close a second time.
        if (slot == sheet)
            slot.clear();
        clear();
    });
    sheet->present(&host);
}

template <class Sheet> void closeSheet(QPointer<Sheet>& sheet) {
    if (Sheet* s = sheet.data()) {
        // Emptied first, so that a sync() reached through the closing finds nothing left to
        // reject.
        sheet.clear();
        s->reject();
    }
}

} // namespace

ReaderSheets::ReaderSheets(ReaderModel& model, QWidget& host)
    : QObject(&host), m_model(&model), m_host(host) {
    for (auto notice : {&ReaderModel::chromeChanged, &ReaderModel::featuresChanged})
        connect(&model, notice, this, &ReaderSheets::sync);
    // Fields that were set before this object existed get their sheets now.
    sync();
}

ReaderSheets::~ReaderSheets() {
    // The sheets go with the reader; their closing must not reach the model
    // once it is gone.
    for (QDialog* sheet : {static_cast<QDialog*>(m_find.data()), static_cast<QDialog*>(m_recap.data()),
                           static_cast<QDialog*>(m_tag.data()), static_cast<QDialog*>(m_report.data())}) {
        if (sheet) {
            // The handlers hold references to this object's slots but are connected to the host,
            // so they must be cut before the slots go.
            sheet->disconnect(&m_host);
            delete sheet;
        }
    }
}

ReaderFindSheet* ReaderSheets::find() const {
    return m_find;
}
ReaderRecapSheet* ReaderSheets::recap() const {
    return m_recap;
}
ReaderTagSheet* ReaderSheets::tag() const {
    return m_tag;
}
ReaderReportPageSheet* ReaderSheets::report() const {
    return m_report;
}

void ReaderSheets::sync() {
    if (!m_model)
        return;
    ReaderModel& model = *m_model;
    // The closures take this guarded copy, as a sheet may close after the model is gone.
    QPointer<ReaderModel> m = m_model;
    QWidget* parent = m_host.window();

    if (model.findOpen() && !m_find)
        present(m_find, new ReaderFindSheet(model, parent), m_host, [m] {
            if (m)
                m->setFindOpen(false);
        });
    else if (!model.findOpen())
        closeSheet(m_find);

    if (model.recap() && !m_recap)
        present(m_recap, new ReaderRecapSheet(model.recap()->data, model.images(), parent), m_host, [m] {
            if (m)
                m->setRecap(std::nullopt);
        });
    else if (!model.recap())
        closeSheet(m_recap);

    if (model.tagging() && !m_tag)
        present(m_tag, new ReaderTagSheet(model, *model.tagging(), parent), m_host, [m] {
            if (m)
                m->setTagging(std::nullopt);
        });
    else if (!model.tagging())
        closeSheet(m_tag);

    if (model.reportPage() && !m_report)
        present(m_report, new ReaderReportPageSheet(model, model.reportPage()->page, parent), m_host, [m] {
            if (m)
                m->setReportPage(std::nullopt);
        });
    else if (!model.reportPage())
        closeSheet(m_report);
}

} // namespace ludora

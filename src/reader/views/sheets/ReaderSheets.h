#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ludora {

class ReaderFindSheet;
class ReaderModel;
class ReaderRecapSheet;
class ReaderReportPageSheet;
class ReaderTagSheet;

// Presents the reader's sheets from the model's fields: a field that gets a
// value opens its sheet over the reader's window, and closing the sheet,
// however it is closed, clears the field. A field set again while its sheet
// is open opens no second one; a field cleared elsewhere closes its sheet.
class ReaderSheets final : public QObject {
    Q_OBJECT
public:
    ReaderSheets(ReaderModel& model, QWidget& host);
    ~ReaderSheets() override;

    void sync();

    ReaderFindSheet* find() const;
    ReaderRecapSheet* recap() const;
    ReaderTagSheet* tag() const;
    ReaderReportPageSheet* report() const;

private:
    QPointer<ReaderModel> m_model;
    QWidget& m_host;
    QPointer<ReaderFindSheet> m_find;
    QPointer<ReaderRecapSheet> m_recap;
    QPointer<ReaderTagSheet> m_tag;
    QPointer<ReaderReportPageSheet> m_report;
};

} // namespace ludora

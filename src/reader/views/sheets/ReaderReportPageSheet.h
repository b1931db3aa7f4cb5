/*
 * Declares a modal sheet, built on ReaderSheet, that ties one page number to a choice among keyed
 * reasons, each offered as a radio button. Reasons are named by their key, both when read and when
 * set.
 */
#pragma once

#include "reader/views/sheets/ReaderSheet.h"

#include <QPointer>

class QButtonGroup;
class QRadioButton;

namespace ludora {

class ReaderModel;

// Reporting a broken page: one of four reasons, sent through the model.
class ReaderReportPageSheet final : public ReaderSheet {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;

    struct Reason {
        QString key;
        QString text;
    };
    static const QList<Reason>& reasons();

    ReaderReportPageSheet(ReaderModel& model, int page, QWidget* parent = nullptr);

    QString reason() const;
    void setReason(const QString& key);
    QRadioButton* option(const QString& key) const;
    TextLabel* question() const { return m_question; }
    PillButton* reportButton() const { return m_report; }

    void submit();

private:
    // Guarded, because the sheet may still be open when the model is destroyed; it then reads as
    // null.
    QPointer<ReaderModel> m_model;
    int m_page;
    TextLabel* m_question;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_options;
    PillButton* m_cancel;
    PillButton* m_report;
    bool m_sent = false;
};

} // namespace ludora

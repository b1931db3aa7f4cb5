#pragma once

#include "reader/model/ReaderSheetRequests.h"
#include "reader/views/sheets/ReaderSheet.h"

#include <QPointer>
#include <QStringList>

class QLineEdit;

namespace ludora {

class Chip;
class FlowLayout;
class ReaderModel;

// Naming a character on a page: the name, with the names already tagged in
// the issue offered as chips, sent through the model.
class ReaderTagSheet final : public ReaderSheet {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kMaxSuggestions = 12;

    ReaderTagSheet(ReaderModel& model, ReaderTagRequest request, QWidget* parent = nullptr);

    // The name as it is sent: spaces and tabs cut at both ends.
    static QString trimmedName(const QString& name);
    static bool nameAccepted(const QString& name);
    // While the name is empty every tagged name, else those that hold it
    // (ignoring case) and are not it exactly; at most twelve.
    static QStringList suggestions(const QStringList& names, const QString& name);
    static QString noteLine(const QString& note);

    QLineEdit* field() const { return m_field; }
    QStringList chipTitles() const;
    QWidget* chipRow() const { return m_chips; }
    PillButton* tagButton() const { return m_tag; }
    const ReaderTagRequest& request() const { return m_request; }

    void submit();

private:
    void refresh();

    QPointer<ReaderModel> m_model;
    ReaderTagRequest m_request;
    QLineEdit* m_field;
    QWidget* m_chips;
    FlowLayout* m_flow;
    QList<Chip*> m_chipList;
    QStringList m_shown;
    PillButton* m_cancel;
    PillButton* m_tag;
    bool m_sent = false;
};

} // namespace ludora

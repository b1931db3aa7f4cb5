#pragma once

#include "components/TextPromptSheet.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace ludora {

class ReaderModel;

// Shows the model's go-to-page question as a sheet over the reader, dark
// like the reader, and clears it when the sheet closes. A question already
// on screen is not asked twice.
class ReaderPromptPresenter final : public QObject {
    Q_OBJECT
public:
    ReaderPromptPresenter(ReaderModel& model, QWidget* host);

    TextPromptSheet* sheet() const { return m_sheet; }
    void sync();

private:
    QPointer<ReaderModel> m_model;
    QPointer<QWidget> m_host;
    QPointer<TextPromptSheet> m_sheet;
    quint64 m_shown = 0;
};

} // namespace ludora

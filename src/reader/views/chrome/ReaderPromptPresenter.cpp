/*
 * Turns the model's pending go-to-page question into a TextPromptSheet. sync() runs on
 * chromeChanged, copies the question into a prompt and presents it; when the sheet finishes, the
 * question is cleared in the model.
 */
#include "reader/views/chrome/ReaderPromptPresenter.h"

#include "components/TextPromptSheet.h"
#include "reader/model/ReaderModel.h"

#include <QWidget>

namespace ludora {

ReaderPromptPresenter::ReaderPromptPresenter(ReaderModel& model, QWidget* host)
    : QObject(host), m_model(&model), m_host(host) {
    connect(&model, &ReaderModel::chromeChanged, this, &ReaderPromptPresenter::sync);
}

void ReaderPromptPresenter::sync() {
    if (!m_model || !m_host)
        return;
    const std::optional<ReaderPrompt>& asked = m_model->goToPrompt();
    // A question is skipped if its id was the last one shown, or while an earlier sheet still
    // exists.
    if (!asked || asked->id == m_shown || m_sheet)
        return;
    // Recorded before present(), so a sync() arriving during that call finds the id already shown.
    m_shown = asked->id;
    TextPrompt prompt;
    prompt.title = asked->title;
    prompt.placeholder = asked->placeholder;
    prompt.fieldName = asked->fieldName;
    prompt.initial = asked->initial;
    prompt.message = asked->message;
    prompt.ok = asked->ok;
    // Empty text is the model's to answer ("Enter a page from 1 to N.").
    prompt.acceptsEmpty = true;
    prompt.alwaysDark = true;
    prompt.done = asked->done;
    m_sheet = TextPromptSheet::present(std::move(prompt), m_host);
    QPointer<ReaderModel> model = m_model;
    connect(m_sheet, &QDialog::finished, this, [model] {
        if (model)
            model->clearGoToPrompt();
    });
}

} // namespace ludora

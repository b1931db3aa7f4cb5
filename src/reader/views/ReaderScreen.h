#pragma once

#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderRequest.h"
#include "reader/views/ReaderParts.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace ludora {

class ReaderActionsPresenter;
class ReaderInputFilter;
class ReaderModel;
class ReaderPromptPresenter;
class ReaderRootView;
class ReaderSheets;
class ReaderStage;
struct ReaderServices;

// The reader over the whole window, dark whatever the theme. It owns the
// reader's model for as long as it is shown: coming on screen starts it
// for the request, leaving the screen stops it. Until the shell gives the
// model its own, the screen is the model's shell: leaving closes it.
class ReaderScreen final : public QWidget, public ReaderWindowPort, public ReaderShellPort {
    Q_OBJECT
public:
    // `close` leaves the reader (the shell clears its request).
    ReaderScreen(const ReaderRequest& request, std::function<void()> close, QWidget* parent = nullptr);
    ReaderScreen(const ReaderRequest& request, const ReaderServices& services, ReaderParts parts,
                 std::function<void()> close, QWidget* parent = nullptr);
    ~ReaderScreen() override;

    const ReaderRequest& request() const { return m_request; }
    ReaderModel& model() { return *m_model; }
    ReaderRootView& root() { return *m_root; }
    ReaderStage& stage();

    // ReaderWindowPort.
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    double devicePixelRatio() const override;

    // ReaderShellPort.
    void closeReader() override;
    qint64 topComicId() const override { return 0; }
    void pushComic(const Comic&) override {}

    ReaderPromptPresenter* prompts() const { return m_prompts; }
    ReaderActionsPresenter* actions() const { return m_actions; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void densityMayHaveChanged();
    void syncPointer();
    void showPointer();
    static ReaderServices withSignIn(ReaderServices services);

    ReaderRequest m_request;
    std::function<void()> m_close;
    std::unique_ptr<ReaderModel> m_model;
    ReaderRootView* m_root = nullptr;
    ReaderInputFilter* m_input;
    ReaderPromptPresenter* m_prompts;
    ReaderActionsPresenter* m_actions;
    ReaderSheets* m_sheets = nullptr;
    QWidget* m_watchedWindow = nullptr;
    double m_ratio = 0;
    bool m_pointerAsked = false;  // the model's last word on hiding the pointer
    bool m_pointerHidden = false; // our override cursor is in place
};

} // namespace ludora

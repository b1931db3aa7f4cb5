#pragma once

#include "reader/views/ReaderParts.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;

namespace ludora {

class ReaderModel;
class ReaderSlidingChrome;
class ReaderStage;

// The reader window's arrangement: the top bar above (inline in a window,
// floating over the pages in full screen), the thumbnail rail at the left
// or under the pages, the stage in the middle and the comments pane at the
// right. It holds no state of its own: every change follows the model.
class ReaderRootView final : public QWidget {
    Q_OBJECT
public:
    ReaderRootView(ReaderModel& model, ReaderParts parts, std::function<void()> close,
                   QWidget* parent = nullptr);
    ~ReaderRootView() override;

    void sync();

    ReaderStage& stage() const { return *m_stage; }
    QWidget* inlineTopBar() const { return m_topBar; }
    ReaderSlidingChrome* floatingTopBar() const { return m_floating; }
    QWidget* rail() const { return m_rail; }
    // "rail-<issue>" at the left, "rail-b-<issue>" at the bottom; empty without one.
    const QString& railIdentity() const { return m_railIdentity; }
    QWidget* commentsPane() const { return m_comments; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFloating();

    QPointer<ReaderModel> m_model;
    ReaderParts m_parts;
    QBoxLayout* m_column;
    QBoxLayout* m_row;
    QBoxLayout* m_stageColumn;
    ReaderStage* m_stage;
    QPointer<QWidget> m_topBar;
    QPointer<QWidget> m_rail;
    QString m_railIdentity;
    QPointer<QWidget> m_comments;
    ReaderSlidingChrome* m_floating;
};

} // namespace ludora

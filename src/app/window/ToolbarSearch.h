#pragma once

#include <QColor>
#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStandardItemModel;

namespace ludora {

class AppState;

// The main window's one search field. Its text is AppState::searchText; it
// offers the recent searches while edited and searches Discover on Return.
class ToolbarSearch final : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxSuggestions = 6;

    explicit ToolbarSearch(AppState& state, QWidget* parent = nullptr);

    // The recent searches that contain the field's text (spaces and tabs at
    // the ends do not count, nor does letter case), in stored order; at most
    // six.
    static QStringList suggestions(const QString& text, const QStringList& recent);
    // What the completion list offers now.
    QStringList currentSuggestions() const { return m_offered; }

    void focusField();
    void submit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The recent searches and suggestions under the field.
    void buildSuggestions();
    void onEdited(const QString& text);
    void onStateText();
    void refreshSuggestions(bool show);
    void applyLook();

    AppState& m_state;
    QCompleter* m_completer;
    QStandardItemModel* m_model;
    QStringList m_offered;
    // The inner icons as last set, and the ink they were drawn in.
    QRgb m_iconInk = 0;
    qint64 m_glassKey = 0;
    qint64 m_clearKey = 0;
};

} // namespace ludora

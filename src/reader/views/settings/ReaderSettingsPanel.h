#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QScrollArea;
class QSlider;

namespace ludora {

class Downloads;
class PillButton;
class ReaderChromeButton;
class ReaderLabeled;
class ReaderModel;
class ReaderSettingsSection;
class ReaderToggleRow;
class SegmentedPicker;
class TextLabel;

// The floating card of reading settings at the top right of the pages. It
// keeps nothing of its own: every control shows the model or the stored
// setting, and every change is stored and takes effect at once.
class ReaderSettingsPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 330;

    ReaderSettingsPanel(ReaderModel& model, Downloads& downloads, QWidget* parent = nullptr);

    void sync();

    // The card inside the widget (the rest is its shadow).
    QRectF cardRect() const;
    QSize sizeHint() const override;
    // As tall as its rows at its one width; the stage cuts it to fit.
    bool hasHeightForWidth() const override { return false; }

    ReaderChromeButton* closeButton() const { return m_close; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The sections, in their order: Reading, Page, Auto-scroll, Speech
    // bubbles, Window, This issue.
    QList<ReaderSettingsSection*> sections() const;
    ReaderSettingsSection* section(const QString& title) const;
    TextLabel* footer() const { return m_footer; }

    // Reading.
    SegmentedPicker* modePicker() const { return m_mode; }
    ReaderToggleRow* spreadsRow() const { return m_spreads; }
    ReaderToggleRow* rtlRow() const { return m_rtl; }
    ReaderLabeled* fitRow() const { return m_fitRow; }
    SegmentedPicker* fitPicker() const { return m_fit; }
    ReaderToggleRow* fillRow() const { return m_fill; }
    ReaderLabeled* columnRow() const { return m_columnRow; }
    QSlider* columnSlider() const { return m_column; }
    TextLabel* columnCaption() const { return m_columnCaption; }
    // Page.
    QComboBox* lookPicker() const { return m_look; }
    ReaderToggleRow* trimRow() const { return m_trim; }
    SegmentedPicker* backgroundPicker() const { return m_background; }
    ReaderToggleRow* dimRow() const { return m_dim; }
    QWidget* brightnessRow() const { return m_brightnessRow; }
    QSlider* brightnessSlider() const { return m_brightness; }
    // Auto-scroll.
    ReaderLabeled* speedRow() const { return m_speedRow; }
    QSlider* speedSlider() const { return m_speed; }
    PillButton* autoButton() const { return m_auto; }
    ReaderToggleRow* autoNextRow() const { return m_autoNext; }
    SegmentedPicker* sleepPicker() const { return m_sleep; }
    // Speech bubbles.
    ReaderToggleRow* clearTextRow() const { return m_clearText; }
    ReaderToggleRow* smartSpeedRow() const { return m_smartSpeed; }
    SegmentedPicker* soundPicker() const { return m_sound; }
    // Window.
    ReaderToggleRow* tapZonesRow() const { return m_tapZones; }
    ReaderToggleRow* keepOnRow() const { return m_keepOn; }
    ReaderToggleRow* railRow() const { return m_rail; }
    ReaderLabeled* railPositionRow() const { return m_railPositionRow; }
    SegmentedPicker* railPositionPicker() const { return m_railPosition; }
    ReaderToggleRow* commentsRow() const { return m_comments; }
    // This issue.
    QWidget* downloadedLabel() const { return m_downloaded; }
    PillButton* downloadButton() const { return m_download; }
    PillButton* goToPageButton() const { return m_goToPage; }
    PillButton* refreshButton() const { return m_refresh; }
    PillButton* recapButton() const { return m_recap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildReading();
    QWidget* buildPage();
    QWidget* buildAutoScroll();
    QWidget* buildBubbles();
    QWidget* buildWindow();
    QWidget* buildIssue();
    // Runs a change on the model, then shows what the model made of it
    // (a change it refused leaves the control as it was).
    void act(const std::function<void(ReaderModel&)>& change);
    // Stores a setting the model reads when it needs it, and tells the views.
    void storeSetting(const char* key, bool value);
    void flipKeepScreenOn(bool on);
    void syncIssue();
    void showRow(QWidget* row, bool visible);
    // Rows came or went: the stage places the card again once they are laid out.
    void checkHeight();

    QPointer<ReaderModel> m_model;
    QPointer<Downloads> m_downloads;
    bool m_syncing = false;
    bool m_rowsChanged = false;
    QSize m_lastHint;

    ReaderChromeButton* m_close;
    QScrollArea* m_scroll;
    QWidget* m_list;
    ReaderSettingsSection* m_reading;
    ReaderSettingsSection* m_pageSection;
    ReaderSettingsSection* m_autoSection;
    ReaderSettingsSection* m_bubbles;
    ReaderSettingsSection* m_window;
    ReaderSettingsSection* m_issue;
    TextLabel* m_footer;

    SegmentedPicker* m_mode;
    ReaderToggleRow* m_spreads;
    ReaderToggleRow* m_rtl;
    ReaderLabeled* m_fitRow;
    SegmentedPicker* m_fit;
    ReaderToggleRow* m_fill;
    ReaderLabeled* m_columnRow;
    QSlider* m_column;
    TextLabel* m_columnCaption;

    QComboBox* m_look;
    ReaderToggleRow* m_trim;
    SegmentedPicker* m_background;
    ReaderToggleRow* m_dim;
    QWidget* m_brightnessRow;
    QSlider* m_brightness;

    ReaderLabeled* m_speedRow;
    QSlider* m_speed;
    PillButton* m_auto;
    ReaderToggleRow* m_autoNext;
    SegmentedPicker* m_sleep;

    ReaderToggleRow* m_clearText;
    ReaderToggleRow* m_smartSpeed;
    SegmentedPicker* m_sound;
    PillButton* m_panels;

    ReaderToggleRow* m_tapZones;
    ReaderToggleRow* m_keepOn;
    ReaderToggleRow* m_rail;
    ReaderLabeled* m_railPositionRow;
    SegmentedPicker* m_railPosition;
    ReaderToggleRow* m_comments;

    QWidget* m_downloaded;
    PillButton* m_download;
    QWidget* m_issueButtons;
    PillButton* m_goToPage;
    PillButton* m_refresh;
    PillButton* m_recap;
};

} // namespace ludora

#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace ludora {

class ReaderChromeButton;
class ReaderModel;
class ReaderSeparator;
class SegmentedPicker;
class TextLabel;

// The strip across the top of the reader: back, the logo, the comic's and
// the titles and, once an issue is in, the reading-mode switch and
// the tools. Above the pages in a window (opaque), over them in full screen
// (floating, translucent). It decides nothing: it reads the model and calls
// its operations.
class ReaderTopBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    explicit ReaderTopBar(ReaderModel& model, bool floating = false, QWidget* parent = nullptr);
    ~ReaderTopBar() override;

    // Brings every control up to the model.
    void sync();

    ReaderChromeButton* backButton() const { return m_back; }
    SegmentedPicker* modeSwitch() const { return m_mode; }
    ReaderChromeButton* findButton() const { return m_find; }
    ReaderChromeButton* railButton() const { return m_rail; }
    ReaderChromeButton* commentsButton() const { return m_comments; }
    ReaderChromeButton* settingsButton() const { return m_settings; }
    ReaderChromeButton* fullScreenButton() const { return m_fullScreen; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* titleBlock() const { return m_titles; }
    // The title block's hover text, as plain text.
    QString titleHelp() const { return m_titleHelp; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTitles();
    QWidget* buildModePicker();
    void buildTools(QBoxLayout* row);
    QPointer<ReaderModel> m_model;
    bool m_floating;
    ReaderChromeButton* m_back;
    QWidget* m_logo;
    QWidget* m_titles;
    TextLabel* m_title;
    TextLabel* m_subtitle;
    SegmentedPicker* m_mode;
    ReaderSeparator* m_separator;
    ReaderChromeButton* m_find;
    ReaderChromeButton* m_rail;
    ReaderChromeButton* m_comments;
    ReaderChromeButton* m_settings;
    ReaderChromeButton* m_fullScreen;
    QString m_titleHelp;
};

} // namespace ludora

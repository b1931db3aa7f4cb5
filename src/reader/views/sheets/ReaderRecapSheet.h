#pragma once

#include "reader/views/sheets/ReaderSheet.h"
#include "service/Box.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace ludora {

class ImageCache;
class ReaderRecapTile;

// "Previously, in issue …": panel pictures of the issue before and the
// lines that sum it up, and one button to go on reading. It loads the
// panel pictures itself, one after the other, when it opens.
class ReaderRecapSheet final : public ReaderSheet {
    Q_OBJECT
public:
    static constexpr int kWidth = 680;
    static constexpr int kMinHeight = 360;
    static constexpr int kMaxHeight = 680;
    static constexpr int kTileHeight = 240;
    static constexpr int kPictureWidth = 1400;

    struct Panel {
        QString image;
        Box box;
    };

    ReaderRecapSheet(QJsonObject recap, ImageCache* images, QWidget* parent = nullptr);

    static QString heading(const QJsonObject& recap);
    static QList<Panel> panels(const QJsonObject& recap);
    // Each line as plain text between curly quotes.
    static QStringList quotedLines(const QJsonObject& recap);
    // What a screen reader calls a tile: "Issue 4, panel 2 of 3" (the recap
    // names the issue, not the page).
    static QString tileName(const QString& issue, int index, int count);

    const QList<ReaderRecapTile*>& tiles() const { return m_tiles; }
    const QList<TextLabel*>& lineLabels() const { return m_lines; }
    // Every panel has been tried.
    bool loadingDone() const { return m_loaded; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> load(QPointer<ReaderRecapSheet> self, QPointer<ImageCache> images,
                              QList<Panel> panels, int look);

    QJsonObject m_recap;
    QPointer<ImageCache> m_images;
    QList<ReaderRecapTile*> m_tiles;
    QList<TextLabel*> m_lines;
    PillButton* m_continue;
    bool m_started = false;
    bool m_loaded = false;
};

// One panel picture of the recap, fitted into its tile, with a spinner
// until the picture is in.
class ReaderRecapTile final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderRecapTile(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    bool waiting() const { return m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_picture;
    QWidget* m_spinner;
};

} // namespace ludora

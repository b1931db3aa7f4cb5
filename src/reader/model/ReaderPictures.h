#pragma once

#include "reader/model/ReaderNotices.h"
#include "reader/model/ReaderPageDecoder.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <qcoro/qcorotask.h>

namespace ludora {

class ImageCache;
class SharedOutcome;
class ReaderModel;
class ReaderPage;
class ReaderPauses;

// The pictures of the open issue: which pages get one and at what width,
// the retries of a failed file, the release of far pages and the files
// fetched ahead. The pages around and the fetch-ahead wait while a page on
// screen still waits for its own picture, so its file and its decode have
// the network, the picture cache and the processor to themselves.
class ReaderPictures final : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 3;
    static constexpr qint64 kFirstRetryMs = 1500;
    static constexpr qint64 kSecondRetryMs = 4000;
    static constexpr int kFarPage = 16;
    static constexpr int kKeepBehind = 10;
    static constexpr int kKeepAhead = 14;
    // The pages around a new page are asked for this long after it, once
    // its frame is painted.
    static constexpr int kAroundDelayMs = 5;

    static const QString kLoading;
    static const QString kRetrying;
    static const QString kFailed;

    static constexpr double kDefaultEstimate = 1.5;

    // Reads the pages and the views through the model; waits on `pauses`.
    ReaderPictures(ReaderModel& model, ReaderPauses& pauses, ReaderNotices notices);

    // The height of a page not yet known, as a multiple of its width: the
    // mean of the first pages known.
    double estimate() const { return m_estimate; }
    // A new issue: nothing is known of its pages.
    void issueChanged() { m_estimate = kDefaultEstimate; }

    ReaderPageDecoder& decoder() { return *m_decoder; }

    void requestImages(int c);
    void requestImage(const std::shared_ptr<ReaderPage>& page);
    void rerender();
    // Prefetches still waiting for a shown page's picture.
    // Drops what the reader moved away from.
    void reconsider() { m_decoder->reconsider(); }
    // Lets every load held for the shown pages go on (to find out whether it
    // is still wanted).
    void openGate();
    // Returns once every shown page asked for has its file or has given up on
    // it: the open's other requests wait for that, off the page's line.
    QCoro::Task<> shownFiles();

private:
    // The look pictures are made in.
    struct Look {
        int look = 0;
        bool trim = false;
        QString key;
        static Look now();
    };
    void requestImage(const std::shared_ptr<ReaderPage>& page, const Look& look);
    void requestAround();
    ReaderPageDecoder::Priority priorityOf(int index) const;
    bool wanted(int index, quint64 token) const;
    void applyImage(ReaderPage& page, const PageImages::Result& result, const QString& key, int width);
    void updateEstimate();
    void pumpPrefetch();
    void shownPictureIn(int index);
    void shownFileIn(int index);
    static QCoro::Task<> loadPage(QPointer<ReaderPictures> self, std::shared_ptr<ReaderPage> page,
                                  quint64 token, int width, int look, bool trim, bool localAllowed);
    static QCoro::Task<> prefetchFile(QPointer<ImageCache> images, QString address);

    ReaderModel& m_model;
    QPointer<ReaderPauses> m_pauses;
    ReaderNotices m_notices;
    double m_estimate = kDefaultEstimate;
    ReaderPageDecoder* m_decoder;               // child
    QSet<int> m_shownWaiting;                   // shown pages whose picture is on its way
    std::shared_ptr<SharedOutcome> m_gate;      // open once they all have it
    QSet<int> m_filesWaiting;                   // shown pages whose file is on its way
    std::shared_ptr<SharedOutcome> m_filesGate; // open once they all have it
    QStringList m_prefetch;                     // addresses to fetch ahead once those are in
    Look m_look;                                // as the settings say, followed on each write
    QTimer m_aroundTimer;                       // the pages around, after the frame
};

} // namespace ludora

// The demo service's pictures and the faults a test can lay over requests.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalogCases.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
using demo::Fault;
using demo::HttpReply;
namespace cases = demo::cases;

namespace {

// Downloads pictures over HTTP and compares status, headers, bytes and pixels with what the
// catalogue declares. fetchAll() sends requests together and stores each outcome in a Fetched,
// decode() turns a body into an image, and shares() measures its colours. Later tests lay faults
// over paths or action names and check how long each one lasts and which one wins. The service
// counts the pictures it draws and keeps its faults between requests, so the order of the fetches
// inside a test matters.
struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray contentLength;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class DemoPicturesTest : public DemoFixture {
protected:
    // Without a proxy the requests go straight to the service, whatever proxy the application or
    // system is set to.
    void SetUp() override {
        DemoFixture::SetUp();
        nam.setProxy(QNetworkProxy::NoProxy);
    }

    // GETs all paths at once; `order` gets the indexes in the order they finished.
    QList<Fetched> fetchAll(const QStringList& paths, QList<int>* order = nullptr) {
        // Sized up front so that a reply can write to the slot of its own path, in whatever order
        // the replies finish.
        QList<Fetched> out(paths.size());
        int left = int(paths.size());
        QEventLoop loop;
        for (int i = 0; i < paths.size(); ++i) {
            QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(service->mediaUrl(paths[i]))));
            // The loop is the context object: when it is destroyed at the end of this method the
            // connection goes with it, so a reply that finishes late cannot write to the local
            // variables captured by reference.
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, i] {
                Fetched& f = out[i];
                // Without an HTTP answer the attribute is empty and the status becomes 0, which
                // the test of dropped connections relies on.
                f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                f.contentType = reply->rawHeader("Content-Type");
                f.contentLength = reply->rawHeader("Content-Length");
                f.body = reply->readAll();
                f.error = reply->error();
                // The reply is still emitting its signal here, so it is deleted later from the
                // event loop.
                reply->deleteLater();
                if (order)
                    order->append(i);
                // The last reply to finish ends the wait. With no paths nothing would count down,
                // so pass at least one.
                if (--left == 0)
                    loop.quit();
            });
        }
        // Keeps a request that never finishes from blocking the test run: after 60 seconds the
        // loop ends, left is above 0 and the check below reports it.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(left, 0) << "requests still running";
        return out;
    }
    Fetched fetch(const QString& path) { return fetchAll({path}).first(); }

    const demo::DemoCatalog& catalog() const { return service->catalog(); }
    // Looks at the first issue of each ordinary comic and returns the first one in this format, or
    // null. Strips and the broken comic are left out because their page sizes or contents differ.
    const demo::DemoIssue* issueIn(demo::PictureFormat format) const {
        for (const demo::DemoComic& c : catalog().comics()) {
            const demo::DemoIssue* is = catalog().issueOf(c.id, 1);
            if (!c.strip && c.id != cases::kBrokenComic && is->format == format)
                return is;
        }
        return nullptr;
    }
    const demo::DemoIssue* broken() const {
        return catalog().issueOf(cases::kBrokenComic, cases::kBrokenIssue);
    }

    QNetworkAccessManager nam;
};

// Returns a null image when the bytes cannot be decoded. Format and size are asked for before
// read(), while the reader is still at the header, so they can be known even for a picture whose
// pixels fail. The format comes from the bytes, not from a name or content type.
QImage decode(const QByteArray& bytes, QByteArray* format = nullptr, QSize* size = nullptr) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    if (size)
        *size = reader.size();
    return reader.read();
}

// Shares of near-white, dark and yellow pixels in a rectangle.
struct Shares {
    double white = 0, dark = 0, yellow = 0;
};

// Samples every second pixel in both directions, edges included: an 8 by 8 rectangle gives 4 x 4 =
// 16 samples. The rectangle must lie in the image and not be empty, as the sums are divided by the
// sample count.
Shares shares(const QImage& image, const QRect& rect) {
    Shares s;
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // Each condition adds 1 or 0. A pixel of (250, 200, 40) counts as yellow only, and a
            // mid grey of 128 counts nowhere, so the three shares need not add up to 1.
            s.white += c.red() > 225 && c.green() > 225 && c.blue() > 225;
            s.dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            s.yellow += c.red() > 200 && c.green() > 150 && c.blue() < 110;
            ++n;
        }
    }
    s.white /= n;
    s.dark /= n;
    s.yellow /= n;
    return s;
}

} // namespace

TEST_F(DemoPicturesTest, PicturesDecodeAtTheirDeclaredSizeAndFormat) {
    const demo::DemoIssue* jpg = issueIn(demo::PictureFormat::Jpeg);
    const demo::DemoIssue* png = issueIn(demo::PictureFormat::Png);
    const demo::DemoIssue* webp = issueIn(demo::PictureFormat::Webp);
    const demo::DemoIssue* strip = catalog().issueOf(cases::kStripComic, cases::kLongStripIssue);
    ASSERT_TRUE(jpg && png && webp && strip);
    EXPECT_EQ(service->picturesDrawn(), 0); // nothing is drawn before it is asked for
    // Row order matters: row 2, page 2 of the JPEG issue, is fetched again at the end of the test.
    // Thumbnails are 200 wide and keep the page's proportions, so 1600 x 2400 becomes 200 x 300
    // and 800 x 6000 becomes 200 x 1500. They are JPEG even for a PNG issue.
    const struct {
        QString path;
        QByteArray format;
        QSize size;
    } table[] = {
        {demo::DemoCatalog::coverPath(1), "jpeg", {600, 900}},
        {demo::DemoCatalog::smallCoverPath(cases::kBrokenComic), "jpeg", {240, 360}},
        {catalog().pagePath(*jpg, 2), "jpeg", {1600, 2400}},
        {catalog().pagePath(*png, 2), "png", {1600, 2400}},
        {catalog().pagePath(*webp, 2), "webp", {1600, 2400}},
        {catalog().pagePath(*strip, 101), "jpeg", {800, 6000}},
        {demo::DemoCatalog::thumbPath(*png, 2), "jpeg", {200, 300}},
        {demo::DemoCatalog::thumbPath(*strip, 1), "jpeg", {200, 1500}},
    };
    QStringList paths;
    for (const auto& t : table)
        paths.append(t.path);
    const QList<Fetched> got = fetchAll(paths);
    for (qsizetype i = 0; i < got.size(); ++i) {
        const auto& t = table[i];
        SCOPED_TRACE(t.path.toStdString());
        EXPECT_EQ(got[i].status, 200);
        EXPECT_EQ(got[i].contentType, "image/" + t.format);
        EXPECT_EQ(got[i].contentLength.toLongLong(), got[i].body.size());
        QByteArray format;
        QSize size;
        const QImage image = decode(got[i].body, &format, &size);
        // The declared type was checked above; this compares the format found in the bytes
        // themselves.
        EXPECT_EQ(format, t.format);
        EXPECT_EQ(size, t.size);
        EXPECT_EQ(image.size(), t.size);
    }

    // Drawn once: asked for several times at once, then again, a picture is
    // drawn a single time and always gives the same bytes.
    const int drawn = service->picturesDrawn();
    // Page 3 is not in the table, so it has not been drawn yet and the counter must rise by
    // exactly one.
    const QString fresh = catalog().pagePath(*jpg, 3);
    // Three requests at once for a picture that does not exist yet: the later ones have to share
    // the first drawing rather than start their own.
    const QList<Fetched> together = fetchAll({fresh, fresh, fresh});
    EXPECT_EQ(service->picturesDrawn(), drawn + 1);
    const QList<Fetched> again = fetchAll({fresh, paths[2]});
    EXPECT_EQ(service->picturesDrawn(), drawn + 1);
    for (const Fetched& f : together)
        EXPECT_EQ(f.body, again[0].body);
    EXPECT_EQ(again[1].body, got[2].body);
}

TEST_F(DemoPicturesTest, BrokenPicturesFailAndUnknownPathsAreNotFound) {
    const demo::DemoIssue* is = broken();
    // The checks below use the positions in this list: 0 truncated, 1 corrupt, 2 missing, 3 the
    // broken comic's cover, 4 an ordinary page.
    const QList<Fetched> got = fetchAll({
        catalog().pagePath(*is, cases::kTruncatedPage),
        catalog().pagePath(*is, cases::kCorruptPage),
        catalog().pagePath(*is, cases::kMissingPage),
        demo::DemoCatalog::coverPath(cases::kBrokenComic),
        catalog().pagePath(*is, 1),
    });
    // Status 200 with an undecodable body: a client notices these two only when it decodes the
    // picture.
    for (int i : {0, 1}) {
        EXPECT_EQ(got[i].status, 200) << i;
        QSize size;
        EXPECT_TRUE(decode(got[i].body, nullptr, &size).isNull()) << i;
    }
    EXPECT_EQ(got[0].contentType, "image/webp");
    EXPECT_EQ(got[1].contentType, "image/png");
    // The PNG signature is intact, so the damage lies further in and a look at the first bytes
    // would not reveal it.
    EXPECT_TRUE(got[1].body.startsWith("\x89PNG"));
    EXPECT_EQ(got[2].status, 404);
    EXPECT_EQ(got[3].status, 200);
    EXPECT_TRUE(got[3].body.startsWith("\xff\xd8"));
    EXPECT_FALSE(got[3].body.endsWith("\xff\xd9")); // the end marker is gone
    EXPECT_FALSE(decode(got[4].body).isNull());     // the rest of the issue is fine

    const demo::DemoIssue* jpg = issueIn(demo::PictureFormat::Jpeg);
    const QString id = QString::number(jpg->id);
    const QString page = u"/media/page/"_s + id;
    // Near misses of valid paths: a wrong extension, a leading zero, one page past the last, and
    // ids that do not exist. The service must match a path exactly instead of guessing what was
    // meant.
    const QStringList unknown{page + u"/2.png"_s,
                              page + u"/02.jpg"_s,
                              page + u"/"_s + QString::number(jpg->pageCount + 1) + u".jpg"_s,
                              u"/media/page/1/1.jpg"_s,
                              u"/media/cover/0.jpg"_s,
                              u"/media/cover/99.jpg"_s,
                              u"/media/cover/1.png"_s,
                              u"/media/thumb/"_s + id + u"/1.webp"_s,
                              u"/media/x"_s};
    for (const QString& path : unknown)
        EXPECT_EQ(fetch(path).status, 404) << path.toStdString();
}

// Each bubble of page_text is drawn inside its box: a white balloon with
// dark lettering, or a yellow sound effect; white-margin pages are white
// around their panels, other pages bleed to the edge.
TEST_F(DemoPicturesTest, BubblesAreDrawnWhereTheTextSaysTheyAre) {
    const demo::DemoIssue* strip = catalog().issueOf(cases::kStripComic, 1);
    for (const demo::DemoIssue* is : {issueIn(demo::PictureFormat::Jpeg), issueIn(demo::PictureFormat::Png),
                                      issueIn(demo::PictureFormat::Webp), strip}) {
        const QJsonObject text = run(api->call(u"page_text"_s, {{u"chapter_id"_s, QString::number(is->id)}}));
        for (int n : {1, 2, 3}) {
            SCOPED_TRACE(catalog().pagePath(*is, n).toStdString());
            // Converted to one pixel layout so the colour checks work alike for the three formats.
            // A null image stays null and is caught by the next line.
            const QImage image =
                decode(fetch(catalog().pagePath(*is, n)).body).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(image.isNull());
            const demo::DemoPage page = catalog().page(*is, n);
            // Pages are keyed by their number as text. A page without an entry gives an empty
            // array, and then just its corners are checked.
            const QJsonArray bubbles = text.value("pages"_L1).toObject().value(QString::number(n)).toArray();
            for (const QJsonValue& v : bubbles) {
                const QJsonArray b = v.toObject().value("b"_L1).toArray();
                // The four numbers are left, top, width and height in the page's own units, which
                // pixels() turns into image pixels.
                const QRect box = page.pixels(QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()));
                ASSERT_TRUE(image.rect().contains(box));
                const Shares s = shares(image, box);
                if (v.toObject().value("k"_L1).toString() == u"sfx"_s) {
                    // Letters and outlines cover part of the box, so the limits are low. A box of
                    // 100 x 50 pixels has 1250 samples and needs over 100 yellow ones, or over 500
                    // white and at least 13 dark.
                    EXPECT_GT(s.yellow, 0.08);
                } else {
                    EXPECT_GT(s.white, 0.4);
                    EXPECT_GT(s.dark, 0.01);
                }
            }
            const QRect corners[] = {{0, 0, 8, 8},
                                     {image.width() - 8, 0, 8, 8},
                                     {0, image.height() - 8, 8, 8},
                                     {image.width() - 8, image.height() - 8, 8, 8}};
            bool allWhite = true;
            // With 16 samples per corner, a share above 0.99 means all of them are white, as 15 of
            // 16 is just 0.94.
            for (const QRect& corner : corners)
                allWhite = allWhite && shares(image, corner).white > 0.99;
            if (page.whiteMargins) {
                EXPECT_TRUE(allWhite);
            } else if (is != strip) {
                // One corner that is not white is enough to show the bleed. The strip is exempt,
                // so its corners may be white without white margins being declared.
                EXPECT_FALSE(allWhite);
            }
        }
    }
}

TEST_F(DemoPicturesTest, FaultsFireAsScripted) {
    const QString cover1 = demo::DemoCatalog::coverPath(1);
    const QString cover2 = demo::DemoCatalog::coverPath(2);
    const QString cover3 = demo::DemoCatalog::coverPath(3);

    // A 500 for the next two requests below a prefix, then the real picture.
    service->fault(u"/media/cover/"_s, Fault::serverError(), 2);
    // The count of 2 belongs to the fault and not to a path: cover 1 and cover 2 use up one each,
    // so the third request gets the picture.
    EXPECT_EQ(fetch(cover1).status, 500);
    EXPECT_EQ(fetch(cover2).status, 500);
    EXPECT_EQ(fetch(cover1).status, 200);

    // Lasting until cleared; the fault added last wins, a script goes first.
    service->fault(u"/media/"_s, Fault::serverError(503));
    service->fault(cover2, HttpReply::error(404, u"Gone."_s));
    service->script(cover3, HttpReply::error(410, u"Script."_s));
    // The scripted reply is used once. After it, cover 3 falls back to the 503 of the wider
    // prefix, which has no count and stays.
    EXPECT_EQ(fetch(cover3).status, 410);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fetch(cover3).status, 503);
    EXPECT_EQ(fetch(cover2).status, 404);
    service->clearFaults();
    EXPECT_EQ(fetch(cover2).status, 200);

    // The real picture under a wrong type, cut off, or with a huge declared size.
    service->fault(cover1, Fault::wrongType(), 1);
    Fetched f = fetch(cover1);
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.contentType, "text/html; charset=utf-8");
    EXPECT_FALSE(decode(f.body).isNull());

    // Has no count, so it stays in force. The faults added to the same path below win because they
    // are newer.
    service->fault(cover1, Fault::hugeSize());
    f = fetch(cover1);
    // Qt does not always report the early close as an error, so only what
    // the service sent is checked.
    EXPECT_EQ(f.contentLength, "8589934592");

    service->fault(cover1, Fault::truncated());
    f = fetch(cover1);
    // Cover 2 has no fault and serves as the yardstick: if it were 40000 bytes, the cut picture
    // would have to be under 30000.
    EXPECT_LT(f.body.size(), fetch(cover2).body.size() * 3 / 4);

    service->fault(cover1, Fault::dropped());
    f = fetch(cover1);
    // The connection closed before any HTTP answer, hence status 0 and a network error.
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.error, QNetworkReply::NoError);
    service->clearFaults();

    // A delayed picture arrives after one asked for later.
    service->fault(cover1, Fault::delayed(400), 1);
    QList<int> order;
    const QList<Fetched> both = fetchAll({cover1, cover2}, &order);
    // Cover 1 is requested first but held back 400 ms, so index 1 finishes before index 0. Cover 2
    // was already drawn above and needs no drawing time here.
    EXPECT_EQ(order, (QList<int>{1, 0}));
    EXPECT_EQ(both[0].status, 200);
    EXPECT_FALSE(decode(both[0].body).isNull());
}

// Faults on actions are matched by name, and the tests check that path faults and action faults do
// not mix.
TEST_F(DemoPicturesTest, ActionFaultsByName) {
    service->fault(u"home"_s, Fault::serverError(503), 2);
    service->fault(u"/media/"_s, Fault::serverError()); // paths only: no action matches
    for (int i = 0; i < 2; ++i) {
        // The failure is recorded only if call() returns; an ApiError skips it and goes to the
        // status check.
        try {
            run(api->call(u"home"_s));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status, 503);
        }
    }
    // The third call works because the count of 2 is used up, even though the /media/ fault is
    // still in force.
    EXPECT_FALSE(run(api->call(u"home"_s)).value("featured"_L1).toArray().isEmpty());

    // A delay on an action leaves the reply as it is.
    service->fault(u"genres"_s, Fault::delayed(50), 1);
    EXPECT_FALSE(run(api->call(u"genres"_s)).value("genres"_L1).toArray().isEmpty());
}

// Closing the service while a picture is still being drawn leaves nothing
// behind that could call into it.
TEST_F(DemoPicturesTest, ServiceGoesAwayWhileDrawing) {
    const demo::DemoIssue* strip = catalog().issueOf(cases::kStripComic, cases::kLongStripIssue);
    // Owned by the test and not by fetchAll(), because the reply has to outlive the service and be
    // inspected afterwards.
    std::unique_ptr<QNetworkReply> reply(
        nam.get(QNetworkRequest(QUrl(service->mediaUrl(catalog().pagePath(*strip, 50))))));
    // The request must have reached the service before it is closed, otherwise there would be no
    // work in progress to interrupt.
    ASSERT_TRUE(waitUntil([&] { return !service->requests().isEmpty(); }, "the page's request"));
    // From here on service is null, so catalog() and strip must not be used any more; the next
    // wait looks at the reply alone.
    service.reset();
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, "the reply to end"));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
}

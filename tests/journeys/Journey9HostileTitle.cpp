// A comic titled `<img src="file:///dev/zero">Zero`: every screen that shows
// it (Home, the comic's page, its discussion, the reader's title, their tool
// tips) shows the text as it is and reads no file. Here the picture's
// address is a FIFO of the test's own rather than /dev/zero, so a screen
// that does read it is seen doing so (and gets an empty file, not an
// endless one).
#include "JourneyFixture.h"
#include "components/TextLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

// A FIFO that notes when anybody opens it for reading: opening it for
// writing without blocking succeeds only then. It closes at once, so the
// reader sees the end of the file.
class ReadProbe {
public:
    explicit ReadProbe(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_watcher = std::thread([this] {
                while (!m_stop) {
                    const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        m_read = true;
                        ::close(fd);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the probe's own pace
                }
            });
    }
    ~ReadProbe() {
        m_stop = true;
        if (m_watcher.joinable())
            m_watcher.join();
    }
    ReadProbe(const ReadProbe&) = delete;
    ReadProbe& operator=(const ReadProbe&) = delete;

    bool made() const { return m_made; }
    bool wasRead() const { return m_read; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_read{false};
    std::thread m_watcher;
};

// What a label puts on screen: its text, or, when it takes the text as
// markup, what that markup reads as (a picture becomes U+FFFC).
QString renderedText(const QLabel* label) {
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return markup ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// Shown widgets below `root` whose tool tip names the comic.
QList<QWidget*> collectWithToolTip(QWidget* root) {
    QList<QWidget*> found;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (isShown(w) && w->toolTip().contains(u"Zero"_s))
            found.append(w);
    }
    return found;
}

class Journey9HostileTitle : public test::SignedInJourney {
protected:
    // On Home: featured, and the account reads it.
    static constexpr int kComic = 3;

    void beforeStart() override {
        SignedInJourney::beforeStart();
        probe = std::make_unique<ReadProbe>(probeFolder.path() + u"/probe"_s);
        ASSERT_TRUE(probe->made()) << "cannot make the FIFO probe";
        title = u"<img src=\"file://%1/probe\">Zero"_s.arg(probeFolder.path());
        service->retitleComic(kComic, title);
    }

    void TearDown() override {
        SignedInJourney::TearDown();
        probe.reset();
    }

    // Every shown label below `root` that holds the title puts it on
    // screen as it is.
    void expectShownLiterally(QWidget* root, const char* where) {
        const QList<QWidget*> holders = findAllShownContaining(u"Zero"_s, root);
        bool shown = false;
        for (QWidget* w : holders) {
            if (const auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_TRUE(renderedText(label).contains(title))
                    << where << ": a label shows \"" << renderedText(label).toStdString() << "\"";
                shown = shown || renderedText(label).contains(title);
            } else if (const auto* text = qobject_cast<TextLabel*>(w)) {
                shown = shown || text->text().contains(title);
            } else if (w->accessibleName().contains(title)) {
                shown = true;
            }
        }
        EXPECT_TRUE(shown) << where << " shows the title nowhere as it is";
        // Screen readers get the text too, not the markup of a tool tip.
        const QList<QWidget*> tipped = collectWithToolTip(root);
        for (QWidget* w : tipped) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            const QString description = face ? face->text(QAccessible::Description) : QString();
            EXPECT_FALSE(description.contains(u"<qt>"_s) || description.contains(u"&lt;"_s))
                << where << ": " << describe(w).toStdString() << " describes itself to screen readers as \""
                << description.toStdString() << "\"";
        }
        EXPECT_FALSE(probe->wasRead()) << where << ": the program read the file the title names";
    }

    // Hovers `widget` (at `at`) until a tool tip shows, and checks it shows
    // the title as it is.
    void expectToolTipLiteral(QWidget* widget, QPoint at, const char* where) {
        QToolTip::hideText();
        hover(widget, at);
        // The help event a resting pointer brings; Qt's own timer for it may
        // be taken by another widget that a layout moved under the pointer.
        // Time passing is the point: the tool-tip delay.
        QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 100);
        if (!QToolTip::isVisible()) {
            QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
            QCoreApplication::sendEvent(widget, &rest);
        }
        QLabel* tip = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                tip = nullptr;
                if (!QToolTip::isVisible())
                    return false;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == u"qtooltip_label"_s && w->isVisible())
                        tip = qobject_cast<QLabel*>(w);
                }
                return tip != nullptr;
            },
            u"a tool tip over %1"_s.arg(QString::fromLatin1(where))));
        EXPECT_TRUE(renderedText(tip).contains(title))
            << where << ": the tool tip shows \"" << renderedText(tip).toStdString() << "\"";
        // The tool tip is painted once it shows: that is when it would load a picture.
        test::drainEvents();
        EXPECT_FALSE(probe->wasRead()) << where << ": the tool tip read the file the title names";
        QToolTip::hideText();
    }

    QTemporaryDir probeFolder;
    std::unique_ptr<ReadProbe> probe;
    QString title;
};

TEST_F(Journey9HostileTitle, TheTitleIsShownAsTextAndReadsNoFile) {
    // Home: the Continue reading shelf.
    QWidget* strip = nullptr;
    QRect card;
    ASSERT_TRUE(waitUntil(
        [&] {
            strip = findShownWhere([&](QWidget* w) {
                for (const ShownItem& item : accessibleItems(w)) {
                    if (item.name == title && w->inherits("ludora::ShelfStrip")) {
                        card = item.globalRect;
                        return true;
                    }
                }
                return false;
            });
            return strip != nullptr;
        },
        u"Home to show the comic's card"_s));
    expectShownLiterally(root()->visiblePage(), "Home");
    ASSERT_NO_FATAL_FAILURE(expectToolTipLiteral(strip, strip->mapFromGlobal(card.center()), "Home's card"));
    // The featured row's dot for the comic.
    QWidget* dot = findShownWhere(
        [&](QWidget* w) { return qobject_cast<QAbstractButton*>(w) && w->accessibleName() == title; },
        root()->visiblePage());
    ASSERT_TRUE(dot) << "Home's featured row has no dot for the comic";
    ASSERT_NO_FATAL_FAILURE(expectToolTipLiteral(dot, dot->rect().center(), "the featured row's dot"));
    // The dot brings the comic into the featured row.
    ASSERT_TRUE(click(dot));
    ASSERT_TRUE(waitUntil([&] { return findShown(u"Featured 2 of 6: "_s + title, root()->visiblePage()); },
                          u"the featured row to show the comic"_s));
    test::drainEvents();
    expectShownLiterally(findShown(u"Featured 2 of 6: "_s + title, root()->visiblePage()),
                         "the featured row");

    // The card of Continue reading opens the reader.
    ASSERT_TRUE(click(strip, strip->mapFromGlobal(card.center())));
    ASSERT_TRUE(waitUntil([&] { return reader() && findShownOf<TextLabel>(title, reader()); },
                          u"the reader's top bar to show the comic's title"_s));
    expectShownLiterally(reader(), "the reader");
    auto* readerTitle = findShownOf<TextLabel>(title, reader());
    ASSERT_NO_FATAL_FAILURE(
        expectToolTipLiteral(readerTitle, readerTitle->rect().center(), "the reader's title"));
    ASSERT_TRUE(press(Qt::Key_Escape));
    ASSERT_TRUE(waitUntil([&] { return !reader(); }, u"Esc to close the reader"_s));

    // The comic's page, from a link.
    app->openLinks({u"ludora://open?id=%1"_s.arg(kComic)});
    ASSERT_TRUE(waitUntil(
        [&] {
            return findShownOf<TextLabel>(title, root()->visiblePage()) ||
                   findShownOf<QLabel>(title, root()->visiblePage());
        },
        u"the comic's page to show its title"_s));
    expectShownLiterally(root()->visiblePage(), "the comic's page");

    // Its discussion.
    QWidget* more =
        waitForShown(u"More: copy link, open on the website, discussion"_s, root()->visiblePage());
    ASSERT_TRUE(more);
    ASSERT_TRUE(chooseInMenu([&] { return click(more); }, u"Open discussion"_s));
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() == u"Discussion · "_s + title; },
                          u"the comic's discussion to open"_s));
    ASSERT_TRUE(waitUntil([&] { return !findAllShownContaining(u"Zero"_s, root()->visiblePage()).isEmpty(); },
                          u"the discussion to show the comic's title"_s));
    expectShownLiterally(root()->visiblePage(), "the discussion");
    // The button back to the comic says where it leads in its tool tip.
    QWidget* goTo =
        findShownWhere([](QWidget* w) { return w->toolTip().contains(u"Zero"_s); }, root()->visiblePage());
    ASSERT_TRUE(goTo) << "the discussion has no tool tip that names the comic";
    ASSERT_NO_FATAL_FAILURE(
        expectToolTipLiteral(goTo, goTo->rect().center(), "the discussion's Go to button"));
    EXPECT_FALSE(probe->wasRead()) << "the program read the file the title names";
}

} // namespace

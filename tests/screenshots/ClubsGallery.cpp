// Paints the club screens, a thread, the privacy page and the account
// deletion sheet in light and dark over the demo service, signed in.
#include "../comments/CommentsFixture.h"
#include "../support/Screenshots.h"
#include "clubs/ClubThreadView.h"
#include "clubs/ClubView.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "profile/privacy/DeleteAccountSheet.h"
#include "profile/privacy/PrivacyPage.h"

#include <QLineEdit>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

void save(QWidget& widget, const QString& name) {
    test::saveScreenshot(widget, name);
}

class ClubsGallery : public CommentsFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CommentsFixture::SetUp();
        applyAppearance(GetParam() ? u"dark"_s : u"light"_s);
        signIn();
    }
    void TearDown() override {
        // The appearance outlasts the test, so dark is put back whichever one was painted.
        applyAppearance(u"dark"_s);
        CommentsFixture::TearDown();
    }
    std::unique_ptr<ClubView> open(qint64 id, QSize size) {
        auto view = std::make_unique<ClubView>(id, shell());
        view->resize(size);
        view->show();
        // Waits for loading to end, whatever area comes after it, so that the picture does not
        // show the loading state.
        waitFor([&] { return view->model().area() != ClubModel::Area::loading; });
        return view;
    }
};

TEST_P(ClubsGallery, Screens) {
    auto club = open(1, {1280, 800});
    save(*club, u"club"_s);
    club->resize(960, 800);
    save(*club, u"club-narrow"_s);
    // Opens the first thread that is still open and stops there, as the buttons were collected
    // before the click changed the view. If there is none, the assertion below ends the test.
    for (ClubThreadButton* b : club->threadsCard()->findChildren<ClubThreadButton*>()) {
        if (b->thread().open) {
            b->click();
            break;
        }
    }
    ASSERT_TRUE(club->threadView());
    // Back to the full width, since the narrow picture left the club at 960.
    club->resize(1280, 800);
    waitFor([&] { return club->threadView()->model().loaded(); });
    save(*club, u"thread"_s);

    PrivacyShell privacy;
    privacy.api = api.get();
    PrivacyPage page(privacy);
    page.resize(900, 600);
    save(page, u"privacy"_s);
    DeleteAccountSheet sheet(privacy);
    sheet.confirmField()->setText(u"DELETE"_s);
    sheet.passwordField()->setText(u"wrong password"_s);
    sheet.deleteButton()->click();
    // The click sends the request with the wrong password; waiting until the sheet is no longer
    // busy gets its answer into the picture.
    waitFor([&] { return !sheet.model().busy(); });
    save(sheet, u"delete-account"_s);
}

// The flag runs each gallery twice, and the names replace the plain index in the test's name.
INSTANTIATE_TEST_SUITE_P(Appearances, ClubsGallery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace

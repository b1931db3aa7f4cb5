/*
 * Builds the six buttons once, in the constructor, and wires each click to a method of the page or
 * its model, so the bar keeps no state of the comic itself. refresh() reads the model again and
 * rewrites the texts, symbols and tooltips that depend on it; the downloads, share and more
 * buttons keep what the constructor gave them. The constructor has to end with refresh(), because
 * the continue, bookmark and status buttons start without a title.
 */
#include "detail/DetailActionBar.h"

#include "components/CardButton.h"
#include "components/FlowLayout.h"
#include "detail/DetailPage.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

using Look = DetailPillButton::Look;
using Symbol = DetailPillButton::Symbol;

// Leaves style, extraPadding and minimumWidth at the defaults of Look, so a caller that needs
// another value sets it on the returned copy, as the icon buttons do with minimumWidth.
Look plainLook(std::optional<Symbol> leading, std::optional<Symbol> trailing, int spacing) {
    Look look;
    look.leading = std::move(leading);
    look.trailing = std::move(trailing);
    look.font = Palette::font(13, QFont::DemiBold);
    look.spacing = spacing;
    return look;
}

Symbol chevron() {
    return Symbol{u"chevron.down"_s, 9, Palette::Role::ink2};
}

} // namespace

DetailActionBar::DetailActionBar(DetailPage& view, QWidget* parent) : QWidget(parent), m_view(view) {
    auto* flow = new FlowLayout(this, 10);
    flow->setContentsMargins(0, 0, 0, 0);

    Look cont;
    cont.style = PillButtonStyle{true, false};
    cont.leading = Symbol{u"play.fill"_s, 12, Palette::Role::onAccent};
    cont.font = Palette::font(14, QFont::DemiBold);
    cont.spacing = 8;
    cont.extraPadding = 6;
    m_continue = new DetailPillButton(cont, QString(), this);
    // With this as the context object Qt ends the connection when the bar is destroyed, so the
    // captured pointer is not used after that.
    connect(m_continue, &QAbstractButton::clicked, this, [this] { m_view.continueReading(); });

    m_bookmark =
        new DetailPillButton(plainLook(Symbol{u"bookmark"_s, 14, Palette::Role::ink}, {}, 7), {}, this);
    // The handler leaves the button alone: its text and symbol follow the model at the next
    // refresh().
    connect(m_bookmark, &QAbstractButton::clicked, this, [this] { m_view.model().toggleBookmark(); });

    m_status = new DetailPillButton(plainLook(Symbol{u"list.bullet"_s, 14, Palette::Role::ink}, chevron(), 7),
                                    {}, this);
    m_status->setToolTip(u"Reading status"_s);
    // The menu is asked for at each click rather than kept.
    connect(m_status, &QAbstractButton::clicked, this,
            [this] { m_view.popUp(m_view.statusMenu(), m_status); });

    m_downloads = new DetailPillButton(
        plainLook(Symbol{u"arrow.down.circle"_s, 15, Palette::Role::ink}, chevron(), 5), {}, this);
    m_downloads->setToolTip(u"Download issues for offline reading"_s);
    m_downloads->setAccessibleName(u"Download issues for offline reading"_s);
    connect(m_downloads, &QAbstractButton::clicked, this,
            [this] { m_view.popUp(m_view.downloadsMenu(), m_downloads); });

    // The last two buttons show a symbol without text, hence the spacing of 0 and the accessible
    // names, which carry the meaning for screen readers.
    Look icon = plainLook(Symbol{u"square.and.arrow.up"_s, 14, Palette::Role::ink}, {}, 0);
    icon.minimumWidth = 14;
    m_share = new DetailPillButton(icon, {}, this);
    m_share->setToolTip(u"Share"_s);
    m_share->setAccessibleName(u"Share"_s);
    connect(m_share, &QAbstractButton::clicked, this, [this] { m_view.share(); });

    icon.leading = Symbol{u"ellipsis"_s, 14, Palette::Role::ink};
    m_more = new DetailPillButton(icon, {}, this);
    m_more->setToolTip(u"More: copy link, open on the website, discussion"_s);
    m_more->setAccessibleName(u"More: copy link, open on the website, discussion"_s);
    connect(m_more, &QAbstractButton::clicked, this, [this] { m_view.popUp(m_view.moreMenu(), m_more); });

    // The order of this list is the order in which the buttons flow and wrap.
    for (QWidget* button : {static_cast<QWidget*>(m_continue), static_cast<QWidget*>(m_bookmark),
                            static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_downloads),
                            static_cast<QWidget*>(m_share), static_cast<QWidget*>(m_more)})
        flow->addWidget(button);
    refresh();
}

void DetailActionBar::refresh() {
    const DetailModel& m = m_view.model();
    // May be empty: the button is then disabled, but still gets a title and a tooltip.
    const auto start = m.seedResume();
    const QString title = DetailTexts::continueTitle(start, m.detail().has_value());
    m_continue->setContent(title, Symbol{u"play.fill"_s, 12, Palette::Role::onAccent});
    m_continue->setEnabled(start.has_value());
    m_continue->setToolTip(DetailTexts::continueHelp(start));
    m_continue->setAccessibleName(title);

    const bool saved = m.saved();
    m_bookmark->setContent(saved ? u"Bookmarked"_s : u"Bookmark"_s,
                           saved ? Symbol{u"bookmark.fill"_s, 14, Palette::Role::gold}
                                 : Symbol{u"bookmark"_s, 14, Palette::Role::ink});
    m_bookmark->setToolTip(saved ? u"Remove from your library"_s : u"Save to your library"_s);
    m_bookmark->setAccessibleName(saved ? u"Bookmarked"_s : u"Bookmark"_s);

    m_status->setVisible(m_view.featuresOn());
    const QString status = DetailTexts::statusTitle(m.status());
    m_status->setContent(status, m.status() ? Symbol{u"checkmark.circle.fill"_s, 14, Palette::Role::accent}
                                            : Symbol{u"list.bullet"_s, 14, Palette::Role::ink});
    m_status->setAccessibleName(u"Reading status: "_s + status);
    // New titles change the button widths, and with them the wrapping and the height of the bar,
    // so the parent layout has to ask again.
    updateGeometry();
}

} // namespace ludora

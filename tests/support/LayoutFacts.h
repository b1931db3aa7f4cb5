#pragma once

#include "components/TextLabel.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace ludora::test {

inline QString layoutName(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        name += u" \"" + label->text().left(40) + u'"';
    else if (const auto* text = qobject_cast<const TextLabel*>(w))
        name += u" \"" + text->text().left(40) + u'"';
    return name;
}

inline bool inLayout(const QLayout* layout, const QWidget* w) {
    if (!layout)
        return false;
    if (layout->indexOf(w) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i) {
        if (inLayout(layout->itemAt(i)->layout(), w))
            return true;
    }
    return false;
}

// What a person would see as broken in a laid-out screen: a widget reaching
// out of its parent (cut off), two widgets of one layout on top of each
// other, a line of text wider than its label, a text label shorter than
// its lines. Content scrolled inside a scroll area may reach out of it.
inline QStringList layoutFaults(const QWidget& root) {
    QStringList faults;
    const auto shown = [&](const QWidget* w) {
        return w->isVisibleTo(&root) && w->window() == root.window();
    };
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!shown(w) || w->isWindow())
            continue;
        const QWidget* parent = w->parentWidget();
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        const bool scrolled = area && area->viewport() == parent;
        if (!scrolled && !parent->rect().contains(w->geometry()))
            faults << layoutName(w) + u" reaches out of " + layoutName(parent);

        if (inLayout(parent->layout(), w)) {
            for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other <= w || !shown(other) || !inLayout(parent->layout(), other))
                    continue;
                if (w->geometry().intersects(other->geometry()))
                    faults << layoutName(w) + u" overlaps " + layoutName(other);
            }
        }

        if (const auto* label = qobject_cast<const QLabel*>(w);
            label && !label->wordWrap() && !label->text().isEmpty() && label->textFormat() == Qt::PlainText) {
            int widest = 0;
            for (const QString& line : label->text().split(u'\n'))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            if (label->contentsRect().width() < widest)
                faults << layoutName(w) + u" is cut: " + QString::number(label->contentsRect().width()) +
                              u" of " + QString::number(widest);
        }
        if (const auto* text = qobject_cast<const TextLabel*>(w);
            text && !text->text().isEmpty() && text->height() < text->heightForWidth(text->width()))
            faults << layoutName(w) + u" has lines cut off";
    }
    return faults;
}

// Use as EXPECT_TRUE(laidOutWell(widget)): a failure lists every fault.
inline ::testing::AssertionResult laidOutWell(const QWidget& root) {
    const QStringList faults = layoutFaults(root);
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(u'\n').toStdString();
}

} // namespace ludora::test

#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <utility>

/// The visible texts of a sheet that don't fit where they stand: a label or button smaller than
/// its text needs, a line edit whose prompt is cut, or any of them reaching past the sheet's edge
/// (past a scrolled page's width, inside a scroll area). Each as "class: text".
inline QStringList clippedTexts(QDialog &sheet)
{
    QStringList clipped;
    const auto outside = [&sheet](QWidget *widget) {
        QWidget *bound = &sheet;
        for (QWidget *up = widget->parentWidget(); up && up != &sheet; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                bound = area->widget();
                break;
            }
        }
        const QRect rect(widget->mapTo(bound, QPoint(0, 0)), widget->size());
        return rect.left() < 0 || rect.right() >= bound->width();
    };
    for (QWidget *widget : sheet.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&sheet))
            continue;
        QString text;
        bool fits = true;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
            if (text.isEmpty() || label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            if (label->wordWrap()) {
                // Wrapping breaks between words only: the longest must fit on a line of its own.
                int longestWord = 0;
                for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
                    longestWord = std::max(longestWord, label->fontMetrics().horizontalAdvance(word));
                fits =
                    label->width() >= longestWord && label->height() >= label->heightForWidth(label->width());
            } else {
                fits = label->width() >= label->sizeHint().width() &&
                       label->height() >= label->sizeHint().height();
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text();
            if (text.isEmpty())
                continue;
            fits = button->width() >= button->sizeHint().width() &&
                   button->height() >= button->sizeHint().height();
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            text = field->placeholderText();
            if (text.isEmpty())
                continue;
            // The frame and the line edit's own margin of 2 at each side.
            const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
            fits = field->fontMetrics().horizontalAdvance(text) <= field->width() - 2 * frame - 4;
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            text = combo->currentText();
            fits = combo->width() >= combo->sizeHint().width();
        } else {
            continue;
        }
        if (!fits || outside(widget))
            clipped.append(QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(": ") +
                           text);
    }
    return clipped;
}

/// A sheet presented over a stand-in of the library window, as the window presents it; the
/// arguments are the sheet's own, the window is added as its parent.
template <class SheetType>
struct Presented
{
    QWidget window;
    SheetType *sheet;

    template <class... Args>
    explicit Presented(Args &&...args) : sheet(new SheetType(std::forward<Args>(args)..., &window))
    {
        window.resize(980, 650);
        window.show();
        sheet->open();
    }
};

#pragma once
// The operator's input to a parameter dialog, sent as events: a box gaining and leaving the focus,
// a text typed and tabbed on from, and a list box's entries.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

namespace taviro::test {

inline void focus_in(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

inline void focus_out(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent e(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &e);
}

// Types a text and tabs on.
inline void enter(QLineEdit* box, const QString& text)
{
    focus_in(box);
    box->setText(text);
    focus_out(box);
}

inline void enter(QComboBox* box, const QString& text)
{
    focus_in(box);
    box->setEditText(text);
    focus_out(box);
}

// Sets a text (no focus-in first) and leaves the box.
inline void leave(QLineEdit* box, const QString& text)
{
    box->setText(text);
    focus_out(box);
}

// Each box, entered, has its whole text selected once the events have run.
inline void expect_selects_on_entry(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        box->deselect();
        focus_in(box);
        QApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

inline QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Clicks the dialog's "OK" button: the dialog's result, or Accepted when OK unloaded the dialog.
inline int click_ok(QDialog* d)
{
    QPointer<QDialog> dialog = d;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->text() == "OK") {
            b->click();
            break;
        }
    }
    return dialog ? dialog->result() : int(QDialog::Accepted);
}

}  // namespace taviro::test

// The Qt prompts (QMessageBox, QInputDialog) and the process-wide prompts pointer.
#include "prompts.h"

#include "modal.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace taviro {

namespace {

// Answers message boxes and input boxes with modal Qt dialogs, or with a replacement installed for
// the whole process. Callers of prompts() get one lasting wrapper, which holds an OperatorWait
// while it forwards the call to the installed object or, failing that, to the Qt one. The choice
// is made anew at each call, so a reference kept from prompts() follows later replacements. The
// dialogs run through run_modal, and their results are translated into PromptAnswer or an optional
// text.
class QtPrompts : public Prompts {
public:
    PromptAnswer message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override
    {
        // With no active window the parent is null and the box stands on its own.
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(title);
        switch (icon) {
        case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
        case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons set;
        // The answer that commits to least among the buttons shown; it serves both as the Escape
        // button and as the fallback below.
        QMessageBox::StandardButton escape = QMessageBox::Ok;
        switch (buttons) {
        case PromptButtons::Ok: set = QMessageBox::Ok; escape = QMessageBox::Ok; break;
        case PromptButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
        case PromptButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
        case PromptButtons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        }
        box.setStandardButtons(set);
        box.setEscapeButton(escape);
        run_modal(&box);
        // With no clicked button this yields NoButton and falls through to the second switch: a
        // YesNo box closed that way answers No, an Ok box answers Ok.
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok: return PromptAnswer::Ok;
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Cancel: return PromptAnswer::Cancel;
        default: break;
        }
        // Closed without a button: what Escape would have answered.
        switch (escape) {
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Cancel: return PromptAnswer::Cancel;
        default: return PromptAnswer::Ok;
        }
    }

    std::optional<QString> input_box(const QString& prompt, const QString& title,
                                     const QString& default_text) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setLabelText(prompt);
        dialog.setWindowTitle(title);
        dialog.setTextValue(default_text);
        // Keeps cancelling apart from accepting an empty field, which returns an empty string
        // rather than nullopt.
        if (run_modal(&dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
};

// A plain pointer that owns nothing: an installed object must outlive its use here, until
// set_prompts replaces it.
Prompts* installed = nullptr;

Prompts& current()
{
    static QtPrompts qt_prompts;
    return installed ? *installed : qt_prompts;
}

// Every box waits for the operator while it is up, whoever answers it.
class OperatorPrompts : public Prompts {
public:
    PromptAnswer message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override
    {
        // Lives until the answer is back and is released on an exception too; being in the
        // wrapper, it also covers installed replacements.
        OperatorWait wait;
        return current().message(text, title, icon, buttons);
    }
    std::optional<QString> input_box(const QString& prompt, const QString& title,
                                     const QString& default_text) override
    {
        OperatorWait wait;
        return current().input_box(prompt, title, default_text);
    }
};

}  // namespace

Prompts& prompts()
{
    // Built on first use and never swapped, so the returned reference stays good while set_prompts
    // changes what stands behind it.
    static OperatorPrompts operator_prompts;
    return operator_prompts;
}

Prompts* set_prompts(Prompts* p)
{
    // Handing back the old pointer lets a caller restore it afterwards, so replacements can be
    // nested.
    Prompts* previous = installed;
    installed = p;
    return previous;
}

}  // namespace taviro

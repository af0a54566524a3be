// The batch chooser: list, Delete, Delete all, OK and Cancel.
#include "DlgLoadData.h"

#include "platform/window_units.h"
#include "batch_catalog.h"
#include "core/batch_values.h"
#include "core/database_failure.h"

#include "core/function_module.h"
#include "core/shared_state.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "platform/tab_order.h"

#include <QPushButton>
#include <cmath>

namespace taviro {

namespace {

// Lets the operator pick one stored batch of the current function, or delete one or all of them,
// and passes the pick back through the shared state. The constructor builds the widgets and fills
// the list, so batch_kind and the current function must be set before it runs. Clicks, key moves
// and refills all go through choose, which keeps chosen_name and state_.batch_name equal. A
// confirmed deletion runs through the batch catalog and then refills the list. Closing ends in
// done, which blanks the name unless OK was pressed.
const QString kSystemMessage = QStringLiteral("System Message");

}  // namespace

DlgLoadData::DlgLoadData(SharedState& state, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setWindowTitle(QStringLiteral("Select a batch name"));
    // CustomizeWindowHint switches off the default title bar hints, so just the title and the
    // close button named here are requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Layout in twips (1440 per inch).
    auto px = [this](int twips) { return twips_to_px(this, twips); };
    setFixedSize(px(6030), px(4890));

    msgData = new Grid(this);
    msgData->setGeometry(px(120), px(120), px(4332), px(4632));
    msgData->set_fixed_cols(0);
    // Row 0 is the header, so the name at index i stands in row i + 1 and a row count of 1 means
    // an empty list.
    msgData->set_fixed_rows(1);
    msgData->set_cols(1);
    msgData->set_rows(1);
    msgData->setFont(QFont(QStringLiteral("MingLiU"), 12));
    QPalette pal = msgData->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    msgData->setPalette(pal);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(px(4680), px(120), px(1215), px(375));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(px(4680), px(600), px(1215), px(375));
    Command1[0] = new QPushButton(QStringLiteral("Delete"), this);
    Command1[0]->setGeometry(px(4680), px(1620), px(1215), px(375));
    Command1[1] = new QPushButton(QStringLiteral("Delete all"), this);
    Command1[1]->setGeometry(px(4680), px(2100), px(1215), px(375));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one. With this off, Enter goes to OK even while Delete has the focus.
    for (QPushButton* b : {OKButton, CancelButton, Command1[0], Command1[1]})
        b->setAutoDefault(false);
    OKButton->setDefault(true);
    set_tab_order({OKButton, CancelButton, msgData, Command1[0], Command1[1]});

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(msgData, &Grid::cell_clicked, this, [this](int row, int) { msgData_Click(row); });
    // Moving the highlight with the keys chooses too, so OK and Delete act on the row shown.
    connect(msgData, &Grid::current_cell_changed, this, [this](int row, int) { msgData_Click(row); });

    // Form_Load
    ok_pressed = false;
    msgData->set_format_string(QStringLiteral("<    Batch Name                    "));
    msgData->set_text_color(0, 0, QColor(0, 0, 255));
    // Comes last because it needs the grid in place and already chooses the first name.
    load_batch_list();
}

void DlgLoadData::choose(const QString& name)
{
    chosen_name = name;
    state_.batch_name = name;
}

// A failed query is reported but does not end the refill: the grid is rebuilt from whatever names
// came back.
void DlgLoadData::load_batch_list()
{
    const BatchList list = list_batches(state_.batch_kind, batch_function_name(state_));
    if (!list.result.ok)
        tell_database_failure(DatabaseTask::List, list.result);
    // Without the block, changing the rows and the current cell could call msgData_Click on a
    // half-filled grid; the choice is made directly below instead.
    const QSignalBlocker block(msgData);
    msgData->set_rows(1);
    msgData->set_rows(1 + int(list.names.size()));
    for (int i = 0; i < list.names.size(); ++i)
        msgData->set_text(i + 1, 0, list.names[i]);
    // An empty list chooses nothing, so a name just deleted is never handed back.
    choose(list.names.isEmpty() ? QString() : list.names.first());
    if (!list.names.isEmpty())
        msgData->set_current_cell(1, 0);
}

void DlgLoadData::msgData_Click(int row)
{
    // With three names rows() is 4: rows 1 to 3 choose, while 0, -1 and 4 do not.
    if (row < 1 || row >= msgData->rows()) {
        // The header chooses nothing; the highlight stays on the chosen name.
        const QSignalBlocker block(msgData);
        // Searching by text is enough, as the catalog returns each name once.
        for (int r = 1; r < msgData->rows(); ++r)
            if (msgData->text(r, 0) == chosen_name && !chosen_name.isEmpty())
                msgData->set_current_cell(r, 0);
        return;
    }
    choose(msgData->text(row, 0));
}

void DlgLoadData::OKButton_Click()
{
    // Must be set before accept, which calls done; done would otherwise clear the chosen name.
    ok_pressed = true;
    accept();
}

void DlgLoadData::CancelButton_Click()
{
    choose(QString());
    reject();
}

void DlgLoadData::Command1_Click(int16_t Index)
{
    const QString fn = batch_function_name(state_);
    SqlResult result;
    if (Index == 0) {
        // Only the header is left, so there is nothing to delete and no question is asked.
        if (msgData->rows() <= 1)
            return;
        if (prompts().message(QStringLiteral("Are you sure to delete this batch name ?"), kSystemMessage,
                              PromptIcon::Information, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return;
        // Deletes by chosen_name rather than by the grid's row, so the two must stay in step;
        // msgData_Click sees to that.
        result = delete_batch(state_.batch_kind, fn, chosen_name);
    } else if (Index == 1) {
        if (prompts().message(QStringLiteral("Are you sure to delete entire batch ?"), kSystemMessage,
                              PromptIcon::Information, PromptButtons::OkCancel) != PromptAnswer::Ok)
            return;
        result = delete_all_batches(state_.batch_kind, fn);
    } else {
        return;
    }
    if (!result.ok)
        tell_database_failure(DatabaseTask::Delete, result);
    // Also runs after a failed deletion, so the list shows what the database still holds. The
    // choice moves to the first name, not to the neighbour of the deleted one.
    load_batch_list();
}

void DlgLoadData::done(int result)
{
    // Every way out but OK (Cancel, Escape, the close box) returns no name.
    if (!ok_pressed)
        choose(QString());
    // Comes after the name is settled, because QDialog::done closes the dialog and emits finished.
    QDialog::done(result);
}

}  // namespace taviro

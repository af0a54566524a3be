#pragma once
// DlgLoadData, "Select a batch name": lists the current function's stored batches, deletes one
// or all of them, and hands the chosen name back in batch_name.

#include <QDialog>
#include <QString>
#include <cstdint>

class QPushButton;

namespace taviro {

class Grid;
struct SharedState;

// Shown through run_modal. Only OK leaves a name in batch_name; every other way out leaves "".
class DlgLoadData : public QDialog {
    Q_OBJECT
public:
    explicit DlgLoadData(SharedState& state, QWidget* parent = nullptr);

    // Fills the list; the first name becomes the chosen one, and an empty list chooses nothing.
    void load_batch_list();

    // Handlers, public so tests act as the operator does.
    void msgData_Click(int row);
    void OKButton_Click();
    void CancelButton_Click();
    void Command1_Click(int16_t Index);  // 0 Delete, 1 Delete all

    QString chosen_name;
    bool ok_pressed = false;

    Grid* msgData = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Command1[2]{};

public slots:
    void done(int result) override;

private:
    void choose(const QString& name);

    SharedState& state_;
};

}  // namespace taviro

#pragma once
// The answer to File > Load data / Load parameter's chooser: it picks batch `name` and takes it;
// any other dialog keeps its own result, so a setup dialog that opens is cancelled.

#include "platform/grid.h"
#include "storage/DlgLoadData.h"

#include <QDialog>
#include <QString>

namespace taviro::test {

inline auto pick_batch(const QString& name)
{
    return [name](QDialog* dialog) {
        if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
            for (int r = 1; r < chooser->msgData->rows(); ++r)
                if (chooser->msgData->text(r, 0).trimmed() == name)
                    chooser->msgData_Click(r);
            chooser->OKButton_Click();
        }
        return dialog->result();
    };
}

}  // namespace taviro::test

#pragma once
// A function's batches as the storage frame stores and loads them: its parameter rows, its data
// rows and the checks of rows read back. Each function with batches implements it in its own
// folder; the storage frame (src/storage) calls it through the function's registration.

#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace taviro {

class ResultWindow;
struct SharedState;

// One data row of table data without the batch's shared values: ParaSeqNo, ParaValue and
// DataSet (a null QVariant where the row has none).
using BatchRow = QVariantList;

// One data row read back: ParaValue, DataSet and ParaSeqNo as stored.
struct StoredRow {
    QString value;
    QVariant data_set;
    QVariant seq;
};

// A batch whose rows passed every check, ready to be taken; nothing has changed yet.
class LoadedBatch {
public:
    virtual ~LoadedBatch() = default;
    // The loaded parameters into the function's record.
    virtual void take_parameters(SharedState& state) = 0;
    // The loaded data into the record and the result window, which is loaded, its parameters
    // reloaded and its form cleared (`window` null when the function has none).
    virtual void show_data(SharedState& state, ResultWindow* window) = 0;
};

class FunctionBatches {
public:
    virtual ~FunctionBatches() = default;

    // The parameter dialog's report texts (the dialog loaded hidden when it is not loaded).
    virtual ReportTexts report_texts(SharedState& state) const = 0;
    // The parameter dialog's reload_parameter; the dialog is loaded hidden when needed.
    virtual void reload_parameter(SharedState& state) const = 0;
    // The last step of "Load parameter", after the result window's clear_form; nothing by default.
    virtual void after_parameter_load(SharedState&) const {}

    // The parameter rows in ParaSeqNo order.
    virtual QStringList parameter_rows(SharedState& state) const = 0;
    // The 'P' rows of "Save data"; the parameter rows unless the function stores fewer there.
    virtual QStringList data_parameter_rows(SharedState& state) const { return parameter_rows(state); }
    // The data rows of "Save data", in ParaSeqNo order within each DataSet.
    virtual std::vector<BatchRow> data_rows(SharedState& state) const = 0;
    // The 'V' rows "Save data" writes after the 'D' rows (the kinetics output cells); none by default.
    virtual std::vector<BatchRow> value_rows(SharedState&) const { return {}; }
    // True when "Load data" also selects the batch's 'V' rows and hands them to read_with_values.
    virtual bool has_value_rows() const { return false; }

    // Reads and checks a batch: its parameter rows and, for a data batch, its data rows in
    // DataSet, ParaSeqNo order (`data` null for a parameter batch). nullptr: the batch is damaged.
    virtual std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                              const std::vector<StoredRow>* data) const = 0;
    // read with the ParaValue texts of the 'V' rows in ParaSeqNo order (has_value_rows only).
    virtual std::unique_ptr<LoadedBatch> read_with_values(SharedState& state, const QStringList& parameters,
                                                          const std::vector<StoredRow>* data,
                                                          const QStringList&) const
    {
        return read(state, parameters, data);
    }
};

}  // namespace taviro

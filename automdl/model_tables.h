// The AutomaticModelChoice-type tables of the automatic model choice: one
// data object in the state's slot, shown by one template table at a time.
#pragma once

#include "automdl/decisions.h"
#include "common/procstate.h"
#include "numeric/missing.h"
#include "zov/bind/formats.h"

namespace zov {

// Defines the data object (defamc with `label`, 1942, 1949 or 2090, and
// extra columns for 1949) and opens its table on the template `x12Form`
// named `name`; an open table is closed first.
void openModelChoice(outputContext& state, int label, int extraColumns,
                     const char* x12Form, const char* name);
// Opens the table of the models the order search (search) or the
// differencing test estimates, AutoChoiceModel or UnitRootTestModel, in the
// shared slot; the model number starts at 1.
void openModelRows(outputContext& state, bool search);
// The rows of the model in the tables: one per ARMA coefficient (with the
// method text of message `method`, 0 to keep it) and, withCriteria, one
// with its BIC and BIC2; the model number advances.
void modelRows(outputContext& out, arimaModelTables& arima, int method,
               bool withCriteria, double bic, double bic2);
// The Best5Model table: one row per filled entry of the list.
void best5Table(outputContext& state, const bestFive& list);
// The UnitRootTest table: one row with the differencing orders found.
// meanText: the message that the MeanSignificant column shows (0: the
// column is absent).
void unitRootTable(outputContext& state, int d, int D, int meanText = 0);
// Closes the open table (footnote message, 0 none) and empties the slot.
void closeModelChoice(outputContext& state, int footnote = 0);
// Fills the order fields of the row record (p, P, d, D, q, Q).
void setRowOrders(outputRows& state, const modelOrders& m);
// The FinalModelChoice table of the selection from candidate models for
// the orders m (a negative order: no model, with footnote 637/2124).  The
// row names the chosen candidate (`candidate`, null: the automatic
// identification's text) and shows the Ljung-Box confidence and residual
// standard error of the model it names (missing when not known).
int prtfmc(outputContext& out, regressionLists& regression,
           const modelOrders& m, int flag, const char* candidate = nullptr,
           double confidence = kMissing, double residualSe = kMissing);
// An "AutomdlNote" note with the message's text.
void automdlNote(outputObjects& state, int number, msgArgs args = {});

}  // namespace zov

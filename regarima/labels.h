// Label texts of regressors and regression groups for messages and tables
// (rgrname, rgrnamt, grpname) and their names in the model-information
// output (rgrmdl, grpmdl, usrmdl).  A label code is a 637 message number;
// for the model-information names the codes 300..355 are read as 400..455.
//
// Each builder writes at most size - 1 characters into the buffer, ends them
// with a NUL and returns their number (0 when the item does not exist).
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "zov/bind/supervisor.h"

namespace zov {

int rgrname(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
            stepControl& control, int i, char* buffer, int size);
int rgrnamt(const outputLabels& labels, const userRegressorTables& userTables,
            const seriesSpans& spans, int type, std::int32_t labelCode,
            std::int32_t parameter, char* buffer, int size);
// The label of a regressor that is not in the list, for a message that
// refuses it: rgrnamt's, and for the types rgrnamt leaves blank the label
// text (with the observation's date for an outlier the user gave).
int refusedName(const outputLabels& labels,
                const userRegressorTables& userTables, const seriesSpans& spans,
                int type, std::int32_t labelCode, std::int32_t parameter,
                char* buffer, int size);
int grpname(regressionLists& regression, stepControl& control, int g,
            char* buffer, int size);
// value := the parameter where the name does not hold it, else missing.
int rgrmdl(const groupLayout& groupLayout, const outputLabels& labels,
           const regarimaWork& regarima, const seriesSpans& spans, int i,
           char* buffer, int size, double& value);
int grpmdl(regressionLists& state, int g, char* buffer, int size);
int usrmdl(const regressionLists& regression,
           const userRegressorSettings& userSettings, int k, char* buffer,
           int size);

// Message `number` of catalogue 637 with its arguments into the buffer,
// NUL-terminated; the length is clamped to 0..size-1.
int labelText(char* buffer, int size, int number, msgArgs args = {});

}  // namespace zov

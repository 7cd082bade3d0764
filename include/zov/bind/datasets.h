// Bindings of the data-set and BY-group services (group grpDataSets).  The
// records they pass are in zov/dataset.h.
//
// Statuses: 0 success; a positive status at the end of the data; a negative
// status on failure (kNoSuchVariable, kHostNoMemory or a host failure).  A
// binding whose slot is empty answers -1.
#pragma once

#include <cstdint>

#include "zov/bind/binding.h"
#include "zov/dataset.h"

namespace zov {

// xdsopen(&data set, request, -1, 1): opens library.member for input
// (request mode kOpenInput) or output (kOpenOutput).
using xdsopen_fn = int(dataSetHandle** dataSet, const openRequest* request,
                       int reserved, int count);
inline int xdsopen(dataSetHandle** dataSet, const openRequest* request,
                   int reserved = -1, int count = 1) {
  return ZOV_BOUND(grpDataSets, xdsopen)
      .orFail(-1, dataSet, request, reserved, count);
}

// xdsclose(data set, 0): closes; an output data set replaces the member of
// that name only now, when it is complete.  Mode 1 drops an output data set
// (the member keeps what it had) with a warning that it was not completed;
// kCloseDropSilently drops it without one, after the module has said why.
inline constexpr int kCloseDropSilently = 2;
using xdsclose_fn = int(dataSetHandle* dataSet, int mode);
inline int xdsclose(dataSetHandle* dataSet, int mode = 0) {
  return ZOV_BOUND(grpDataSets, xdsclose).orFail(-1, dataSet, mode);
}

// xdsvnum(data set, name, length, &number, 0): the 1-based number of a
// variable (case and trailing blanks ignored); kNoSuchVariable when none.
using xdsvnum_fn = int(dataSetHandle* dataSet, const char* name, int length,
                       int* number, int flags);
inline int xdsvnum(dataSetHandle* dataSet, const char* name, int length,
                   int* number, int flags = 0) {
  return ZOV_BOUND(grpDataSets, xdsvnum)
      .orFail(-1, dataSet, name, length, number, flags);
}

// xdsvres(data set, mode, &analysis list, excluded lists, their count):
// completes the analysis-variable list.  An empty list becomes every numeric
// variable of the data set that is in none of the excluded lists (the BY, ID,
// DATE= and user variables), in data-set order; the array is the host's and
// lives while the data set is open.  A given list is checked: with mode 1
// every variable must be numeric (a negative status after the host's message
// otherwise).
using xdsvres_fn = int(dataSetHandle* dataSet, int mode,
                       variableNumberList* list,
                       const variableNumberList* excluded, int excludedCount);
inline int xdsvres(dataSetHandle* dataSet, int mode, variableNumberList* list,
                   const variableNumberList* excluded, int excludedCount) {
  return ZOV_BOUND(grpDataSets, xdsvres)
      .orFail(-1, dataSet, mode, list, excluded, excludedCount);
}

// xdsattr(data set, code, &value): reads an attribute (kAttr* codes of
// zov/dataset.h give the value's type); code 22 sets the label.
using xdsattr_fn = int(dataSetHandle* dataSet, int code, void* value);
inline int xdsattr(dataSetHandle* dataSet, int code, void* value) {
  return ZOV_BOUND(grpDataSets, xdsattr).orFail(-1, dataSet, code, value);
}

// xdsbegin(data set): reading may start (after the bindings).
using xdsbegin_fn = int(dataSetHandle* dataSet);
inline int xdsbegin(dataSetHandle* dataSet) {
  return ZOV_BOUND(grpDataSets, xdsbegin).orFail(-1, dataSet);
}

// xdsilst(data set, count, &list): an input transfer list for count bindings.
using xdsilst_fn = int(dataSetHandle* dataSet, int count, transferList** list);
inline int xdsilst(dataSetHandle* dataSet, int count, transferList** list) {
  return ZOV_BOUND(grpDataSets, xdsilst).orFail(-1, dataSet, count, list);
}

// xdsbind(list, variable, flags, buffer, buffer length, 8, 0, 0): numbers get
// an 8-byte buffer (a double), texts a buffer of their width (blank-padded).
// Flags 0 bind the variable as it is.  kBindAsNumber and kBindAsText ask for
// that type: a variable of the other type is converted as it is moved (a
// number becomes its formatted text, "." when missing; a text is read as a
// number or date, missing when it is none).
// (kBindAsNumber, kBindAsText: zov/dataset.h.)
using xdsbind_fn = int(transferList* list, int number, int flags, void* buffer,
                       int bufferLength, int numericLength, int reserved1,
                       int reserved2);
inline int xdsbind(transferList* list, int number, int flags, void* buffer,
                   int bufferLength, int numericLength = 8, int reserved1 = 0,
                   int reserved2 = 0) {
  return ZOV_BOUND(grpDataSets, xdsbind)
      .orFail(-1, list, number, flags, buffer, bufferLength, numericLength,
              reserved1, reserved2);
}

// xdsidone(list): completes an input list.
using xdsidone_fn = int(transferList* list);
inline int xdsidone(transferList* list) {
  return ZOV_BOUND(grpDataSets, xdsidone).orFail(-1, list);
}

// xdsifree(list): frees an input list (after a failed set-up).
using xdsifree_fn = int(transferList* list);
inline int xdsifree(transferList* list) {
  return ZOV_BOUND(grpDataSets, xdsifree).orFail(-1, list);
}

// xdsmvin(list, 0): the current observation's values into the bound buffers.
using xdsmvin_fn = int(transferList* list, int flags);
inline int xdsmvin(transferList* list, int flags = 0) {
  return ZOV_BOUND(grpDataSets, xdsmvin).orFail(-1, list, flags);
}

// xdsolst(data set, count, flags, &list): an output definition list.
using xdsolst_fn = int(dataSetHandle* dataSet, int count, int flags,
                       transferList** list);
inline int xdsolst(dataSetHandle* dataSet, int count, int flags,
                   transferList** list) {
  return ZOV_BOUND(grpDataSets, xdsolst)
      .orFail(-1, dataSet, count, flags, list);
}

// xdsvinit(record): a description reset to its defaults (numeric, 8 bytes,
// no label, no format).
using xdsvinit_fn = int(variableDescription* record);
inline int xdsvinit(variableDescription* record) {
  return ZOV_BOUND(grpDataSets, xdsvinit).orFail(-1, record);
}

// xdsdefv(list, record, 0, buffer, length, 0, 0): defines one output
// variable from the record and binds it to the buffer.
using xdsdefv_fn = int(transferList* list, const variableDescription* record,
                       int flags, void* buffer, int length, int reserved1,
                       int reserved2);
inline int xdsdefv(transferList* list, const variableDescription* record,
                   int flags, void* buffer, int length, int reserved1 = 0,
                   int reserved2 = 0) {
  return ZOV_BOUND(grpDataSets, xdsdefv)
      .orFail(-1, list, record, flags, buffer, length, reserved1, reserved2);
}

// xdscopyv(list, input, numbers or null, count, 0): output variables that
// copy input variables and take their values from the input's current
// observation at each write.  Null numbers: the first count variables.
using xdscopyv_fn = int(transferList* list, dataSetHandle* input,
                        const int* numbers, int count, int flags);
inline int xdscopyv(transferList* list, dataSetHandle* input,
                    const int* numbers, int count, int flags = 0) {
  return ZOV_BOUND(grpDataSets, xdscopyv)
      .orFail(-1, list, input, numbers, count, flags);
}

// xdsodone(list): creates the output variables in the order defined.
using xdsodone_fn = int(transferList* list);
inline int xdsodone(transferList* list) {
  return ZOV_BOUND(grpDataSets, xdsodone).orFail(-1, list);
}

// xdsmvout(list, 0): the bound buffers into the observation to be written.
using xdsmvout_fn = int(transferList* list, int flags);
inline int xdsmvout(transferList* list, int flags = 0) {
  return ZOV_BOUND(grpDataSets, xdsmvout).orFail(-1, list, flags);
}

// xdsqry(block with code 7, buffer): the current observation number (1-based,
// 0 before the first read) in the block's directAccess word.
using xdsqry_fn = int(dataSetRequest* block, void* buffer);
inline int xdsqry(dataSetRequest* block, void* buffer = nullptr) {
  return ZOV_BOUND(grpDataSets, xdsqry).orFail(-1, block, buffer);
}

// xdsreq(block): code 3 reads observation directAccess (1-based), 5 the last
// one, 11 the next; the observation comes back in the block and becomes the
// data set's current one.  Nonzero on failure or when there is none.
using xdsreq_fn = int(dataSetRequest* block);
inline int xdsreq(dataSetRequest* block) {
  return ZOV_BOUND(grpDataSets, xdsreq).orFail(-1, block);
}

// xdsvget(data set, variable, &value): a numeric value of the current
// observation; nonzero without a current observation or for a text.
using xdsvget_fn = int(dataSetHandle* dataSet, int number, double* value);
inline int xdsvget(dataSetHandle* dataSet, int number, double* value) {
  return ZOV_BOUND(grpDataSets, xdsvget).orFail(-1, dataSet, number, value);
}

// XBYGET(block): the next observation of the current BY group in the
// handle's byObservation word (and as its current observation), null at the
// end of the group.
using XBYGET_fn = int(dataSetRequest* block);
inline int XBYGET(dataSetRequest* block) {
  return ZOV_BOUND(grpDataSets, XBYGET).orFail(-1, block);
}

// xbyadd(primary, second): attaches the second data set to the primary's BY
// groups (grouped by the primary's BY variables; xbymatch follows them).
using xbyadd_fn = int(dataSetHandle* primary, dataSetHandle* second);
inline int xbyadd(dataSetHandle* primary, dataSetHandle* second) {
  return ZOV_BOUND(grpDataSets, xbyadd).orFail(-1, primary, second);
}

// xbynext(data set): advances to the next BY group.  0 when there is none
// (or the data are out of order, after the host's error); otherwise the
// 1-based position of the first BY variable whose value changed (1 for the
// first group, and for the single group of a data set without BY variables).
using xbynext_fn = int(dataSetHandle* dataSet);
inline int xbynext(dataSetHandle* dataSet) {
  return ZOV_BOUND(grpDataSets, xbynext).orFail(0, dataSet);
}

// xbyrwnd(data set, 66): back to the first observation of the current group
// (of the data set when it has no groups); (data set, 70): follow the
// primary's new group (a data set attached with xbyadd).  0 on success.
using xbyrwnd_fn = int(dataSetHandle* dataSet, int mode);
inline int xbyrwnd(dataSetHandle* dataSet, int mode) {
  return ZOV_BOUND(grpDataSets, xbyrwnd).orFail(-1, dataSet, mode);
}

// xbymatch(primary, second): positions the second data set on its group
// whose BY values equal the primary's current group; 0 when found, 1 when
// the second has no such group (it then delivers no observation).
using xbymatch_fn = int(dataSetHandle* primary, dataSetHandle* second);
inline int xbymatch(dataSetHandle* primary, dataSetHandle* second) {
  return ZOV_BOUND(grpDataSets, xbymatch).orFail(-1, primary, second);
}

// xbyline(data set, &text): the length of the BY line of the current group
// ("Region=East Year=1990"); the pointer is the host's, valid until the next
// group.  0 and an empty text without BY variables.
using xbyline_fn = int(dataSetHandle* dataSet, const char** text);
inline int xbyline(dataSetHandle* dataSet, const char** text) {
  return ZOV_BOUND(grpDataSets, xbyline).orFail(0, dataSet, text);
}

// xbyset(primary, second, n): the second data set is grouped by the
// primary's first n BY variables; nonzero when it lacks one of them.
using xbyset_fn = int(dataSetHandle* primary, dataSetHandle* second, int n);
inline int xbyset(dataSetHandle* primary, dataSetHandle* second, int n) {
  return ZOV_BOUND(grpDataSets, xbyset).orFail(-1, primary, second, n);
}

// xbyvars(data set, &count, &numbers, 0, 0, 0, 0, 85): the BY variables; a
// DESCENDING variable's number is negative.  The array is the host's.
using xbyvars_fn = int(dataSetHandle* dataSet, int* count, const int** numbers,
                       int reserved1, int reserved2, int reserved3,
                       int reserved4, int request);
inline int xbyvars(dataSetHandle* dataSet, int* count, const int** numbers,
                   int reserved1 = 0, int reserved2 = 0, int reserved3 = 0,
                   int reserved4 = 0, int request = 85) {
  return ZOV_BOUND(grpDataSets, xbyvars)
      .orFail(-1, dataSet, count, numbers, reserved1, reserved2, reserved3,
              reserved4, request);
}

// xdsmtext(value, buffer, length): the text of a cell that a transfer list
// moved into a number binding as a missing value because it is no number
// (missingReadFromText: zov/dataset.h), copied to the buffer up to
// `length` characters; the length of the text, 0 for any other value.
using xdsmtext_fn = int(double value, char* buffer, int length);
inline int xdsmtext(double value, char* buffer, int length) {
  return ZOV_BOUND(grpDataSets, xdsmtext).orFail(0, value, buffer, length);
}

}  // namespace zov

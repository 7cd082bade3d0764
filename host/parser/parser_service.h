// The statement parser as a component of the host runtime, and the program
// runner that the zov command calls.
//
//   zov::host::installParserServices(rt);   // by installAllServices
//   auto outcome = zov::host::runProgram(rt, "prog.zov", descriptor->main);
//
// A program holds global statements (LIBNAME, OPTIONS) and procedure steps
// (PROC X12 ... RUN; and PROC X13 ... RUN;; QUIT;, the next PROC or the end
// of the program also end a step).  Each step runs through the procedure
// main routine; its statements are parsed when the main routine asks the
// host (xpsrun).  A step that fails does not stop the program: the next
// step runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"
#include "zov/module_protocol.h"

namespace zov::host {

void installParserServices(runtime& rt);

struct stepOutcome {
  std::string procedure;  // "X12", "X13", or the unknown name
  int line = 0;           // where PROC stands
  int returnCode = 0;
  bool ran = false;  // false: skipped (unknown procedure, no module)
};

struct programOutcome {
  std::vector<stepOutcome> steps;
  bool readFailed = false;   // the file could not be read
  bool textFaults = false;   // unterminated quote or comment, bad global
                             // statement, skipped step
  bool writeFailed = false;  // an output data set could not be written
  // The most severe return code of the steps (runtime::severityRank), or 0.
  int worstReturnCode = 0;
};

// Runs a program file.  Relative folders of LIBNAME are taken from the
// program file's folder.  `main` is the procedure main routine of the loaded
// module (null: every step is reported as not runnable).
programOutcome runProgram(runtime& rt, const std::string& path,
                          procedureMainRoutine main);

// Runs a program given as text; relative folders of LIBNAME are taken from
// `baseFolder` (empty: the current folder).
programOutcome runProgramText(runtime& rt, std::string_view text,
                              procedureMainRoutine main,
                              const std::string& baseFolder = "");

// A data set that a program names as LIBRARY.MEMBER with the library of
// one of its LIBNAME statements, and the file that holds it.
struct namedDataSet {
  std::string name;  // "LIBRARY.MEMBER", upper case
  std::filesystem::path file;
};

// The data sets of a program's text that live in the folders of its LIBNAME
// statements (relative folders taken from `baseFolder`), with every file of
// the folder that holds the member (its name in any case).  Read before
// the program runs, so that no file of the run's own (the log, the listing,
// the report) is taken over one of them.  The text is not checked: what is
// not a well-formed LIBNAME statement or a two-level name is passed over.
std::vector<namedDataSet> programDataSets(std::string_view text,
                                          const std::string& baseFolder);

}  // namespace zov::host

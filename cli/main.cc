// zov: runs a program of the statistical language with the X12/X13
// procedure module.
//
//   zov PROGRAM [--listing FILE] [--html FILE] [--log FILE] [-o NAME=VALUE]...
//   zov --version
//   zov --help
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "host/core/module_loader.h"
#include "host/core/runtime.h"
#include "host/core/temp_files.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"
#include "zov/codes.h"

namespace {

using namespace zov::cli;

constexpr char kUsage[] =
    "usage: zov PROGRAM [--listing FILE] [--html FILE] [--log FILE] "
    "[-o NAME=VALUE]...\n"
    "       zov --version | --help\n";

constexpr char kHelp[] =
    "Runs PROGRAM, a file of statements (OPTIONS, LIBNAME, PROC X12 / PROC "
    "X13,\nPROC EVENT and PROC DATEKEY steps),\n"
    "with the X12/X13 seasonal adjustment module.\n"
    "\n"
    "  --listing FILE   write the listing (tables and notes) to FILE\n"
    "  --html FILE      write the HTML report to FILE\n"
    "  --log FILE       write the log to FILE instead of standard error\n"
    "  -o NAME=VALUE    set a host option before the program runs; options:\n"
    "                   DEBUG, EVENTDS, INTERVALDS, LOCALE, YEARCUTOFF (also "
    "QZ_NAME_YEARCUTOFF)\n"
    "  --version        print the module's name and version\n"
    "  --help           print this text\n"
    "\n"
    "The module libzovx12.so is looked for in $ZOV_MODULE_PATH (a file or a\n"
    "folder), beside the build tree (../entry/), in ../lib/zov/, next to the\n"
    "command, and on the system's library path.\n"
    "\n"
    "Exit status (from the most severe step return code):\n"
    "  0  every step ended with return code 0\n"
    "  1  some BY group failed (108, 1008)\n"
    "  2  an output-object call failed (120)\n"
    "  3  data or specification error (1012, 1020)\n"
    "  4  statement or parse error (3000, 2000 and other parse statuses)\n"
    "  5  out of memory (1016)\n"
    "  6  internal error (9999, a negative host status)\n"
    "  7  interrupted by the user (the series being adjusted fails its BY "
    "group)\n"
    " 64  bad command line (an output file that is the program or one of its\n"
    "     data sets, too)\n"
    " 66  program cannot be read   69  module cannot be loaded\n"
    " 73  log, listing, report or a data set cannot be written (also a full "
    "disk\n"
    "     or a file over the size limit of ulimit -f); outweighs the others\n"
    "129  ended by SIGHUP, 143  ended by SIGTERM: the signal ends the process,"
    "\n"
    "     the log's last line says so, and the running step writes no data "
    "set\n";

struct arguments {
  std::string program;
  std::string listing;
  std::string html;
  std::string log;
  std::vector<std::pair<std::string, std::string>> options;
  bool version = false;
  bool help = false;
};

// Parses the command line; an error message and false when it is wrong.
bool parse(int argc, char** argv, arguments* a, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    if (arg == "--version") {
      a->version = true;
    } else if (arg == "--help" || arg == "-h") {
      a->help = true;
    } else if (arg == "--listing") {
      if (!value(&a->listing)) return false;
    } else if (arg == "--html") {
      if (!value(&a->html)) return false;
    } else if (arg == "--log") {
      if (!value(&a->log)) return false;
    } else if (arg == "-o") {
      std::string setting;
      if (!value(&setting)) return false;
      std::size_t eq = setting.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = "-o needs NAME=VALUE, not '" + setting + "'";
        return false;
      }
      a->options.emplace_back(setting.substr(0, eq), setting.substr(eq + 1));
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      *error = "unknown option '" + arg + "'";
      return false;
    } else if (a->program.empty()) {
      a->program = arg;
    } else {
      *error = "only one program can be run at a time";
      return false;
    }
  }
  if (!a->version && !a->help && a->program.empty()) {
    *error = "no program given";
    return false;
  }
  return true;
}

// Whether `output` is the file `other` (the same file under any name, or
// the same path when either does not exist yet).
bool sameFile(const std::filesystem::path& output,
              const std::filesystem::path& other) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(output, ec) && fs::exists(other, ec))
    return fs::equivalent(output, other, ec);
  return fs::weakly_canonical(output, ec) == fs::weakly_canonical(other, ec);
}

// The data set of the program (read or written by it) that `output` would
// be written over, or "".  The -o options can name data sets too.
std::string dataSetAt(const std::string& output, const arguments& a) {
  std::ifstream in(a.program, std::ios::binary);
  if (!in) return "";
  std::stringstream text;
  for (const auto& [name, value] : a.options)
    text << "options " << name << "=" << value << ";\n";
  text << in.rdbuf();
  const std::string base =
      std::filesystem::path(a.program).parent_path().string();
  for (const auto& ds : zov::host::programDataSets(text.str(), base))
    if (sameFile(output, ds.file)) return ds.name;
  return "";
}

// Why an output file cannot be written, or "" when it can: a folder in its
// place, or a folder that does not exist or cannot be written.
std::string unwritable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
  if (fs::exists(path, ec))
    return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return std::strerror(ENOENT);
  return ::access(folder.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
}

// An output over the program would destroy it before it is read, and one
// over a data set of the program would destroy the data: either is refused
// (with its message) before anything is written.
bool refusedOutputs(const arguments& args) {
  if (args.program.empty() || args.version) return false;
  for (const auto& [option, path] :
       {std::pair<const char*, const std::string&>{"--log", args.log},
        {"--listing", args.listing},
        {"--html", args.html}})
    if (!path.empty() && sameFile(path, args.program)) {
      std::fprintf(stderr,
                   "zov: %s %s is the program itself; name another file\n%s",
                   option, path.c_str(), kUsage);
      return true;
    }
  // Two outputs onto one file would leave only the one written last.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--log", &args.log},
      {"--listing", &args.listing},
      {"--html", &args.html}};
  for (std::size_t i = 0; i < std::size(outputs); ++i)
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const std::string &a = *outputs[i].second, &b = *outputs[j].second;
      if (a.empty() || b.empty() || !sameFile(b, a)) continue;
      std::fprintf(stderr,
                   "zov: %s %s and %s %s are one file; each output needs a "
                   "file of its own\n%s",
                   outputs[i].first, a.c_str(), outputs[j].first, b.c_str(),
                   kUsage);
      return true;
    }
  // Nor may it replace a data set that the program reads or writes.
  for (const auto& [option, path] :
       {std::pair<const char*, const std::string&>{"--log", args.log},
        {"--listing", args.listing},
        {"--html", args.html}}) {
    if (path.empty()) continue;
    const std::string ds = dataSetAt(path, args);
    if (ds.empty()) continue;
    std::fprintf(stderr,
                 "zov: %s %s is the data set %s of the program; name "
                 "another file\n%s",
                 option, path.c_str(), ds.c_str(), kUsage);
    return true;
  }
  return false;
}

}  // namespace

// The log file could not be written: standard error says so, and names
// the listing and report files whose failure the log lost.
static void sayLogLost(const std::string& log, int why) {
  std::fprintf(stderr, "zov: cannot write the log file %s: %s\n", log.c_str(),
               std::strerror(why));
  for (const std::string& lost : zov::host::report::failedDeliveries())
    std::fprintf(stderr, "zov: cannot write %s\n", lost.c_str());
}

// The listing and the report are written after the steps: a file that
// cannot be written is reported before any step runs.  The listing is
// written as each step (or BY group) ends, and the report at the end of the
// run: both files are emptied now, so that a run ended by a signal leaves
// the listing of what ended before it, and no file of an earlier run that
// could be taken for this one's.
static bool outputFilesReady(const arguments& args) {
  for (const auto& [option, path] :
       {std::pair<const char*, const std::string&>{"listing", args.listing},
        {"report", args.html}}) {
    if (path.empty()) continue;
    const std::string why = unwritable(path);
    if (!why.empty()) {
      std::fprintf(stderr, "zov: cannot write the %s file %s: %s\n", option,
                   path.c_str(), why.c_str());
      return false;
    }
  }
  for (const std::string* path : {&args.listing, &args.html})
    if (!path->empty()) std::ofstream(*path, std::ios::trunc);
  return true;
}

// Touches `bytes` of the stack below the caller's frame, a page at a
// time, so that the pages are mapped from now on.
[[gnu::noinline]] static void touchStack(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  volatile char* area = static_cast<volatile char*>(__builtin_alloca(bytes));
  for (std::size_t at = bytes; at >= kPage; at -= kPage) area[at - 1] = 0;
  area[0] = 0;
}

static bool stackReserved();
static int runWithHost(zov::host::runtime& rt, const arguments& args,
                       std::FILE* logFile);

static int run(int argc, char** argv) {
  arguments args;
  std::string error;
  if (!parse(argc, argv, &args, &error)) {
    std::fprintf(stderr, "zov: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (args.help) {
    std::fputs(kUsage, stdout);
    std::fputs("\n", stdout);
    std::fputs(kHelp, stdout);
    return kExitOk;
  }

  if (refusedOutputs(args)) return kExitUsage;

  std::FILE* logFile = nullptr;
  if (!args.log.empty()) {
    logFile = std::fopen(args.log.c_str(), "w");
    if (logFile == nullptr) {
      std::fprintf(stderr, "zov: cannot write the log file %s: %s\n",
                   args.log.c_str(), std::strerror(errno));
      return kExitCannotWrite;
    }
  }
  // Whole lines reach the file as they are logged: a run that a signal
  // ends leaves every line before its last one complete.
  if (logFile != nullptr) std::setvbuf(logFile, nullptr, _IOLBF, BUFSIZ);
  struct closer {
    std::FILE* f;
    ~closer() {
      if (f != nullptr) std::fclose(f);
    }
  } closeLog{logFile};

  zov::host::runtime rt(
      zov::host::logSettings{logFile != nullptr ? logFile : stderr, false});
  zov::host::installAllServices(rt);
  // Memory that runs out outside the steps (while the module is loaded,
  // the program read, the last outputs drawn) ends the run with exit
  // status 5 and says so in the log: the line is rendered now, while there
  // is memory for it, and the WORK folder goes as on every other way out.
  const std::string memoryLine =
      "ERROR: " + rt.messageText(zov::host::kCatHost, 23, {}) + "\n";
  try {
    return runWithHost(rt, args, logFile);
  } catch (const std::bad_alloc&) {
    // Said once for the run: a step that met it first has said it.
    if (!rt.memoryToldInRun())
      std::fputs(memoryLine.c_str(), logFile != nullptr ? logFile : stderr);
    try {
      zov::host::data::finish();
    } catch (const std::bad_alloc&) {
    }
    zov::host::removeRegisteredTempFiles();
    return kExitNoMemory;
  }
}

// The stack that the steps may take (the deepest run of the tests takes
// about 300 KB) is mapped while the run starts: under an address-space
// limit a stack that grows later can find no room, and the process would
// end by a signal where no step can say that memory ran out.  False when
// there is no room for it.
static bool stackReserved() {
  constexpr std::size_t kReserve = std::size_t{1} << 20;
  void* room = ::mmap(nullptr, kReserve, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, kReserve);
  touchStack(kReserve);
  return true;
}

static int runWithHost(zov::host::runtime& rt, const arguments& args,
                       std::FILE* logFile) {
  std::string error;
  for (const auto& [name, value] : args.options)
    if (!rt.setOption(name, value)) return kExitUsage;

  auto module = zov::host::loadedModule::openFirst(
      rt, zov::host::moduleCandidates(zov::host::executablePath()), &error);
  if (!module) {
    std::fprintf(stderr, "zov: cannot load the X12/X13 module: %s\n",
                 error.c_str());
    return kExitNoModule;
  }
  if (!stackReserved()) throw std::bad_alloc();
  if (args.version) {
    zov::versionRecord v = module->version();
    std::string name(module->descriptor().name, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::printf("%s %s (built %s)\n%s\n", name.c_str(), v.release, v.buildDate,
                v.description);
    return kExitOk;
  }

  std::FILE* program = std::fopen(args.program.c_str(), "r");
  std::error_code ec;
  if (program == nullptr || std::filesystem::is_directory(args.program, ec)) {
    const int why = program == nullptr ? errno : EISDIR;
    if (program != nullptr) std::fclose(program);
    std::fprintf(stderr, "zov: cannot read the program %s: %s\n",
                 args.program.c_str(), std::strerror(why));
    return kExitNoInput;
  }
  std::fclose(program);
  if (!outputFilesReady(args)) return kExitCannotWrite;

  zov::host::report::settings output;
  output.listingPath = args.listing;
  output.listingToStdout = args.listing.empty();
  output.htmlPath = args.html;
  // Each BY group's output is written (the listing) and drawn (the report)
  // and given back as the next group starts.
  output.streamListing = true;
  zov::host::report::configure(rt, output);
  zov::host::data::engineOptions data;
  if (auto cutoff = rt.options().integer("YEARCUTOFF"))
    data.yearCutoff = static_cast<int>(*cutoff);
  zov::host::data::configure(data);
  // Output groups of a BY group are headed by the BY line of DATA=, and the
  // first warning or error of a group in the log is preceded by it.
  auto byLine = [] {
    zov::host::data::engine* e = zov::host::data::current();
    return e != nullptr ? e->lastByLine() : std::string();
  };
  if (zov::host::report::reportWriter* writer = zov::host::report::current())
    writer->setByLineSource(byLine);
  rt.setByLineSource(byLine);

  zov::host::runtime::installInterruptHandler(kExitInterrupted);
  zov::host::programOutcome outcome =
      zov::host::runProgram(rt, args.program, module->mainRoutine());
  // The listing and the report of the last step are drawn now: memory that
  // runs out there leaves them incomplete, and the run says so.
  bool written = true;
  bool memoryShort = false;
  try {
    written = zov::host::report::finish();
  } catch (const std::bad_alloc&) {
    rt.message(zov::host::kCatHost, 22,
               {args.html.empty() ? "listing" : "listing or the report"});
    memoryShort = true;
  }
  // A listing or report cut short for want of memory is memory running
  // out: said once, where no step has said it already.
  if (zov::host::report::memoryFailed() && !memoryShort) {
    if (outcome.worstReturnCode != zov::kRcNoMemory && !rt.memoryToldInRun())
      rt.message(zov::host::kCatHost, 22,
                 {args.html.empty() ? "listing" : "listing or the report"});
    memoryShort = true;
  }
  zov::host::data::finish();
  // Everything written to standard output must have reached it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr,
                 "zov: cannot write the listing to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    written = false;
  }
  // A log over the size limit or on a full disk holds what fitted.
  if (logFile != nullptr) {
    errno = 0;
    const bool flushed = std::fflush(logFile) == 0 && !std::ferror(logFile);
    const int why = rt.logWriteError() != 0 ? rt.logWriteError()
                    : errno != 0            ? errno
                                            : EIO;
    if (!flushed || rt.logWriteError() != 0) {
      sayLogLost(args.log, why);
      written = false;
    }
  }
  if (outcome.readFailed) return kExitNoInput;
  if (rt.interrupted()) return kExitInterrupted;
  int status = exitStatusOf(outcome.worstReturnCode);
  if (memoryShort && status < kExitNoMemory) status = kExitNoMemory;
  // Faults of the program text outside the steps count as statement errors.
  if (outcome.textFaults && status < kExitStatements) status = kExitStatements;
  // A lost output outweighs every step status: the user must not take the
  // files for the run's results.
  if (!written || outcome.writeFailed) status = kExitCannotWrite;
  return status;
}

// Memory that runs out where no step or writer can say so (while the
// module is loaded, the program read, the log set up) ends the run with
// the status of memory that ran out, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("zov: out of memory; free memory, or run the program on a "
               "smaller series or fewer BY groups\n",
               stderr);
    zov::host::removeRegisteredTempFiles();
    return kExitNoMemory;
  }
}

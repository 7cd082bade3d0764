// Group and slot numbers of every host service the module calls.
//
// The host hands the module a table of service groups; each group is an
// array of routine addresses indexed by slot.  The numbering is ours (the
// host substitute in host/ fills the table with the same constants), so it
// only has to agree between the two sides of this header.
#pragma once

namespace zov {

// Numbers the host's services by a pair of constants: a group, whose value indexes the table of
// groups, and a slot, which indexes that group's array of addresses. The X-macro lists are the
// single source of the slots: each is expanded once into an enum, where position becomes number,
// and ZOV_SERVICES strings them together for code that must visit every service. The closing check
// holds each group within the fixed array size. Host and module must be built from the same lists,
// since inserting, removing or reordering an entry or a group shifts the numbers after it.
enum serviceGroup : int {
  grpSession = 0,    // pools, callbacks, named-object slots, text helpers
  grpHooks,          // module hook and name matching
  grpCollation,      // national-language collation
  grpSupervisor,     // messages, return code, conditions, options, log,
                     // formats, named objects, procedure instance
  grpLogPrint,       // printf-style log lines
  grpParser,         // statement parser and date construction
  grpUtility,        // utility files and variable descriptions
  grpDataSets,       // data sets and BY groups
  grpDateFunctions,  // date parts
  grpTextValues,     // text values for output attributes
  grpOutputRoot,     // root of the report writer
  grpCount
};

// One enumerator per service: X(group, name).  The slot of a service is its
// position inside its group.
#define ZOV_SERVICES_SESSION(X)                                               \
  X(grpSession, xmpnew)                                                       \
  X(grpSession, xmpempty) X(grpSession, xmpalloc) X(grpSession, xmpfree)      \
      X(grpSession, xcbmake) X(grpSession, xnoslot) X(grpSession, xnoset)     \
          X(grpSession, xnodel) X(grpSession, xstupper) X(grpSession, xstint) \
              X(grpSession, xnumput) X(grpSession, xmstext)                   \
                  X(grpSession, xctxnew) X(grpSession, xsesspoll)             \
                      X(grpSession, xfmnorm) X(grpSession, xsesscall)

// The order carries the meaning: xmodhook is slot 0, xcbfree 1 and xstcmp 2. A new service belongs
// at the end of its list, where it leaves the existing numbers alone.
#define ZOV_SERVICES_HOOKS(X) \
  X(grpHooks, xmodhook) X(grpHooks, xcbfree) X(grpHooks, xstcmp)

// Slots start again from 0 in each group, so xstcoll has the same slot as xmodhook and only the
// group tells them apart.
#define ZOV_SERVICES_COLLATION(X) \
  X(grpCollation, xstcoll) X(grpCollation, xstcolleq)

// Some families are split between groups: xmpnew is in the session list, but xmpdel, xmprealloc
// and xmpmake are here. A binding has to name the group whose list holds the service, because a
// slot means nothing by itself: slot 11 is xmpdel here and xmstext in the session group.
#define ZOV_SERVICES_SUPERVISOR(X)                                             \
  X(grpSupervisor, xrcset)                                                     \
  X(grpSupervisor, xmsput) X(grpSupervisor, xmsput0) X(grpSupervisor, xmsput2) \
      X(grpSupervisor, xmsfmt) X(grpSupervisor, xmsfmt0) X(                    \
          grpSupervisor, xcdpend) X(grpSupervisor, xcdmsg) X(grpSupervisor,    \
                                                             xcdstat)          \
          X(grpSupervisor, xcbcond) X(grpSupervisor, xbystart) X(              \
              grpSupervisor, xmpdel) X(grpSupervisor,                          \
                                       xmprealloc) X(grpSupervisor, xmpmake)   \
              X(grpSupervisor, xlogfmt) X(grpSupervisor, xlogtext) X(          \
                  grpSupervisor, xlognum) X(grpSupervisor, xlogend)            \
                  X(grpSupervisor, xlogtrc) X(grpSupervisor, xstfmt) X(        \
                      grpSupervisor, xstfmth) X(grpSupervisor, xstfmtn)        \
                      X(grpSupervisor, xfmfind) X(grpSupervisor, xfmread) X(   \
                          grpSupervisor, xfmwrite) X(grpSupervisor, xfmname)   \
                          X(grpSupervisor, xopval) X(grpSupervisor, xopnum) X( \
                              grpSupervisor, xopfetch)                         \
                              X(grpSupervisor, xoprel) X(                      \
                                  grpSupervisor, xnofind) X(grpSupervisor,     \
                                                            xnoname)           \
                                  X(grpSupervisor, xdsattrn) X(grpSupervisor,  \
                                                               xdsvfmt)        \
                                      X(grpSupervisor, xdssplit) X(            \
                                          grpSupervisor, xstnamck)             \
                                          X(grpSupervisor, xinbind) X(         \
                                              grpSupervisor, xinfill)          \
                                              X(grpSupervisor, xinget1) X(     \
                                                  grpSupervisor, xinget2)      \
                                                  X(grpSupervisor, xinget3) X( \
                                                      grpSupervisor, xinlast)  \
                                                      X(grpSupervisor, xrcmem)

// A group of one service still gets its own list, so that its slot and count come about in the
// same way as for the larger groups.
#define ZOV_SERVICES_LOGPRINT(X) X(grpLogPrint, xlogprt)

// The two date services at the end take slots 7 and 8 of this group, although the other date
// services have a group of their own.
#define ZOV_SERVICES_PARSER(X)                                            \
  X(grpParser, xpsrun)                                                    \
  X(grpParser, xpssem) X(grpParser, xpshook) X(grpParser, xpsaux)         \
      X(grpParser, xpsvlist) X(grpParser, xpsvlerr) X(grpParser, xpsvapp) \
          X(grpParser, xdtmake) X(grpParser, xdtparts)

// xdsvinfo and xdsrqst are numbered here, as slots 6 and 7, and not with the data set services
// that share their prefix.
#define ZOV_SERVICES_UTILITY(X)                                             \
  X(grpUtility, xutopen)                                                    \
  X(grpUtility, xutclose) X(grpUtility, xutread) X(grpUtility, xutwrite)    \
      X(grpUtility, xutseek) X(grpUtility, xutprep) X(grpUtility, xdsvinfo) \
          X(grpUtility, xdsrqst) X(grpUtility, xuttell)

// Names are taken letter for letter, so XBYGET keeps its capitals wherever its slot is used; it is
// slot 20, between xdsvget and xbyadd.
#define ZOV_SERVICES_DATASETS(X)                                               \
  X(grpDataSets, xdsopen)                                                      \
  X(grpDataSets, xdsclose) X(grpDataSets, xdsvnum) X(grpDataSets, xdsvres)     \
      X(grpDataSets, xdsattr) X(grpDataSets, xdsbegin) X(grpDataSets, xdsilst) \
          X(grpDataSets, xdsbind) X(grpDataSets, xdsidone)                     \
              X(grpDataSets, xdsifree) X(grpDataSets, xdsmvin)                 \
                  X(grpDataSets, xdsolst) X(grpDataSets, xdsvinit)             \
                      X(grpDataSets, xdsdefv) X(grpDataSets, xdscopyv) X(      \
                          grpDataSets, xdsodone) X(grpDataSets, xdsmvout)      \
                          X(grpDataSets, xdsqry) X(grpDataSets, xdsreq) X(     \
                              grpDataSets, xdsvget) X(grpDataSets, XBYGET)     \
                              X(grpDataSets, xbyadd) X(grpDataSets, xbynext)   \
                                  X(grpDataSets, xbyrwnd)                      \
                                      X(grpDataSets, xbymatch)                 \
                                          X(grpDataSets, xbyline)              \
                                              X(grpDataSets, xbyset)           \
                                                  X(grpDataSets, xbyvars)      \
                                                      X(grpDataSets, xdsmtext)

#define ZOV_SERVICES_DATEFUNCTIONS(X)                        \
  X(grpDateFunctions, xdtmdy)                                \
  X(grpDateFunctions, xdtmonth) X(grpDateFunctions, xdtyear) \
      X(grpDateFunctions, xdtyyq) X(grpDateFunctions, xdttime)

#define ZOV_SERVICES_TEXTVALUES(X) \
  X(grpTextValues, xtvlit)         \
  X(grpTextValues, xtvmsg) X(grpTextValues, xtvmsga) X(grpTextValues, xtvbuf)

#define ZOV_SERVICES_OUTPUTROOT(X) X(grpOutputRoot, xoutroot)

// Applies X to every service, group by group in the order of serviceGroup. A position in this
// combined list is not a slot: xmodhook comes after the 16 session services, yet its slot is 0. A
// new group has to be added here by hand, as well as to serviceGroup, the slot enums and the size
// check.
#define ZOV_SERVICES(X)                                                       \
  ZOV_SERVICES_SESSION(X)                                                     \
  ZOV_SERVICES_HOOKS(X) ZOV_SERVICES_COLLATION(X) ZOV_SERVICES_SUPERVISOR(X)  \
      ZOV_SERVICES_LOGPRINT(X) ZOV_SERVICES_PARSER(X) ZOV_SERVICES_UTILITY(X) \
          ZOV_SERVICES_DATASETS(X) ZOV_SERVICES_DATEFUNCTIONS(X)              \
              ZOV_SERVICES_TEXTVALUES(X) ZOV_SERVICES_OUTPUTROOT(X)

// Slot numbers: the position of each service within its group.
namespace slot {
// Keeps the name and drops the group, so an entry is numbered by the list it stands in, whatever
// group it states. The trailing comma lets the count enumerator follow directly.
#define ZOV_SLOT_ENUM(G, N) N,
// The count comes last and so equals the number of services: xsesscall is 15 and sessionCount 16.
// These enums are unscoped and share the namespace slot, so a service name may occur only once
// across all groups; a repeat does not compile. The namespace also keeps the enumerators apart
// from the binding functions of the same names in zov.
enum session : int { ZOV_SERVICES_SESSION(ZOV_SLOT_ENUM) sessionCount };
enum hooks : int { ZOV_SERVICES_HOOKS(ZOV_SLOT_ENUM) hooksCount };
enum collation : int { ZOV_SERVICES_COLLATION(ZOV_SLOT_ENUM) collationCount };
// The largest group at present: xrcmem has slot 42, which makes supervisorCount 43.
enum supervisor : int {
  ZOV_SERVICES_SUPERVISOR(ZOV_SLOT_ENUM) supervisorCount
};
enum logPrint : int { ZOV_SERVICES_LOGPRINT(ZOV_SLOT_ENUM) logPrintCount };
enum parser : int { ZOV_SERVICES_PARSER(ZOV_SLOT_ENUM) parserCount };
enum utility : int { ZOV_SERVICES_UTILITY(ZOV_SLOT_ENUM) utilityCount };
enum dataSets : int { ZOV_SERVICES_DATASETS(ZOV_SLOT_ENUM) dataSetsCount };
enum dateFunctions : int {
  ZOV_SERVICES_DATEFUNCTIONS(ZOV_SLOT_ENUM) dateFunctionsCount
};
enum textValues : int {
  ZOV_SERVICES_TEXTVALUES(ZOV_SLOT_ENUM) textValuesCount
};
enum outputRoot : int {
  ZOV_SERVICES_OUTPUTROOT(ZOV_SLOT_ENUM) outputRootCount
};
#undef ZOV_SLOT_ENUM
}  // namespace slot

// The largest group; every group array the host builds has this many slots.
inline constexpr int kMaxSlots = 64;
// A count is one more than the last slot, so a group of exactly 64 still fits, with slots 0 to 63.
// A larger group stops the build here instead of indexing past the end of its array at run time.
// The terms are written out one by one, so a new group is checked only once its count is added.
static_assert(slot::sessionCount <= kMaxSlots &&
                  slot::hooksCount <= kMaxSlots &&
                  slot::collationCount <= kMaxSlots &&
                  slot::supervisorCount <= kMaxSlots &&
                  slot::logPrintCount <= kMaxSlots &&
                  slot::parserCount <= kMaxSlots &&
                  slot::utilityCount <= kMaxSlots &&
                  slot::dataSetsCount <= kMaxSlots &&
                  slot::dateFunctionsCount <= kMaxSlots &&
                  slot::textValuesCount <= kMaxSlots &&
                  slot::outputRootCount <= kMaxSlots,
              "a service group outgrew kMaxSlots");

}  // namespace zov

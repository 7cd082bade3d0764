// The dictionary of numbered tables, built at compile time from four short
// lists: the numbers that name no table, the numbers with a continuation
// heading, the table:slot pairs and the numbers printed by default.  Titles
// and headings are numbered in table order: the k-th titled number (k from 0)
// has title 4000 + k, the k-th number with a heading (k from 1) has 1000 + k.
#include "x11/table_dictionary.h"

#include <array>
#include <cstddef>

namespace zov {
namespace {

// Numbers that name no table (all three columns 0).
constexpr int kNoTable[] = {
    1,   5,   21,  23,  34,  40,  42,  43,  44,  45,  46,  47,  48,  49,  50,
    51,  52,  53,  56,  57,  58,  60,  66,  71,  72,  75,  172, 178, 180, 215,
    217, 218, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 310};
static_assert(std::size(kNoTable) == 45);

// Numbers whose continuation block has its own heading, in order.
constexpr int kWithHeading[] = {
    9,   24,  27,  28,  29,  30,  31,  32,  33,  139, 140, 141, 142, 143, 162,
    163, 164, 165, 166, 167, 168, 169, 199, 200, 206, 208, 210, 212, 214, 271,
    279, 280, 281, 302, 303, 323, 324, 325, 328, 329, 330, 331, 332, 333, 334,
    335, 336, 337, 338, 339, 340, 346, 347, 364, 365, 366, 367, 368, 373, 374};
static_assert(std::size(kWithHeading) == 60);

struct tableSlotPair {
  int table;
  int slot;
};
constexpr tableSlotPair kSlots[] = {
    {2, 1},    {6, 5},    {8, 18},   {9, 19},   {13, 2},   {16, 3},   {24, 9},
    {25, 10},  {26, 11},  {27, 12},  {29, 7},   {30, 8},   {31, 13},  {32, 14},
    {101, 38}, {102, 55}, {103, 79}, {108, 80}, {110, 81}, {117, 83}, {122, 84},
    {124, 25}, {126, 60}, {127, 87}, {130, 61}, {131, 62}, {132, 88}, {136, 66},
    {139, 67}, {141, 69}, {142, 68}, {146, 70}, {149, 74}, {153, 30}, {155, 75},
    {158, 34}, {159, 51}, {160, 37}, {161, 54}, {164, 76}, {166, 77}, {167, 78},
    {168, 89}, {191, 71}, {192, 73}, {193, 85}, {195, 86}, {199, 72}, {200, 4},
    {375, 63}, {376, 64}, {377, 65}};
static_assert(std::size(kSlots) == 52);

// Numbers printed by default, as closed ranges.
struct range {
  int first;
  int last;
};
constexpr range kPrinted[] = {
    {1, 2},     {4, 6},     {9, 9},     {11, 11},   {13, 13},   {21, 21},
    {23, 34},   {36, 39},   {41, 43},   {53, 58},   {61, 61},   {63, 63},
    {65, 65},   {71, 72},   {75, 75},   {77, 78},   {81, 85},   {87, 87},
    {90, 100},  {117, 117}, {122, 122}, {127, 127}, {130, 132}, {136, 136},
    {139, 143}, {146, 147}, {149, 149}, {155, 156}, {159, 159}, {162, 169},
    {173, 178}, {180, 180}, {191, 193}, {195, 195}, {197, 200}, {202, 202},
    {204, 204}, {206, 206}, {208, 208}, {210, 210}, {212, 212}, {214, 215},
    {221, 223}, {225, 226}, {228, 229}, {231, 232}, {234, 235}, {237, 238},
    {240, 241}, {243, 244}, {246, 246}, {248, 253}, {256, 257}, {269, 269},
    {271, 271}, {275, 285}, {289, 289}, {291, 291}, {293, 293}, {295, 295},
    {297, 297}, {299, 299}, {305, 306}, {308, 312}, {321, 328}};

constexpr bool contains(const int* first, std::size_t n, int value) {
  for (std::size_t i = 0; i < n; ++i)
    if (first[i] == value) return true;
  return false;
}

constexpr std::array<tableDictionaryRow, kTableCount> buildDictionary() {
  std::array<tableDictionaryRow, kTableCount> rows{};
  int titled = 0;
  int headed = 0;
  for (int n = 1; n <= kTableCount; ++n) {
    tableDictionaryRow& row = rows[n - 1];
    if (contains(kNoTable, std::size(kNoTable), n)) continue;
    row.title = 4000 + titled++;
    if (contains(kWithHeading, std::size(kWithHeading), n))
      row.heading = 1000 + ++headed;
    for (const tableSlotPair& p : kSlots)
      if (p.table == n) row.slot = p.slot;
  }
  return rows;
}

constexpr std::array<std::int32_t, kTableCount> buildDefaultPrint() {
  std::array<std::int32_t, kTableCount> flags{};
  for (const range& r : kPrinted)
    for (int n = r.first; n <= r.last; ++n) flags[n - 1] = 1;
  return flags;
}

constexpr std::array<std::int32_t, kSlotCount> buildSlotTables() {
  std::array<std::int32_t, kSlotCount> tables{};
  for (const tableSlotPair& p : kSlots)
    if (p.slot != 62) tables[p.slot - 1] = p.table;
  return tables;
}

constexpr auto kDictionary = buildDictionary();
constexpr auto kDefaultPrint = buildDefaultPrint();
constexpr auto kSlotTables = buildSlotTables();

template <class T, std::size_t N>
constexpr int countNonzero(const std::array<T, N>& a) {
  int k = 0;
  for (const T& v : a) k += v != 0;
  return k;
}
static_assert(countNonzero(kDefaultPrint) == 168);
static_assert(kDictionary[376].title == 4331);

}  // namespace

constinit const std::array<tableDictionaryRow, kTableCount> tableDictionary =
    kDictionary;
constinit const std::array<std::int32_t, kTableCount> defaultPrintTable =
    kDefaultPrint;
constinit const std::array<std::int32_t, kSlotCount> slotTableList =
    kSlotTables;

}  // namespace zov

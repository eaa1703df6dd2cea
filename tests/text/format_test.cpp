// The edit-list formatter: field primitives, whole layouts, the stop and
// reversion rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/format.h"

namespace velkor {
namespace {

// Compares the output of the field writers and of whole layouts with literal text, blank for
// blank. The field tests pass a fresh string to one writer and compare what it holds afterwards.
// The layout tests build a constexpr Layout from its notation, hand it to formatted() together
// with its items, and compare the returned text including its line ends. The last test goes no
// further than Layout::check, which gives nullptr for a notation it accepts.
struct FixedCase {
  double value;
  // w is the whole field, with sign and point counted in it; d is the digits after the point. Thus
  // -0.5 with d = 3 needs six characters as "-0.500", drops the leading zero to fit five, and
  // becomes stars at four.
  int w, d;
  const char* expected;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Ties go to the even digit: 2.5 gives "2." and 3.5 gives "4.". The fit is judged after rounding:
// 99.95 grows to "100.0" and still fills five columns, while 999.95 needs six for "1000.0" and
// overflows. The sign is settled after rounding too, so -0.04 fits F3.1 as "0.0". With d = 0 the
// leading zero has to stay, hence 0.3 overflows a width of one.
const FixedCase kFixedCases[] = {
    {298.0, 8, 3, " 298.000"},  {0.5, 10, 5, "   0.50000"}, {5.2, 3, 1, "5.2"},
    {1234.5, 6, 3, "******"},   {-0.0001, 6, 3, " 0.000"},  {-0.0, 6, 3, " 0.000"},
    {0.5, 4, 3, ".500"},        {0.5, 5, 3, "0.500"},       {-0.5, 5, 3, "-.500"},
    {-0.5, 6, 3, "-0.500"},     {-0.5, 4, 3, "****"},       {3.0, 5, 0, "   3."},
    {0.3, 2, 0, "0."},          {0.3, 1, 0, "*"},           {2.5, 5, 0, "   2."},
    {3.5, 5, 0, "   4."},       {0.125, 6, 2, "  0.12"},    {0.375, 6, 2, "  0.38"},
    {99.95, 5, 1, "100.0"},     {999.95, 5, 1, "*****"},    {1e300, 8, 3, "********"},
    {-0.04, 3, 1, "0.0"},       {0.04, 2, 1, ".0"},         {-12.3456, 9, 2, "   -12.35"},
    {-0.02431, 12, 5, "    -0.02431"},                      {74.5, 12, 5, "    74.50000"},
    {std::nan(""), 8, 3, "     NaN"},                       {std::nan(""), 3, 1, "NaN"},
    {kInf, 8, 3, "Infinity"},   {kInf, 7, 3, "    Inf"},    {kInf, 2, 1, "**"},
    {-kInf, 9, 3, "-Infinity"}, {-kInf, 8, 3, "    -Inf"},  {-kInf, 3, 1, "***"},
    // Exact ties and their neighbours, the smallest and the largest scaled values
    // that the exact integer rounding takes, and the first ones past it.
    {0.5, 2, 0, "0."},          {1.5, 2, 0, "2."},          {0x1p-10, 12, 9, " 0.000976562"},
    {0x3p-10, 12, 9, " 0.002929688"},                       {std::nextafter(0.125, 0.0), 6, 2, "  0.12"},
    {std::nextafter(0.125, 1.0), 6, 2, "  0.13"},           {std::nextafter(0.375, 0.0), 6, 2, "  0.37"},
    {4.9406564584124654e-324, 12, 9, " 0.000000000"},       {-1e-20, 6, 3, " 0.000"},
    {0x1p62, 21, 0, " 4611686018427387904."},                {0x1p63, 22, 1, " 9223372036854775808.0"},
    {9e9, 21, 9, " 9000000000.000000000"},                  {1e10, 22, 9, " 10000000000.000000000"},
    {123.456789, 15, 10, " 123.4567890000"},
};

TEST(FixedField, RoundsAlignsAndOverflows) {
  for (const auto& c : kFixedCases) {
    std::string out;
    fixedField(out, c.value, c.w, c.d);
    EXPECT_EQ(out, c.expected) << "F" << c.w << "." << c.d << " of " << c.value;
  }
}

TEST(IntegerAndAlphaFields, AlignCutAndOverflow) {
  struct IntCase { long n; int w; const char* expected; };
  // A minus sign takes a column, so 500 fits a width of three and -100 does not.
  const IntCase ints[] = {{7, 2, " 7"}, {-100, 3, "***"}, {1000, 3, "***"}, {-5, 3, " -5"}, {0, 1, "0"}, {500, 3, "500"}};
  for (const auto& c : ints) {
    std::string out;
    integerField(out, c.n, c.w);
    EXPECT_EQ(out, c.expected) << "I" << c.w << " of " << c.n;
  }
  struct AlphaCase { const char* text; int w; const char* expected; };
  // Unlike a number, a text too long for its field keeps its leading characters instead of turning
  // into stars. A short one is padded on the left, and blanks it already ends with count towards
  // its length.
  const AlphaCase texts[] = {{"abcdef", 3, "abc"}, {"abc", 8, "     abc"}, {"Vo   ", 5, "Vo   "}, {"", 2, "  "}};
  for (const auto& c : texts) {
    std::string out;
    alphaField(out, c.text, c.w);
    EXPECT_EQ(out, c.expected) << "A" << c.w << " of '" << c.text << "'";
  }
}

// A without a width writes a text at its own length: no blank in front, nothing cut.
TEST(Layout, AlphaWithoutWidthWritesTheWholeText) {
  constexpr Layout kKept{"TR10,'KEPT AS ',A"};
  EXPECT_EQ(formatted(kKept, "pv.dat~"), "          KEPT AS pv.dat~\n");
  EXPECT_EQ(formatted(kKept, ""), "          KEPT AS \n");
  const std::string longName(45, 'n');
  EXPECT_EQ(formatted(kKept, longName), "          KEPT AS " + longName + "\n");
  // The missing width concerns the first A alone; A3 still pads "c" to three columns.
  constexpr Layout kPair{"A,'|',A3"};
  EXPECT_EQ(formatted(kPair, "ab", "c"), "ab|  c\n");
}

TEST(Layout, LiteralsBlanksSlashesAndDollar) {
  constexpr Layout kQuotes{"TR5,'( ESD''S RESCALED BY W-CHI^2)'"};
  EXPECT_EQ(formatted(kQuotes), "     ( ESD'S RESCALED BY W-CHI^2)\n");
  // The leading slash ends an empty line first, and the closing $ holds back the final line end so
  // that typed input can follow the prompt.
  constexpr Layout kPrompt{"/A11,' INPUT PRESSURE (-1 TO EXIT): ',$"};
  EXPECT_EQ(formatted(kPrompt, "   VOLCAL> "), "\n   VOLCAL>  INPUT PRESSURE (-1 TO EXIT): ");
  // Blanks of TRn are real characters, also at the end of a line.
  constexpr Layout kTrailing{"'AB',TR3"};
  EXPECT_EQ(formatted(kTrailing), "AB   \n");
  // A '/' at the end ends the line, and the end of the list ends one more.
  constexpr Layout kTwoLines{"TR10,' ***Unrecognised command'/TR10,' ***Type HELP for a list of commands'/"};
  EXPECT_EQ(formatted(kTwoLines),
            "           ***Unrecognised command\n           ***Type HELP for a list of commands\n\n");
  // The group runs twice before 2F5.2 starts, so the items must alternate real, integer, real,
  // integer and then end with two reals.
  constexpr Layout kGroups{"2(F4.1,I2),2F5.2"};
  EXPECT_EQ(formatted(kGroups, 1.0, 2, 3.0, 4, 0.5, 0.25), " 1.0 2 3.0 4 0.50 0.25\n");
  constexpr Layout kTab{"TR10,'***\tThe EOS parameter values are not valid!'"};
  EXPECT_EQ(formatted(kTab), "          ***\tThe EOS parameter values are not valid!\n");
}

TEST(Layout, StopsAtTheFirstDescriptorWithoutAnItem) {
  // What stands before the item-taking descriptor is written, what follows is not.
  constexpr Layout kLabels{"'  VARIABLE',6(TR5,A5)"};
  // The third repetition writes its TR5 before its A5 finds no item, which is why five more blanks
  // follow the padded "Ko   ".
  EXPECT_EQ(formatted(kLabels, "Vo   ", "Ko   "), "  VARIABLE     Vo        Ko        \n");
  constexpr Layout kNothing{"'AB',I3,'CD'"};
  EXPECT_EQ(formatted(kNothing), "AB\n");
}

TEST(Layout, RevertsToTheLastOuterGroup) {
  // Reversion goes back to the outer parenthesis, not to 5(TR3,A6): the second row begins with 7 +
  // 3 = 10 blanks, where the inner group alone would give three.
  constexpr Layout kHelp{"' The Following commands are available:'/(TR7,5(TR3,A6))"};
  const std::string names[] = {"HELP  ", "EXIT  ", "READ  ", "INPUT ", "LOG   ", "FIT   ", "PCAL  "};
  const std::string out = formatted(kHelp, names[0], names[1], names[2], names[3], names[4], names[5], names[6]);
  EXPECT_EQ(out,
            " The Following commands are available:\n"
            "          HELP     EXIT     READ     INPUT    LOG   \n"
            "          FIT      PCAL     \n");
  // Seven labels in a six-label heading continue on a new line after five blanks.
  constexpr Layout kSeven{"'  VARIABLE',6(TR5,A5)"};
  EXPECT_EQ(formatted(kSeven, "a", "b", "c", "d", "e", "f", "g"),
            "  VARIABLE"
            "         a         b         c         d         e         f\n"
            "         g     \n");
  // Without a group the list starts again from its beginning.
  constexpr Layout kRow{"'X',F4.1"};
  // No third "X" appears, because the list starts again only while items are left.
  EXPECT_EQ(formatted(kRow, 1.0, 2.0), "X 1.0\nX 2.0\n");
  // The repeat count of the reverted group applies again.
  constexpr Layout kRepeat{"'H'/2(I2)"};
  EXPECT_EQ(formatted(kRepeat, 1, 2, 3, 4, 5), "H\n 1 2\n 3 4\n 5\n");
}

TEST(Layout, BannerLinesAreAllSeventyEightWide) {
  constexpr Layout kBox{
      "/78('*')/3('*',TR76,'*'/),'*',TR29,'VELKOR V',F3.1,TR35,' *'/'*',TR76,'*'/'*',TR26,A23,TR26,' *'/"
      "'*',TR21,'LAST UPDATE  ',A20,TR22,'*'/'*',TR14,A48,TR13,' *'/3('*',TR76,'*'/),78('*')//"};
  // The texts are exactly as long as A23, A20 and A48, and 1.0 fills F3.1. The title line, for
  // example, adds up to 1 + 29 + 8 + 3 + 35 + 2 = 78.
  const std::string out = formatted(kBox, 1.0, std::string(23, 'a'), std::string(20, 'b'), std::string(48, 'c'));
  std::size_t lines = 0, start = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\n') continue;
    const std::size_t len = i - start;
    ++lines;
    const bool blank = lines == 1 || lines >= 15;
    EXPECT_EQ(len, blank ? 0u : 78u) << "line " << lines;
    start = i + 1;
  }
  EXPECT_EQ(lines, 16u);
}

// Each item's field in the text a layout writes: its descriptor and its
// characters, a unit written against a number ('x10^6') with it, never a
// separator or words after it; repeated descriptors, a second line by
// reversion or a slash, items the statement never reaches (no field).
struct FieldCase {
  const char* name;
  const Layout* layout;
  std::vector<Item> items;
  std::vector<std::pair<std::string, std::string>> fields;  // descriptor, text
};

constexpr Layout kWeightRow{"TR2,F10.4,F14.2,'x10^6'"};
constexpr Layout kTableRow{"F7.3,2(',',F9.5)"};
constexpr Layout kPressureLine{"/TR10,'AT ',A9,'= ',F10.5,'AND T = ',F6.1,' IS ',F7.3/"};
constexpr Layout kStatisticsLines{"'Ru= ',F7.4,'%    Rw= ',F7.4,'%'/' N= ',I3"};
constexpr Layout kRowOfSeven{"TR4,A5,':',6F10.2/F10.2"};
constexpr Layout kLabelsByReversion{"'X',2(TR1,A)"};

TEST(Layout, FieldsOfTheItems) {
  const FieldCase cases[] = {
      {"unit after a weight", &kWeightRow, {90.0, 1000.0}, {{"F10.4", "   90.0000"}, {"F14.2", "       1000.00x10^6"}}},
      {"separators", &kTableRow, {1.0, 2.0, 3.0}, {{"F7.3", "  1.000"}, {"F9.5", "  2.00000"}, {"F9.5", "  3.00000"}}},
      {"words after a field", &kPressureLine, {"VOLUME", 85.0, 300.0, 12.5},
       {{"A9", "   VOLUME"}, {"F10.5", "  85.00000"}, {"F6.1", " 300.0"}, {"F7.3", " 12.500"}}},
      {"per cent and a second line", &kStatisticsLines, {1.5, 2.25, 24},
       {{"F7.4", " 1.5000"}, {"F7.4", " 2.2500"}, {"I3", " 24"}}},
      {"seventh value on its own line", &kRowOfSeven, {"Ko", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0},
       {{"A5", "   Ko"}, {"F10.2", "      1.00"}, {"F10.2", "      2.00"}, {"F10.2", "      3.00"},
        {"F10.2", "      4.00"}, {"F10.2", "      5.00"}, {"F10.2", "      6.00"}, {"F10.2", "      7.00"}}},
      {"reversion, texts at their length", &kLabelsByReversion, {"a", "bc", "d"}, {{"A", "a"}, {"A", "bc"}, {"A", "d"}}},
      {"a statement that stops", &kTableRow, {1.0}, {{"F7.3", "  1.000"}}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    std::vector<ItemField> fields;
    formatLayout(out, *c.layout, c.items, &fields);
    std::string plain;
    formatLayout(plain, *c.layout, c.items);
    EXPECT_EQ(out, plain);  // recording the fields changes nothing written
    ASSERT_EQ(fields.size(), c.fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
      EXPECT_EQ(descriptorNotation(fields[k].descriptor), c.fields[k].first) << k;
      EXPECT_EQ(out.substr(fields[k].begin, fields[k].end - fields[k].begin), c.fields[k].second) << k;
    }
  }
}

TEST(Layout, CheckRejectsMalformedNotations) {
  const char* bad[] = {"'open", "A0", "I", "F10", "F10.", "F3.3", "(A5", "A5)", "A5,,I3", "A5,", ",A5", "A5 I3",
                       "$,A5", "X5", "T5", "()", "2'lit'", "A5'x'", "AA", "Q3", ""};
  for (const char* n : bad) EXPECT_NE(Layout::check(n), nullptr) << n;
  // Slashes need no commas around them, and a parenthesis or slash inside quotes is plain text.
  const char* good[] = {"/A11,$", "//", "'a''b'", "3('*',TR76,'*'/)", "2(F12.3,F12.5),2F12.3", "TR1/", "A1,') ',$",
                        "A", "TR10,'KEPT AS ',A", "(A,'/')"};
  for (const char* n : good) EXPECT_EQ(Layout::check(n), nullptr) << n;
}

}  // namespace
}  // namespace velkor

// GETSTR: the separator rule, leading blanks deciding the first token, the 40-separator cap.
#include <gtest/gtest.h>

#include "io/Tokenizer.h"

using namespace kavrel;

namespace {

std::vector<std::string> tokens(const ItemArray& item) {
    int last = MAX_ITEM;
    while (last > 0 && item[static_cast<std::size_t>(last)].empty()) --last;
    return {item.begin() + 1, item.begin() + 1 + last};
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(Getstr, SplitsTheLinesOfTheModelFile) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        // The lines of the file layout.
        {"  3  X=1000.000  Y=0.000  Z=3000.000",
         {"3", "X", "1000.000", "Y", "0.000", "Z", "3000.000"}},
        {"  ADD=5  DOF=U1,U2,U3,R1,R2,R3,",
         {"ADD", "5", "DOF", "U1", "U2", "U3", "R1", "R2", "R3"}},
        {"  ADD=2  DOF=U3,U1", {"ADD", "2", "DOF", "U3", "U1"}},
        {"  ADD=2  U1=0.5  U2=0.5  U3=0", {"ADD", "2", "U1", "0.5", "U2", "0.5", "U3", "0"}},
        {"  NAME=CONC  IDES=S  W=7.681955E-05", {"NAME", "CONC", "IDES", "S", "W", "7.681955E-05"}},
        {"    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379",
         {"", "T", "0", "E", "25500.0", "U", "0.2", "A", ".0000117", "FY", "344.7379"}},
        {"  NAME=B200X500 MAT=CONC SH=R T=500.00,200.00",
         {"NAME", "B200X500", "MAT", "CONC", "SH", "R", "T", "500.00", "200.00"}},
        {"  NAME=I400 MAT=CONC SH=I T=400.00,200.00,16.00,10.00,200.00,16.00",
         {"NAME", "I400", "MAT", "CONC", "SH", "I", "T", "400.00", "200.00", "16.00", "10.00",
          "200.00", "16.00"}},
        {"  1  J=1,2  SEC=B200X500  NSEG=2  ANG=0.00",
         {"1", "J", "1", "2", "SEC", "B200X500", "NSEG", "2", "ANG", "0.00"}},
        {"  NAME=DEAD", {"NAME", "DEAD"}},
        {"    TYPE=FORCE", {"", "TYPE", "FORCE"}},
        {"      ADD=3  UX=0.00  UY=0.00  UZ=-10000.00  RX=0.00  RY=0.00  RZ=0.00",
         {"", "", "ADD", "3", "UX", "0.00", "UY", "0.00", "UZ", "-10000.00", "RX", "0.00", "RY",
          "0.00", "RZ", "0.00"}},
        {"    TYPE=DISTRIBUTED", {"", "TYPE", "DISTRIBUTED"}},
        {"      ADD=4  RD=0,1  UZ=-2,-2", {"", "", "ADD", "4", "RD", "0", "1", "UZ", "-2", "-2"}},
        // Leading blanks: 2k or 2k + 1 of them put the first word at token k.
        {"A B C", {"C"}},
        {" A B C", {"B", "C"}},
        {"  A B", {"A", "B"}},
        {"   A B", {"A", "B"}},
        {"     A", {"", "A"}},
        {"       A", {"", "", "A"}},
        // Inside a line: one or two blanks make one separator, three or four an empty token.
        {"  A  B", {"A", "B"}},
        {"  A   B", {"A", "", "B"}},
        {"  A    B", {"A", "", "B"}},
        {"  A     B", {"A", "", "", "B"}},
        // A blank right after "=", "," or a quote is no separator.
        {"  X= 5", {"X", "5"}},
        {"  X=  5", {"X", "", "5"}},
        {"  NAME=\"A B\" X", {"NAME", "", "A", "B", "X"}},
        {"  A==B", {"A", "", "B"}},
        // Characters of code 32 or below are trimmed from tokens, not split on.
        {"  A\tB=\tC\t", {"A\tB", "C"}},
        {"", {}},
        {"   ", {}},
        {"JOINT", {}},
        // Only the first 40 separators count: 38 tokens, the rest of the line is not read.
        {"  " + repeat("v,", 45), std::vector<std::string>(38, "v")},
        {"  " + repeat("a,", 37) + "bb cc",
         [] {
             std::vector<std::string> t(37, "a");
             t.push_back("bb");  // the blank after it is the 40th separator
             return t;
         }()},
    };
    ItemArray item;  // one array for all lines: every call must clear what the last one left
    for (const Case& c : cases) {
        GETSTR(c.line, item);
        EXPECT_EQ(tokens(item), c.tokens) << "[" << c.line << "]";
    }
}

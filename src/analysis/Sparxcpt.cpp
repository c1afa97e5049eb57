// Sparxcpt: exception texts and the raising forms of the sparse solver's operations.
#include "analysis/Sparxcpt.h"

namespace kavrel {

std::string ESparSolvError::FormatMessage(const std::string& Reason, int ErrNo1, int ErrNo2, int ErrNo3) {
    return "SparSolv error: " + std::to_string(ErrNo1) + " ( " + Reason + " )  " + std::to_string(ErrNo2) +
           "  " + std::to_string(ErrNo3);
}

ESparSolvError::ESparSolvError(const std::string& Reason, int ErrNo1, int ErrNo2, int ErrNo3)
    : Error(FormatMessage(Reason, ErrNo1, ErrNo2, ErrNo3)),
      Reason_(Reason),
      ErrNo1_(ErrNo1),
      ErrNo2_(ErrNo2),
      ErrNo3_(ErrNo3) {}

namespace Sparxcpt {

namespace {

template <class E>
[[noreturn]] void RaiseLastError(const SparSolv& Solver) {
    std::string msg;
    int code = 0;
    int number1 = 0;
    int number2 = 0;
    Solver.ReadError(msg, code, number1, number2);
    throw E(msg, code, number1, number2);
}

}  // namespace

void InitStruc(SparSolv& Solver, int NumEq) {
    if (!Solver.InitStruc(NumEq)) RaiseLastError<ESparseSolvInitError>(Solver);
}

void AddLHS(SparSolv& Solver, int Row, int Col, double Value) {
    if (!Solver.AddLHS(Row, Col, Value)) RaiseLastError<ESparseSolvAddLHSError>(Solver);
}

void AddRHS(SparSolv& Solver, int Row, double Value) {
    if (!Solver.AddRHS(Row, Value)) RaiseLastError<ESparseSolvAddRHSError>(Solver);
}

void Solve(SparSolv& Solver) {
    if (!Solver.Solve()) RaiseLastError<ESparseSolvSolveError>(Solver);
}

double GetAnswer(SparSolv& Solver, int VarNo) {
    double value = 0;
    if (!Solver.GetAnswer(VarNo, value)) RaiseLastError<ESparseSolvAnswerError>(Solver);
    return value;
}

}  // namespace Sparxcpt

}  // namespace kavrel

// Sparxcpt: the exceptions of the sparse solver and the raising forms of its operations.
// A raising form calls the SparSolv operation and, when that returns false, reads the error
// record and throws the exception class of that operation. Its text is
// "SparSolv error: <code> ( <message> )  <number1>  <number2>".
#pragma once

#include "analysis/SparSolv.h"
#include "base/Errors.h"

#include <string>

namespace kavrel {

class ESparSolvError : public Error {
public:
    ESparSolvError(const std::string& Reason, int ErrNo1, int ErrNo2, int ErrNo3);

    const std::string& Reason() const { return Reason_; }   // the solver's message
    int ErrNo1() const { return ErrNo1_; }                   // the error code
    int ErrNo2() const { return ErrNo2_; }                   // the first number of the record
    int ErrNo3() const { return ErrNo3_; }                   // the second number of the record

    // The exception text for an error record.
    static std::string FormatMessage(const std::string& Reason, int ErrNo1, int ErrNo2, int ErrNo3);

private:
    std::string Reason_;
    int ErrNo1_;
    int ErrNo2_;
    int ErrNo3_;
};

class ESparseSolvInitError : public ESparSolvError {
public:
    using ESparSolvError::ESparSolvError;
};
class ESparseSolvAddLHSError : public ESparSolvError {
public:
    using ESparSolvError::ESparSolvError;
};
class ESparseSolvAddRHSError : public ESparSolvError {
public:
    using ESparSolvError::ESparSolvError;
};
class ESparseSolvSolveError : public ESparSolvError {
public:
    using ESparSolvError::ESparSolvError;
};
class ESparseSolvAnswerError : public ESparSolvError {
public:
    using ESparSolvError::ESparSolvError;
};

// Raising forms: same operations, failures thrown.
namespace Sparxcpt {
void InitStruc(SparSolv& Solver, int NumEq);                 // ESparseSolvInitError
void AddLHS(SparSolv& Solver, int Row, int Col, double Value);   // ESparseSolvAddLHSError
void AddRHS(SparSolv& Solver, int Row, double Value);        // ESparseSolvAddRHSError
void Solve(SparSolv& Solver);                                // ESparseSolvSolveError
double GetAnswer(SparSolv& Solver, int VarNo);               // ESparseSolvAnswerError
}  // namespace Sparxcpt

}  // namespace kavrel

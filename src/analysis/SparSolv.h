// SparSolv: the sparse direct solver behind the static analysis. It stores a square system row
// by row as sorted lists of non-zero cells, scales rows and columns by their largest
// magnitudes, eliminates with a threshold pivoting rule that keeps fill-in low and
// back-substitutes. It knows nothing of structures: it is fed entry by entry.
//
// Use: one SparSolv per run.
//
//     SparSolv solver;
//     solver.InitStruc(n);                 // start a system of n equations (1..45000)
//     solver.AddRHS(i, f);                 // right-hand sides, any order
//     solver.AddLHS(i, j, k);              // matrix entries, any order; repeats are summed
//     solver.AddRHSSet(b2);                // optional: further right-hand sides, one vector each
//     solver.Solve();                      // once; destroys the entries
//     solver.GetAnswer(j, u);              // any number of times
//     solver.GetSetAnswers(1, u2, f);      // the answers of the first further right-hand side
//     solver.ReleaseStruc();               // always, also after a failure
//
// The operations return false on failure and leave the reason in the error record (ReadError).
// The raising forms in Sparxcpt.h turn a failure into an ESparSolvError. Floating-point overflow
// and division by zero during Solve are raised directly as kavrel::EMathError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavrel {

class SparSolv {
public:
    static constexpr int MaxEquations = 45000;
    static constexpr int CellsPerBlock = 4095;
    static constexpr std::int64_t BlockBytes = 65520;    // 4095 cells of 16 bytes
    static constexpr std::int64_t RecordBytes = 16;      // bookkeeping per counted allocation
    static constexpr std::int64_t DefaultMemoryLimit = 2147483647;
    static constexpr std::int64_t NoMemoryLimit = -1;

    SparSolv();
    ~SparSolv();
    SparSolv(const SparSolv&) = delete;
    SparSolv& operator=(const SparSolv&) = delete;

    // Starts a system of NumEq equations. Fails with code 2 when the previous system was not
    // released, 3 or 4 for a size outside 1..45000 (the module then still counts as
    // initialised: call ReleaseStruc), 5 or 6 when the row tables exceed the memory limit.
    bool InitStruc(int NumEq);
    // Adds Value to matrix entry (Row, Col). An exact 0 is accepted and ignored, in any state.
    // Entries are refused with code 1 before a successful InitStruc and with code 15 once
    // Solve has run (it transforms the rows in place).
    bool AddLHS(int Row, int Col, double Value);
    // Adds Value to the right-hand side of Row (zeros are stored). Refused as AddLHS is.
    bool AddRHS(int Row, double Value);
    // Scales, factorises and back-substitutes; afterwards GetAnswer reads the solution.
    bool Solve();
    // The solution value of variable VarNo (1..Neq).
    bool GetAnswer(int VarNo, double& Value);

    // Further right-hand sides, solved by the same Solve from the same factorisation: Values
    // holds Neq + 1 numbers, index 0 unused. They are kept apart from the rows, so the row
    // counts, the pivot sequence and the answers of the system itself do not change, and each
    // set's answers are bit for bit those of a system that had it as its right-hand side.
    // Refused as AddRHS is; a Values of another size is a std::invalid_argument.
    bool AddRHSSet(const std::vector<double>& Values);
    int RHSSets() const { return static_cast<int>(MoreRhs_.size()); }
    // What a system with that right-hand side alone would have raised during Solve while this
    // system's own Solve succeeded: a floating-point overflow or an invalid operation.
    enum class SetFailure { None, Overflow, InvalidOp };
    // After a successful Solve: the answers of set Set (1..RHSSets()), Neq + 1 numbers, index 0
    // unused, or the failure a solution of it alone would have met (the answers are then
    // meaningless). False when not solved or Set is out of range.
    bool GetSetAnswers(int Set, std::vector<double>& Values, SetFailure& Failure) const;
    // Frees everything the module holds; always succeeds.
    void ReleaseStruc();
    // The last error: message, code (0: none) and its two numbers.
    void ReadError(std::string& Msg, int& Code, int& Number1, int& Number2) const;

    // Counted allocator: a request is refused when the limit is not NoMemoryLimit and
    // BytesInUse + size would exceed it. Every allocation costs its size plus RecordBytes.
    std::int64_t MemoryLimit() const { return MemoryLimit_; }
    void SetMemoryLimit(std::int64_t Limit) { MemoryLimit_ = Limit; }
    std::int64_t BytesInUse() const { return BytesInUse_; }

    int Neq() const { return Neq_; }
    bool Initialized() const { return Initialized_; }
    bool Solved() const { return Solved_; }

    // After a successful Solve: the row eliminated at step s (1..Neq) and the pivot column
    // of an eliminated row. 0 when not available.
    int PivotRowAt(int Step) const;
    int PivotColumnOf(int Row) const;
    // After a successful Solve: the largest magnitude among the matrix cells of the row
    // eliminated at step s when it was chosen, in the scaled system (every row and column
    // scaled to largest magnitude 1 before the elimination). A row that has come down to
    // rounding noise shows a tiny value here. 0 when not available.
    double PivotScaleAt(int Step) const;

    // The fixed text of an error code (1..26); empty for other codes.
    static const char* ErrorText(int Code);

    // The envelope stage (see SparSolv.cpp). Start: 0 lets the solver decide when the remaining
    // rows are dense enough, -1 never enters it, a step number s > 0 enters it at step s (if the
    // elimination reaches it). Compaction: re-number the columns whenever any have gone (tests)
    // instead of when half of them have. Helper: share the row updates of a step with a second
    // thread when they come to MinWork multiply-adds or more.
    // None of these changes a pivot, an answer, an error or the memory accounting.
    void SetEnvelopeStart(int Step) { EnvelopeStart_ = Step; }
    void SetEnvelopeEagerCompaction(bool Eager) { EnvelopeEagerCompaction_ = Eager; }
    // Steps whose row updates are carried out together, row by row (1..64).
    void SetEnvelopeBlockSteps(int Steps) { BlockSteps_ = Steps < 1 ? 1 : Steps > MaxBlockSteps ? MaxBlockSteps : Steps; }
    void SetEnvelopeHelper(bool Use, std::size_t MinWork = 50000) {
        EnvelopeHelper_ = Use;
        EnvelopeHelperMinWork_ = MinWork;
    }
    // The step at which the last Solve entered the envelope stage; 0 if it did not.
    int EnvelopeEnteredAt() const { return EnvelopeEnteredAt_; }

private:
    // A non-zero of a row: its column (Neq + 1 for the right-hand side) and value. Packed to
    // 12 bytes: the rows of a large system hold tens of millions of cells.
    struct [[gnu::packed]] Cell {
        std::int32_t Col;
        double Value;
    };
    using RowCells = std::vector<Cell>;   // ascending columns, the right-hand side last

    struct AllocRecord {
        std::int64_t Size;
        bool Live;
    };

    bool Fail(int Code, int Number1 = 0, int Number2 = 0);
    bool WithinLimit(std::int64_t Size) const;
    int AddRecord(std::int64_t Size);
    void FreeRecord(int& Record);
    template <class V>
    bool AllocateArray(V& Array, std::int64_t ElementBytes, typename V::value_type Fill, int& Record);
    template <class V>
    void FreeArray(V& Array, int& Record);
    bool AllocateBlock();
    bool InsertCell(int RowNo, int Col, double Value);
    // Not inlined: the x87 register stack is empty at a call, so its hand-written loop owns it.
    [[gnu::noinline]] static std::size_t UpdateShared(Cell* Cells, std::size_t N, const std::int32_t* Mark, std::int32_t Stamp,
                                    const double* PivotValue, long double F);
    // Values[Pos[i] - Base] -= F * PivotValues[i] for i < N, with the rounding of UpdateShared.
    [[gnu::noinline]] static void UpdateGathered(double* Values, std::int32_t Base, const std::int32_t* Pos,
                                                 const double* PivotValues, std::size_t N, long double F);

    // A row of the envelope stage: its values over whole words of 64 column positions, zero
    // where the row has no cell, one bit per position for the cells it has, and its right-hand
    // side.
    // An update of a row that waits in the block: its step in the block and the positions it
    // adds to the row (in EnvFill_).
    struct EnvJob {
        std::int32_t Step;
        std::int32_t FillBegin, FillEnd;
    };
    struct EnvRow {
        std::int32_t W0 = 0;                  // first word
        std::vector<double> Values;           // 64 per word
        std::vector<std::uint64_t> Bits;      // one per word
        double Rhs = 0;
        std::vector<EnvJob> Pending;          // in step order
    };
    bool EnvelopeDue(int Step);
    void BuildEnvelope();
    void TakeEnvelopeRow(int RowNo);
    static void WidenEnvelope(EnvRow& Row, std::int32_t W0, std::int32_t W1);
    bool EnvelopeStep(int Step, int PivotRow, int PivotCol, long double PivotVal,
                      const std::vector<std::int32_t>& Targets);
    void FlushRow(int RowNo);
    void FlushBlock();

    // Records the first failure of right-hand-side set Set: the one a narrowing of X to a
    // stored double would raise (Narrowed), or an overflow for any value out of range.
    void NoteFailure(std::size_t Set, double X, bool Narrowed = true);
    void UpdateMoreRhs(int RowNo, int PivotRow, long double F);
    void AddHolder(int Col, int RowNo);
    bool SolveSinglesPasses(int& Step);
    bool SolveEliminate(int& Step);
    void BackSubstitute();
    void FreeAll();

    int Neq_ = 0;
    bool Initialized_ = false;
    bool Solved_ = false;
    bool TablesReady_ = false;   // InitStruc set up the row tables: entries may be added
    bool SolveRun_ = false;      // Solve has started: the rows no longer accept entries

    std::string ErrMsg_;
    int ErrCode_ = 0;
    int ErrNum1_ = 0;
    int ErrNum2_ = 0;

    // Rows 1..Neq. The cells are charged to the counted allocator as in a linked layout: the
    // head and tail tables, and blocks of 4095 cells of which FreeCount are spare.
    std::vector<RowCells> Rows_;
    std::int64_t FreeCount_ = 0;

    std::vector<std::int32_t> RowLink_;     // 0: row listed (not yet eliminated), -1: eliminated
    std::vector<std::int32_t> ColCount_;    // active cells per column, -1 once a pivot column
    std::vector<std::int32_t> RowCount_;    // cells per row; pivot column once eliminated
    std::vector<std::int32_t> PivotOrder_;  // row eliminated at step s
    std::vector<double> PivotScale_;        // its largest magnitude then (PivotScaleAt)
    std::vector<double> ColScale_;
    std::vector<double> Answer_;

    // Working memory of Solve, not charged to the counted allocator.
    std::vector<std::vector<std::int32_t>> ColRows_;   // rows that hold (or held) each column
    std::vector<std::int32_t> Mark_;                   // step whose pivot row holds the column
    std::vector<double> PivotValue_;                   // that pivot row's value in the column
    RowCells Merged_;                                  // a row being rebuilt with its fill-in

    // Further right-hand sides (AddRHSSet), updated alongside the right-hand-side cells, their
    // answers and the first failure each one met. Working memory, not charged either.
    std::vector<std::vector<double>> MoreRhs_;
    std::vector<std::vector<double>> MoreAnswer_;
    std::vector<SetFailure> MoreFail_;

    // The envelope stage: rows by number, column positions (column -> position, position ->
    // column), and the work of one step. Working memory, not charged.
    class Crew;                   // a second thread for the row updates of one step
    std::unique_ptr<Crew> Crew_;
    bool InEnvelope_ = false;
    int EnvelopeStart_ = 0;
    bool EnvelopeEagerCompaction_ = false;
    bool EnvelopeHelper_ = true;
    std::size_t EnvelopeHelperMinWork_ = 50000;
    int EnvelopeEnteredAt_ = 0;
    std::int32_t LivePositions_ = 0;
    std::vector<EnvRow> Env_;
    std::vector<std::int32_t> PosOf_;
    std::vector<std::int32_t> ColAt_;
    // The steps of the current block: their pivot rows' other cells by position. The rows keep
    // their updates of the block that are still to be carried out.
    static constexpr int MaxBlockSteps = 64;
    int BlockSteps_ = 32;
    struct BlockStep {
        std::int32_t PivotRow = 0;
        std::int32_t Pos = 0;                 // of the pivot column
        long double Value = 0;                // the pivot
        double Rhs = 0;
        std::vector<std::int32_t> Positions;  // the pivot row's other cells, ascending
        std::vector<double> Values;
        // Index of the first of Positions at or after each stretch of positions, by stretch.
        std::vector<std::int32_t> StretchStart;
        // The pivot row's value at position Pos, if it has a cell there.
        bool ValueAt(std::int32_t Pos, double& Value) const;
    };
    static constexpr std::int32_t StretchPositions = 1024;
    // The value of the pivot row of block step l in the pivot column of block step i (l < i),
    // and whether it has a cell there.
    std::vector<double> Cross_;
    std::vector<char> CrossHas_;
    std::vector<BlockStep> Block_;
    int BlockUsed_ = 0;
    std::vector<std::uint64_t> PivotBits_;
    std::vector<std::int32_t> EnvFill_;
    std::vector<std::int32_t> PendingRows_;   // rows with waiting updates
    std::size_t BlockWork_ = 0;               // their multiply-adds, about
    std::vector<std::int32_t> StepRows_;      // the rows updated by the last step

    std::vector<AllocRecord> AllocList_;
    int RecRowHead_ = -1, RecRowTail_ = -1, RecRowLink_ = -1, RecColCount_ = -1;
    int RecRowCount_ = -1, RecPivotOrder_ = -1, RecColScale_ = -1, RecAnswer_ = -1;
    std::int64_t BytesInUse_ = 0;
    std::int64_t MemoryLimit_ = DefaultMemoryLimit;
};

}  // namespace kavrel

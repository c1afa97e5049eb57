// SparSolv: row-wise sparse storage, scaling, threshold pivoting elimination and back
// substitution. See SparSolv.h for the calling order.
//
// Each row is a contiguous array of cells in ascending column order, its right-hand side last.
// The counted allocator is charged as for a linked layout of 16-byte cells: the row head and
// tail tables, and blocks of 4095 cells taken whenever fewer than Neq (while entries are added)
// or Neq - s (before each row update of elimination step s) cells are spare. FreeCount follows
// every cell taken and given back, so the memory limit refuses at the same points.
//
// The pivot sequence is that of plain walks over the list of rows (shortest row first, first in
// row order among equals; columns held by one row only are taken first, in repeated passes
// over the rows), found with helper structures so that no step scans all rows:
//   - a heap of the rows not yet eliminated keyed by (cell count, row number);
//   - for every column, the rows that hold or held a cell in it (stale rows are skipped);
//   - during the single-row passes, the set of rows that hold a column no other row holds.
#include "analysis/SparSolv.h"

#include "model/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace kavrel {

namespace {

using Index = std::int32_t;

// Rows not yet eliminated, smallest (count, row) first.
class RowHeap {
public:
    explicit RowHeap(int Rows) : Pos_(static_cast<std::size_t>(Rows) + 1, -1) {}

    static std::int64_t Key(Index Count, Index Row) {
        return (static_cast<std::int64_t>(Count) << 16) | Row;   // rows are below 65536
    }
    bool Empty() const { return Heap_.empty(); }
    Index Top() const { return Heap_.front().Row; }

    void Push(Index Row, std::int64_t Key) {
        Heap_.push_back({Key, Row});
        Pos_[Row] = static_cast<Index>(Heap_.size() - 1);
        SiftUp(Heap_.size() - 1);
    }
    void Pop() {
        Pos_[Heap_.front().Row] = -1;
        Heap_.front() = Heap_.back();
        Heap_.pop_back();
        if (!Heap_.empty()) {
            Pos_[Heap_.front().Row] = 0;
            SiftDown(0);
        }
    }
    void Update(Index Row, std::int64_t Key) {
        const Index at = Pos_[Row];
        if (at < 0) return;
        const std::int64_t old = Heap_[at].Key;
        Heap_[at].Key = Key;
        if (Key < old)
            SiftUp(static_cast<std::size_t>(at));
        else
            SiftDown(static_cast<std::size_t>(at));
    }

private:
    struct Node {
        std::int64_t Key;
        Index Row;
    };
    void Place(std::size_t At, const Node& N) {
        Heap_[At] = N;
        Pos_[N.Row] = static_cast<Index>(At);
    }
    void SiftUp(std::size_t At) {
        const Node n = Heap_[At];
        while (At > 0) {
            const std::size_t up = (At - 1) / 2;
            if (Heap_[up].Key <= n.Key) break;
            Place(At, Heap_[up]);
            At = up;
        }
        Place(At, n);
    }
    void SiftDown(std::size_t At) {
        const Node n = Heap_[At];
        const std::size_t size = Heap_.size();
        for (;;) {
            std::size_t child = 2 * At + 1;
            if (child >= size) break;
            if (child + 1 < size && Heap_[child + 1].Key < Heap_[child].Key) ++child;
            if (n.Key <= Heap_[child].Key) break;
            Place(At, Heap_[child]);
            At = child;
        }
        Place(At, n);
    }

    std::vector<Node> Heap_;
    std::vector<Index> Pos_;
};

[[noreturn]] void RaiseNotFinite(double D) {
    if (std::isnan(D)) throw EInvalidOp();
    throw EOverflow();
}

// Stores an extended-precision intermediate in a cell; a value beyond the range of a double
// is a floating-point overflow, as the unmasked hardware would report it.
inline double Narrow(long double X) {
    const double d = static_cast<double>(X);
    if (!std::isfinite(d)) [[unlikely]]
        RaiseNotFinite(d);
    return d;
}

}  // namespace

// Cells[i] -= F * PivotValue[column] for the cells whose column the current pivot row holds
// (Mark[column] == Stamp); returns their number. Results are not checked here: a value out of
// range stays in its row until that row is chosen as a pivot row, and is raised then.
std::size_t SparSolv::UpdateShared(Cell* Cells, std::size_t N, const std::int32_t* Mark, std::int32_t Stamp,
                                   const double* PivotValue, long double F) {
    static_assert(sizeof(Cell) == 12 && offsetof(Cell, Value) == 4);
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
    // The loop below with F held in the register stack instead of reloaded from memory for
    // every cell: the same extended-precision multiply and subtract, the same rounding.
    std::size_t count = 0;
    Cell* cell = Cells;
    Cell* const end = Cells + N;
    __asm__ volatile(
        "fldt %[f]\n\t"
        "cmpq %[end], %[cell]\n\t"
        "jae 3f\n"
        "1:\n\t"
        "movslq (%[cell]), %%rax\n\t"
        "cmpl %[stamp], (%[mark],%%rax,4)\n\t"
        "jne 2f\n\t"
        "fldl (%[pv],%%rax,8)\n\t"
        "fmul %%st(1), %%st\n\t"
        "fsubrl 4(%[cell])\n\t"
        "fstpl 4(%[cell])\n\t"
        "incq %[count]\n"
        "2:\n\t"
        "addq $12, %[cell]\n\t"
        "cmpq %[end], %[cell]\n\t"
        "jb 1b\n"
        "3:\n\t"
        "fstp %%st(0)\n\t"
        : [cell] "+r"(cell), [count] "+r"(count)
        : [end] "r"(end), [mark] "r"(Mark), [stamp] "r"(Stamp), [pv] "r"(PivotValue), [f] "m"(F)
        : "rax", "cc", "memory", "st", "st(1)");
    return count;
#endif
    std::size_t hits = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Index col = Cells[i].Col;
        if (Mark[col] == Stamp) {
            Cells[i].Value = static_cast<double>(Cells[i].Value - F * PivotValue[col]);
            ++hits;
        }
    }
    return hits;
}

const char* SparSolv::ErrorText(int Code) {
    switch (Code) {
        case 1: return "InitStruc must be called";
        case 2: return "Initialize without releasing ";
        case 3: return "Too many equations ";
        case 4: return "Too few equations ";
        case 5: return "Out of Space";
        case 6: return "Out of Space";
        case 7: return "Row < 1";
        case 8: return "Row > Neq";
        case 9: return "Out of Space";
        case 10: return "Col < 1";
        case 11: return "Col > Neq";
        case 12: return "System not solved";
        case 13: return "VarNo < 1";
        case 14: return "VarNo >Neq";
        case 15: return "System already solved";
        case 16: return "Empty Row";
        case 17: return "Cols out of Order";
        case 18: return "No RHS";
        case 19: return "Empty Col";
        case 20: return "Row without Variables";
        case 21: return "All-Zero Row";
        case 22: return "All-Zero Column";
        case 23: return "Two Singles";
        case 24: return "Numerically Singular";
        case 25: return "Out of Space";
        case 26: return "Structurally Singular";
        default: return "";
    }
}

SparSolv::SparSolv() = default;

SparSolv::~SparSolv() { FreeAll(); }

bool SparSolv::Fail(int Code, int Number1, int Number2) {
    ErrMsg_ = ErrorText(Code);
    ErrCode_ = Code;
    ErrNum1_ = Number1;
    ErrNum2_ = Number2;
    return false;
}

void SparSolv::ReadError(std::string& Msg, int& Code, int& Number1, int& Number2) const {
    Msg = ErrMsg_;
    Code = ErrCode_;
    Number1 = ErrNum1_;
    Number2 = ErrNum2_;
}

// ---- counted allocator -------------------------------------------------------------------

bool SparSolv::WithinLimit(std::int64_t Size) const {
    return MemoryLimit_ == NoMemoryLimit || BytesInUse_ + Size <= MemoryLimit_;
}

int SparSolv::AddRecord(std::int64_t Size) {
    AllocList_.push_back({Size, true});
    BytesInUse_ += Size + RecordBytes;
    return static_cast<int>(AllocList_.size() - 1);
}

// Gives back the block of a record; the record itself stays until ReleaseStruc.
void SparSolv::FreeRecord(int& Record) {
    if (Record >= 0 && static_cast<std::size_t>(Record) < AllocList_.size() && AllocList_[Record].Live) {
        BytesInUse_ -= AllocList_[Record].Size;
        AllocList_[Record].Live = false;
    }
    Record = -1;
}

template <class V>
bool SparSolv::AllocateArray(V& Array, std::int64_t ElementBytes, typename V::value_type Fill,
                             int& Record) {
    const std::int64_t size = (static_cast<std::int64_t>(Neq_) + 1) * ElementBytes;
    if (!WithinLimit(size)) return false;
    Array.assign(static_cast<std::size_t>(Neq_) + 1, Fill);
    Record = AddRecord(size);
    return true;
}

template <class V>
void SparSolv::FreeArray(V& Array, int& Record) {
    FreeRecord(Record);
    V().swap(Array);
}

// A block of 4095 cells joins the spare cells.
bool SparSolv::AllocateBlock() {
    if (!WithinLimit(BlockBytes)) return false;
    AddRecord(BlockBytes);
    FreeCount_ += CellsPerBlock;
    return true;
}

void SparSolv::FreeAll() {
    std::vector<RowCells>().swap(Rows_);
    std::vector<Index>().swap(RowLink_);
    std::vector<Index>().swap(ColCount_);
    std::vector<Index>().swap(RowCount_);
    std::vector<Index>().swap(PivotOrder_);
    std::vector<double>().swap(ColScale_);
    std::vector<double>().swap(Answer_);
    std::vector<std::vector<Index>>().swap(ColRows_);
    std::vector<Index>().swap(Mark_);
    std::vector<double>().swap(PivotValue_);
    RowCells().swap(Merged_);
    std::vector<std::vector<double>>().swap(MoreRhs_);
    std::vector<std::vector<double>>().swap(MoreAnswer_);
    std::vector<SetFailure>().swap(MoreFail_);
    FreeCount_ = 0;
    TablesReady_ = false;
}

// ---- lifecycle -----------------------------------------------------------------------------

bool SparSolv::InitStruc(int NumEq) {
    Solved_ = false;
    ErrMsg_.clear();
    ErrCode_ = ErrNum1_ = ErrNum2_ = 0;
    // The accounting starts afresh with every call. A refused call (code 2) therefore stops
    // counting the current system's memory; that memory stays with the system until
    // ReleaseStruc, and the system keeps its size.
    AllocList_.clear();
    BytesInUse_ = 0;
    RecRowHead_ = RecRowTail_ = RecRowLink_ = RecColCount_ = -1;
    RecRowCount_ = RecPivotOrder_ = RecColScale_ = RecAnswer_ = -1;

    if (Initialized_) return Fail(2);
    Initialized_ = true;   // also on the failures below: ReleaseStruc must follow
    SolveRun_ = false;
    FreeAll();
    Neq_ = NumEq;
    if (NumEq > MaxEquations) return Fail(3, NumEq);
    if (NumEq < 1) return Fail(4, NumEq);
    const std::int64_t table = (static_cast<std::int64_t>(Neq_) + 1) * 4;
    if (!WithinLimit(table)) return Fail(5);
    Rows_.assign(static_cast<std::size_t>(Neq_) + 1, RowCells());
    RecRowHead_ = AddRecord(table);
    if (!WithinLimit(table)) return Fail(6);
    RecRowTail_ = AddRecord(table);
    FreeCount_ = 0;
    TablesReady_ = true;
    return true;
}

void SparSolv::ReleaseStruc() {
    for (const AllocRecord& rec : AllocList_) {
        if (rec.Live) BytesInUse_ -= rec.Size;
        BytesInUse_ -= RecordBytes;
    }
    AllocList_.clear();
    RecRowHead_ = RecRowTail_ = RecRowLink_ = RecColCount_ = -1;
    RecRowCount_ = RecPivotOrder_ = RecColScale_ = RecAnswer_ = -1;
    FreeAll();
    Initialized_ = false;
}

// ---- adding entries ------------------------------------------------------------------------

bool SparSolv::InsertCell(int RowNo, int Col, double Value) {
    if (RowNo < 1) return Fail(7, RowNo, Col);
    if (RowNo > Neq_) return Fail(8, RowNo, Neq_);
    if (FreeCount_ < Neq_ && !AllocateBlock()) return Fail(9);   // keeps about Neq cells spare

    --FreeCount_;
    RowCells& row = Rows_[RowNo];
    if (row.empty() || row.back().Col < Col) {
        row.push_back({Col, Value});
        return true;
    }
    const auto at = std::lower_bound(row.begin(), row.end(), Col,
                                     [](const Cell& c, int col) { return c.Col < col; });
    if (at->Col == Col) {   // an existing entry: the values are summed, the new cell given back
        at->Value += Value;
        ++FreeCount_;
        return true;
    }
    row.insert(at, {Col, Value});
    return true;
}

bool SparSolv::AddLHS(int Row, int Col, double Value) {
    if (Value == 0) return true;
    if (!Initialized_) return Fail(1);
    if (SolveRun_) return Fail(15);   // the rows are scaled and eliminated in place
    if (!TablesReady_) return Fail(1);   // InitStruc failed
    if (Col < 1) return Fail(10, Row, Col);
    if (Col > Neq_) return Fail(11, Row, Col);
    return InsertCell(Row, Col, Value);
}

bool SparSolv::AddRHS(int Row, double Value) {
    if (!Initialized_) return Fail(1);
    if (SolveRun_) return Fail(15);
    if (!TablesReady_) return Fail(1);
    return InsertCell(Row, Neq_ + 1, Value);
}

void SparSolv::NoteFailure(std::size_t Set, double X, bool Narrowed) {
    if (std::isfinite(X) || MoreFail_[Set] != SetFailure::None) return;
    MoreFail_[Set] = Narrowed && std::isnan(X) ? SetFailure::InvalidOp : SetFailure::Overflow;
}

bool SparSolv::AddRHSSet(const std::vector<double>& Values) {
    if (!Initialized_) return Fail(1);
    if (SolveRun_) return Fail(15);
    if (!TablesReady_) return Fail(1);
    if (Values.size() != static_cast<std::size_t>(Neq_) + 1)
        throw std::invalid_argument("SparSolv::AddRHSSet: Neq + 1 values expected");
    MoreRhs_.push_back(Values);
    MoreRhs_.back()[0] = 0;
    MoreFail_.push_back(SetFailure::None);
    return true;
}

bool SparSolv::GetSetAnswers(int Set, std::vector<double>& Values, SetFailure& Failure) const {
    if (!Solved_ || Set < 1 || Set > RHSSets()) return false;
    Values = MoreAnswer_[static_cast<std::size_t>(Set - 1)];
    Failure = MoreFail_[static_cast<std::size_t>(Set - 1)];
    return true;
}

bool SparSolv::GetAnswer(int VarNo, double& Value) {
    if (!Initialized_) return Fail(1);
    if (!Solved_) return Fail(12);
    if (VarNo < 1) return Fail(13, VarNo);
    if (VarNo > Neq_) return Fail(14, VarNo, Neq_);
    Value = Answer_[VarNo];
    return true;
}

int SparSolv::PivotRowAt(int Step) const {
    if (!Solved_ || Step < 1 || Step > Neq_ || PivotOrder_.size() != static_cast<std::size_t>(Neq_) + 1)
        return 0;
    return PivotOrder_[Step];
}

int SparSolv::PivotColumnOf(int RowNo) const {
    if (!Solved_ || RowNo < 1 || RowNo > Neq_ || RowCount_.size() != static_cast<std::size_t>(Neq_) + 1)
        return 0;
    return RowCount_[RowNo];
}

// ---- solving -----------------------------------------------------------------------------

bool SparSolv::Solve() {
    int s = 0;
    if (!Initialized_) return Fail(1);
    if (Solved_) return Fail(15);
    if (Rows_.size() != static_cast<std::size_t>(Neq_) + 1) return Fail(1);   // InitStruc failed
    SolveRun_ = true;

    FreeRecord(RecRowTail_);
    if (!AllocateArray(RowLink_, 4, 0, RecRowLink_) || !AllocateArray(ColCount_, 4, 0, RecColCount_) ||
        !AllocateArray(RowCount_, 4, 0, RecRowCount_) ||
        !AllocateArray(PivotOrder_, 4, 0, RecPivotOrder_))
        return Fail(25, s);

    const Index neq = Neq_;
    const Index rhs = neq + 1;

    // Structure: sorted non-empty rows ending in their right-hand side, no empty column.
    for (Index r = 1; r <= neq; ++r) {
        RowCells& row = Rows_[r];
        if (row.empty()) return Fail(16, r);
        row.shrink_to_fit();
        Index prevCol = 0;
        for (const Cell& cell : row) {
            if (cell.Col <= prevCol) return Fail(17, r, cell.Col);
            prevCol = cell.Col;
            ++RowCount_[r];
            if (cell.Col <= neq) ++ColCount_[cell.Col];
        }
        if (prevCol != rhs) return Fail(18, prevCol);
    }
    for (Index c = 1; c <= neq; ++c)
        if (ColCount_[c] == 0) return Fail(19, c);
    for (Index r = 1; r <= neq; ++r)
        if (RowCount_[r] <= 1) return Fail(20, r);

    // Row scaling by the largest magnitude of each row (right-hand side included in the division).
    for (Index r = 1; r <= neq; ++r) {
        RowCells& row = Rows_[r];
        long double m = 0;
        for (const Cell& cell : row)
            if (cell.Col <= neq) m = std::max(m, static_cast<long double>(std::fabs(cell.Value)));
        if (m == 0) return Fail(21, r);
        for (Cell& cell : row) cell.Value = Narrow(cell.Value / m);
        for (std::size_t k = 0; k < MoreRhs_.size(); ++k) {
            double& x = MoreRhs_[k][static_cast<std::size_t>(r)];
            x = static_cast<double>(x / m);
            NoteFailure(k, x);
        }
    }

    // Column scaling by the largest magnitude of each column; right-hand sides are not scaled.
    if (!AllocateArray(ColScale_, 8, 0.0, RecColScale_)) return Fail(25, s);
    for (Index r = 1; r <= neq; ++r)
        for (const Cell& cell : Rows_[r])
            if (cell.Col <= neq) ColScale_[cell.Col] = std::max(ColScale_[cell.Col], std::fabs(cell.Value));
    for (Index c = 1; c <= neq; ++c)
        if (ColScale_[c] == 0) return Fail(22, c);
    for (Index r = 1; r <= neq; ++r)
        for (Cell& cell : Rows_[r])
            if (cell.Col <= neq) cell.Value = cell.Value / ColScale_[cell.Col];

    // Rows of every column, ascending.
    ColRows_.assign(static_cast<std::size_t>(neq) + 1, {});
    for (Index c = 1; c <= neq; ++c) ColRows_[c].reserve(static_cast<std::size_t>(ColCount_[c]));
    for (Index r = 1; r <= neq; ++r)
        for (const Cell& cell : Rows_[r])
            if (cell.Col <= neq) ColRows_[cell.Col].push_back(r);

    if (!SolveSinglesPasses(s)) return false;
    if (!SolveEliminate(s)) return false;

    FreeArray(ColCount_, RecColCount_);
    FreeArray(RowLink_, RecRowLink_);
    std::vector<std::vector<Index>>().swap(ColRows_);
    std::vector<Index>().swap(Mark_);
    std::vector<double>().swap(PivotValue_);
    RowCells().swap(Merged_);
    if (!AllocateArray(Answer_, 8, 0.0, RecAnswer_)) return Fail(25, s);
    BackSubstitute();
    Solved_ = true;
    return true;
}

// Columns held by a single remaining row are pivots without arithmetic. The passes walk the
// rows in ascending order and start again at the first row until a pass finds nothing; a row
// whose column comes down to one row behind the walk waits for the next pass.
bool SparSolv::SolveSinglesPasses(int& Step) {
    const Index neq = Neq_;
    std::set<Index> candidates;   // rows holding at least one column of count 1
    auto soleRowOf = [this](Index col) -> Index {
        for (const Index r : ColRows_[col])
            if (RowLink_[r] != -1) return r;
        return 0;
    };
    for (Index c = 1; c <= neq; ++c)
        if (ColCount_[c] == 1)
            if (const Index r = soleRowOf(c); r != 0) candidates.insert(r);

    Index cursor = 0;   // last row the current pass looked at
    while (!candidates.empty()) {
        auto it = candidates.upper_bound(cursor);
        if (it == candidates.end()) {   // the next pass
            cursor = 0;
            continue;
        }
        const Index r = *it;
        candidates.erase(it);
        cursor = r;

        int singles = 0;
        Index p = 0;
        for (const Cell& cell : Rows_[r])
            if (cell.Col <= neq && ColCount_[cell.Col] == 1) {
                ++singles;
                p = cell.Col;
            }
        if (singles > 1) return Fail(23, r, p);
        if (singles == 0) continue;

        ++Step;
        RowLink_[r] = -1;
        for (const Cell& cell : Rows_[r])
            if (cell.Col <= neq && --ColCount_[cell.Col] == 1)
                if (const Index other = soleRowOf(cell.Col); other != 0) candidates.insert(other);
        PivotOrder_[Step] = r;
        RowCount_[r] = p;
        ColCount_[p] = -1;
    }
    return true;
}

bool SparSolv::SolveEliminate(int& Step) {
    const Index neq = Neq_;
    RowHeap heap(neq);
    for (Index r = 1; r <= neq; ++r)
        if (RowLink_[r] != -1) heap.Push(r, RowHeap::Key(RowCount_[r], r));
    Mark_.assign(static_cast<std::size_t>(neq) + 2, 0);
    PivotValue_.assign(static_cast<std::size_t>(neq) + 2, 0.0);
    Index* const mark = Mark_.data();
    const double* const pivotValue = PivotValue_.data();

    std::vector<Index> targets;
    while (Step < neq) {
        ++Step;
        const int s = Step;
        if (heap.Empty()) return Fail(26, 0);   // not reachable: one listed row per remaining step
        const Index pivotRow = heap.Top();
        const RowCells& pivot = Rows_[pivotRow];

        // Rows are updated without checking each result; a value beyond the range of a double
        // (an overflow, or what an overflow turned into) shows up here, before it is used.
        for (std::size_t k = 0; k < MoreRhs_.size(); ++k)
            NoteFailure(k, MoreRhs_[k][static_cast<std::size_t>(pivotRow)], false);
        long double m = -1;
        for (const Cell& cell : pivot) {
            if (!std::isfinite(cell.Value)) [[unlikely]]
                throw EOverflow();
            if (cell.Col <= neq) m = std::max(m, static_cast<long double>(std::fabs(cell.Value)));
        }
        if (m == -1) return Fail(26, pivotRow);
        if (m == 0) return Fail(24, pivotRow);

        // Among entries within a factor 10 of the largest, the column with the fewest other
        // rows; the lowest column on ties.
        const long double threshold = m * 0.1L;
        Index best = std::numeric_limits<Index>::max();
        const Cell* pivotCell = nullptr;
        for (const Cell& cell : pivot) {
            if (cell.Col > neq) continue;
            const Index others = --ColCount_[cell.Col];
            if (std::fabs(cell.Value) >= threshold && others < best) {
                best = others;
                pivotCell = &cell;
            }
        }
        const Index p = pivotCell->Col;
        const long double v = pivotCell->Value;

        heap.Pop();
        PivotOrder_[s] = pivotRow;
        RowLink_[pivotRow] = -1;
        RowCount_[pivotRow] = p;
        const Index k = ColCount_[p];
        ColCount_[p] = -1;

        // The rows holding column p, in row order.
        targets.clear();
        if (k > 0) {
            for (const Index r : ColRows_[p])
                if (RowLink_[r] != -1) targets.push_back(r);
            std::sort(targets.begin(), targets.end());
        }
        std::vector<Index>().swap(ColRows_[p]);
        if (targets.empty()) continue;

        for (const Cell& cell : pivot)
            if (cell.Col != p) {
                mark[cell.Col] = s;
                PivotValue_[cell.Col] = cell.Value;
            }
        const int pivotOthers = static_cast<int>(pivot.size()) - 1;   // right-hand side included

        for (const Index b : targets) {
            // One row receives at most Neq - s new cells.
            while (FreeCount_ < neq - s)
                if (!AllocateBlock()) return Fail(25, s);

            RowCells& row = Rows_[b];
            Cell* const at = std::lower_bound(row.data(), row.data() + row.size(), p,
                                              [](const Cell& c, Index col) { return c.Col < col; });
            if (at == row.data() + row.size() || at->Col != p) continue;
            const long double f = at->Value / v;
            ++FreeCount_;   // the cell of column p leaves the row
            --RowCount_[b];

            // Row b -= f * pivot row where row b has the column; the cell of column p goes.
            const std::size_t hits = UpdateShared(row.data(), row.size(), mark, s, pivotValue, f);
            for (std::vector<double>& more : MoreRhs_)   // as the right-hand-side cell
                more[static_cast<std::size_t>(b)] =
                    static_cast<double>(more[static_cast<std::size_t>(b)] - f * more[static_cast<std::size_t>(pivotRow)]);

            // Fill-in: the pivot row's columns that row b lacks, merged in column order.
            const int missing = pivotOthers - static_cast<int>(hits);
            if (missing <= 0) {
                row.erase(row.begin() + (at - row.data()));
            } else {
                while (FreeCount_ < missing)   // not reached: the reserve covers any fill
                    if (!AllocateBlock()) return Fail(25, s);
                FreeCount_ -= missing;
                RowCount_[b] += missing;
                RowCells& merged = Merged_;
                merged.clear();
                merged.reserve(row.size() - 1 + static_cast<std::size_t>(missing));
                const Cell* old = row.data();
                for (const Cell& pc : pivot) {
                    const Index col = pc.Col;
                    if (col == p) continue;
                    while (old->Col < col) {   // row b ends with its right-hand side
                        if (old != at) merged.push_back(*old);
                        ++old;
                    }
                    if (old->Col == col) continue;
                    merged.push_back({col, static_cast<double>(-(f * pc.Value))});
                    ++ColCount_[col];
                    std::vector<Index>& holders = ColRows_[col];
                    holders.push_back(b);
                    if (holders.size() >= 2 * static_cast<std::size_t>(ColCount_[col]) + 16)   // drop eliminated rows
                        std::erase_if(holders, [this](Index r) { return RowLink_[r] == -1; });
                }
                for (const Cell* end = row.data() + row.size(); old != end; ++old)
                    if (old != at) merged.push_back(*old);
                row.swap(merged);
            }
            heap.Update(b, RowHeap::Key(RowCount_[b], b));
        }
    }
    return true;
}

void SparSolv::BackSubstitute() {
    const Index neq = Neq_;
    const std::size_t sets = MoreRhs_.size();
    MoreAnswer_.assign(sets, std::vector<double>(static_cast<std::size_t>(neq) + 1, 0.0));
    std::vector<long double> moreSum(sets);
    for (Index s = neq; s >= 1; --s) {
        const Index r = PivotOrder_[s];
        const Index p = RowCount_[r];
        long double sum = 0;
        std::fill(moreSum.begin(), moreSum.end(), 0.0L);
        double d = 0;
        double b = 0;
        for (const Cell& cell : Rows_[r]) {
            if (cell.Col == p)
                d = cell.Value;
            else if (cell.Col <= neq) {
                sum += static_cast<long double>(cell.Value) * Answer_[cell.Col];
                for (std::size_t k = 0; k < sets; ++k)
                    moreSum[k] += static_cast<long double>(cell.Value) * MoreAnswer_[k][static_cast<std::size_t>(cell.Col)];
            } else
                b = cell.Value;
        }
        if (d == 0) throw EZeroDivide();
        Answer_[p] = Narrow((b - sum) / d);
        for (std::size_t k = 0; k < sets; ++k) {
            double& x = MoreAnswer_[k][static_cast<std::size_t>(p)];
            x = static_cast<double>((MoreRhs_[k][static_cast<std::size_t>(r)] - moreSum[k]) / d);
            NoteFailure(k, x);
        }
    }
    for (Index c = 1; c <= neq; ++c) {
        Answer_[c] = Answer_[c] / ColScale_[c];
        if (std::isinf(Answer_[c])) throw EOverflow();
        for (std::size_t k = 0; k < sets; ++k) {
            double& x = MoreAnswer_[k][static_cast<std::size_t>(c)];
            x = x / ColScale_[c];
            if (std::isinf(x)) NoteFailure(k, x, false);
        }
    }
}

}  // namespace kavrel

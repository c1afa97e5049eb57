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
//
// The envelope stage. Late in the elimination the remaining rows hold a large share of the
// remaining columns, and a row update that walks the target row cell by cell is bound by memory
// traffic. When the rows are dense enough (EnvelopeDue), the remaining columns are numbered
// 0, 1, ... in ascending order (positions) and every remaining row keeps its values densely
// over whole 64-position words from its first cell to its last, zero where it has no cell, with
// one bit per position for the cells it has. The structure, the counts, the spare-cell
// accounting and the pivot choices stay exactly those of the cell lists, step by step. The
// arithmetic waits: each row keeps its updates of a block of steps and carries them out
// together (FlushRow), a stretch of positions at a time and every update in step order on each
// stretch, so every value goes through the same operations in the same order as in a
// step-by-step elimination while the stretch stays in the cache. A row chosen as pivot row is
// brought up to date first and goes back to a cell list, so back substitution is the same. At
// the end of a block the rows are shared by two threads; each row is updated by one thread, so
// the answers do not depend on the threads. When half of the positions belong to eliminated
// columns the remaining ones are numbered afresh.
#include "analysis/SparSolv.h"

#include "analysis/AnalysisErrors.h"
#include "base/Errors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>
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

// Values[Pos[i] - Base] -= F * PivotValues[i]: the arithmetic of UpdateShared (extended
// precision product and difference, stored as a double) over positions known in advance.
void SparSolv::UpdateGathered(double* Values, std::int32_t Base, const std::int32_t* Pos,
                              const double* PivotValues, std::size_t N, long double F) {
    if (N == 0) return;
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
    // Values shifted by Base positions; only ever addressed at Pos[i] >= Base.
    const std::uintptr_t shifted =
        reinterpret_cast<std::uintptr_t>(Values) - static_cast<std::uintptr_t>(Base) * sizeof(double);
    std::size_t k = 0;
    __asm__ volatile(
        "fldt %[f]\n"
        "1:\n\t"
        "movslq (%[pos],%[k],4), %%rax\n\t"
        "fldl (%[pv],%[k],8)\n\t"
        "fmul %%st(1), %%st\n\t"
        "fsubrl (%[c],%%rax,8)\n\t"
        "fstpl (%[c],%%rax,8)\n\t"
        "incq %[k]\n\t"
        "cmpq %[n], %[k]\n\t"
        "jb 1b\n\t"
        "fstp %%st(0)\n\t"
        : [k] "+r"(k)
        : [pos] "r"(Pos), [pv] "r"(PivotValues), [c] "r"(shifted), [n] "r"(N), [f] "m"(F)
        : "rax", "cc", "memory", "st", "st(1)");
    return;
#endif
    for (std::size_t i = 0; i < N; ++i) {
        double& x = Values[Pos[i] - Base];
        x = static_cast<double>(x - F * PivotValues[i]);
    }
}

// A second thread that shares the row updates of one step with the calling thread. The rows
// are handed out a few at a time; Run returns when every row is done.
class SparSolv::Crew {
public:
    Crew() : Thread_([this] { Loop(); }) {}
    ~Crew() {
        Stop_.store(true, std::memory_order_relaxed);
        Generation_.fetch_add(1, std::memory_order_release);
        Generation_.notify_one();
        Thread_.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Calls Task(i) for i = 0..Count-1 on both threads. Task must not throw.
    template <class F>
    void Run(std::size_t Count, F& Task) {
        Task_ = [](void* t, std::size_t i) { (*static_cast<F*>(t))(i); };
        TaskArg_ = &Task;
        Count_ = Count;
        Next_.store(0, std::memory_order_relaxed);
        Busy_.store(1, std::memory_order_relaxed);
        Generation_.fetch_add(1, std::memory_order_release);
        Generation_.notify_one();
        Work();
        for (int k = 0; k < SpinRounds && Busy_.load(std::memory_order_acquire) != 0; ++k) Pause();
        while (Busy_.load(std::memory_order_acquire) != 0) Busy_.wait(1, std::memory_order_acquire);
    }

private:
    static constexpr std::size_t Chunk = 2;
    static constexpr int SpinRounds = 4000;

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    void Work() {
        for (;;) {
            const std::size_t first = Next_.fetch_add(Chunk, std::memory_order_relaxed);
            if (first >= Count_) return;
            const std::size_t last = std::min(first + Chunk, Count_);
            for (std::size_t i = first; i < last; ++i) Task_(TaskArg_, i);
        }
    }
    void Loop() {
        std::uint32_t seen = 0;
        for (;;) {
            for (int k = 0; k < SpinRounds && Generation_.load(std::memory_order_acquire) == seen; ++k) Pause();
            Generation_.wait(seen, std::memory_order_acquire);
            seen = Generation_.load(std::memory_order_acquire);
            if (Stop_.load(std::memory_order_relaxed)) return;
            Work();
            Busy_.store(0, std::memory_order_release);
            Busy_.notify_one();
        }
    }

    std::atomic<bool> Stop_{false};
    std::atomic<std::uint32_t> Generation_{0};
    std::atomic<std::size_t> Next_{0};
    std::atomic<int> Busy_{0};
    void (*Task_)(void*, std::size_t) = nullptr;
    void* TaskArg_ = nullptr;
    std::size_t Count_ = 0;
    std::thread Thread_;   // last: the thread starts when everything above exists
};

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
    std::vector<double>().swap(PivotScale_);
    std::vector<double>().swap(ColScale_);
    std::vector<double>().swap(Answer_);
    std::vector<std::vector<Index>>().swap(ColRows_);
    std::vector<Index>().swap(Mark_);
    std::vector<double>().swap(PivotValue_);
    RowCells().swap(Merged_);
    std::vector<std::vector<double>>().swap(MoreRhs_);
    std::vector<std::vector<double>>().swap(MoreAnswer_);
    std::vector<SetFailure>().swap(MoreFail_);
    Crew_.reset();
    InEnvelope_ = false;
    std::vector<EnvRow>().swap(Env_);
    std::vector<Index>().swap(PosOf_);
    std::vector<Index>().swap(ColAt_);
    std::vector<BlockStep>().swap(Block_);
    BlockUsed_ = 0;
    std::vector<double>().swap(Cross_);
    std::vector<char>().swap(CrossHas_);
    std::vector<std::uint64_t>().swap(PivotBits_);
    std::vector<Index>().swap(EnvFill_);
    std::vector<Index>().swap(PendingRows_);
    std::vector<Index>().swap(StepRows_);
    BlockWork_ = 0;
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

double SparSolv::PivotScaleAt(int Step) const {
    if (!Solved_ || Step < 1 || Step > Neq_ || PivotScale_.size() != static_cast<std::size_t>(Neq_) + 1) return 0;
    return PivotScale_[static_cast<std::size_t>(Step)];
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
    PivotScale_.assign(static_cast<std::size_t>(Neq_) + 1, 0.0);   // working memory, not charged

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
        double scale = 0;
        for (const Cell& cell : Rows_[r])
            if (cell.Col <= neq) {
                scale = std::max(scale, std::fabs(cell.Value));
                if (--ColCount_[cell.Col] == 1)
                    if (const Index other = soleRowOf(cell.Col); other != 0) candidates.insert(other);
            }
        PivotScale_[static_cast<std::size_t>(Step)] = scale;
        PivotOrder_[Step] = r;
        RowCount_[r] = p;
        ColCount_[p] = -1;
    }
    return true;
}

void SparSolv::UpdateMoreRhs(int RowNo, int PivotRow, long double F) {
    for (std::vector<double>& more : MoreRhs_)   // as the right-hand-side cell
        more[static_cast<std::size_t>(RowNo)] =
            static_cast<double>(more[static_cast<std::size_t>(RowNo)] - F * more[static_cast<std::size_t>(PivotRow)]);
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
    InEnvelope_ = false;
    EnvelopeEnteredAt_ = 0;

    std::vector<Index> targets;
    while (Step < neq) {
        ++Step;
        const int s = Step;
        if (heap.Empty()) return Fail(26, 0);   // not reachable: one listed row per remaining step
        if (!InEnvelope_ ? EnvelopeDue(s)
                         : (EnvelopeEagerCompaction_ ? LivePositions_ > neq - s + 1
                                                     : 2 * (neq - s + 1) < LivePositions_ && LivePositions_ >= 256)) {
            if (!InEnvelope_) {
                EnvelopeEnteredAt_ = s;
                if (EnvelopeHelper_ && std::thread::hardware_concurrency() >= 2) try {
                        Crew_ = std::make_unique<Crew>();
                    } catch (const std::system_error&) {   // no second thread: one does it all
                    }
            }
            FlushBlock();
            BuildEnvelope();
        }
        const Index pivotRow = heap.Top();
        if (InEnvelope_) {
            FlushRow(pivotRow);
            TakeEnvelopeRow(pivotRow);
        }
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
        PivotScale_[static_cast<std::size_t>(s)] = static_cast<double>(m);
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

        if (InEnvelope_) {
            if (!EnvelopeStep(s, pivotRow, p, v, targets)) return false;
            for (const Index b : StepRows_) heap.Update(b, RowHeap::Key(RowCount_[b], b));
            if (BlockUsed_ >= BlockSteps_) FlushBlock();
            continue;
        }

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
            UpdateMoreRhs(b, pivotRow, f);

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
                    AddHolder(col, b);
                }
                for (const Cell* end = row.data() + row.size(); old != end; ++old)
                    if (old != at) merged.push_back(*old);
                row.swap(merged);
            }
            heap.Update(b, RowHeap::Key(RowCount_[b], b));
        }
    }
    FlushBlock();
    Crew_.reset();
    InEnvelope_ = false;
    std::vector<EnvRow>().swap(Env_);
    return true;
}

// Row b now holds column col; eliminated rows are dropped from the column's list now and then.
void SparSolv::AddHolder(int Col, int RowNo) {
    std::vector<Index>& holders = ColRows_[Col];
    holders.push_back(RowNo);
    if (holders.size() >= 2 * static_cast<std::size_t>(ColCount_[Col]) + 16)
        std::erase_if(holders, [this](Index r) { return RowLink_[r] == -1; });
}

// ---- the envelope stage ----------------------------------------------------------------------

// Whether the remaining rows are dense enough for the envelope stage: on average 64 cells or
// more, and their envelopes no larger than four times their cells. Looked at every 128 steps.
bool SparSolv::EnvelopeDue(int Step) {
    if (EnvelopeStart_ != 0) return EnvelopeStart_ > 0 && Step >= EnvelopeStart_;
    const Index neq = Neq_;
    const Index remaining = neq - Step + 1;
    if (remaining < 512 || Step % 128 != 0) return false;
    std::vector<Index> pos(static_cast<std::size_t>(neq) + 1, 0);
    Index next = 0;
    for (Index c = 1; c <= neq; ++c)
        if (ColCount_[c] != -1) pos[c] = next++;
    std::int64_t cells = 0, positions = 0;
    for (Index r = 1; r <= neq; ++r) {
        if (RowLink_[r] == -1) continue;
        const RowCells& row = Rows_[r];
        cells += static_cast<std::int64_t>(row.size());
        if (row.size() >= 2)
            positions += 64 * (pos[row[row.size() - 2].Col] / 64 - pos[row.front().Col] / 64 + 1);
    }
    return cells >= 64 * static_cast<std::int64_t>(remaining) && positions <= 4 * cells;
}

void SparSolv::WidenEnvelope(EnvRow& Row, Index W0, Index W1) {
    // Each new value is written once: the zeros before, the row, the zeros after.
    const std::size_t before = static_cast<std::size_t>(Row.W0 - W0);
    const std::size_t after = static_cast<std::size_t>(W1 - W0 + 1) - before - Row.Bits.size();
    std::vector<double> values;
    values.reserve(64 * static_cast<std::size_t>(W1 - W0 + 1));
    values.insert(values.end(), 64 * before, 0.0);
    values.insert(values.end(), Row.Values.begin(), Row.Values.end());
    values.insert(values.end(), 64 * after, 0.0);
    std::vector<std::uint64_t> bits;
    bits.reserve(static_cast<std::size_t>(W1 - W0 + 1));
    bits.insert(bits.end(), before, 0);
    bits.insert(bits.end(), Row.Bits.begin(), Row.Bits.end());
    bits.insert(bits.end(), after, 0);
    Row.W0 = W0;
    Row.Values.swap(values);
    Row.Bits.swap(bits);
}

// Numbers the remaining columns afresh and puts every remaining row into envelope form, from
// its cell list or from its previous envelope.
void SparSolv::BuildEnvelope() {
    const Index neq = Neq_;
    std::vector<Index> oldColAt;
    oldColAt.swap(ColAt_);
    PosOf_.assign(static_cast<std::size_t>(neq) + 2, -1);
    for (Index c = 1; c <= neq; ++c)
        if (ColCount_[c] != -1) {
            PosOf_[c] = static_cast<Index>(ColAt_.size());
            ColAt_.push_back(c);
        }
    LivePositions_ = static_cast<Index>(ColAt_.size());
    if (!InEnvelope_) {
        Env_.assign(static_cast<std::size_t>(neq) + 1, EnvRow());
        BlockUsed_ = 0;
    }

    std::vector<Cell> cells;
    for (Index r = 1; r <= neq; ++r) {
        if (RowLink_[r] == -1) continue;
        EnvRow& row = Env_[r];
        double rhs = 0;
        cells.clear();
        if (!InEnvelope_) {
            RowCells& list = Rows_[r];
            for (const Cell& cell : list)
                if (cell.Col <= neq)
                    cells.push_back(cell);
                else
                    rhs = cell.Value;
            RowCells().swap(list);
        } else {
            for (std::size_t w = 0; w < row.Bits.size(); ++w)
                for (std::uint64_t bits = row.Bits[w]; bits != 0; bits &= bits - 1) {
                    const std::size_t b = static_cast<std::size_t>(std::countr_zero(bits));
                    cells.push_back({oldColAt[64 * (static_cast<std::size_t>(row.W0) + w) + b], row.Values[64 * w + b]});
                }
            rhs = row.Rhs;
        }
        EnvRow fresh;
        fresh.Rhs = rhs;
        if (!cells.empty()) {
            fresh.W0 = PosOf_[cells.front().Col] / 64;
            const std::size_t words = static_cast<std::size_t>(PosOf_[cells.back().Col] / 64 - fresh.W0 + 1);
            fresh.Values.assign(64 * words, 0.0);
            fresh.Bits.assign(words, 0);
            const Index base = 64 * fresh.W0;
            for (const Cell& cell : cells) {
                const Index at = PosOf_[cell.Col] - base;
                fresh.Values[static_cast<std::size_t>(at)] = cell.Value;
                fresh.Bits[static_cast<std::size_t>(at / 64)] |= std::uint64_t{1} << (at % 64);
            }
        }
        row = std::move(fresh);
    }
    InEnvelope_ = true;
}

// The chosen pivot row goes back to a cell list (column order, right-hand side last).
void SparSolv::TakeEnvelopeRow(int RowNo) {
    EnvRow& row = Env_[RowNo];
    RowCells& list = Rows_[RowNo];
    list.clear();
    list.reserve(static_cast<std::size_t>(RowCount_[RowNo]));
    for (std::size_t w = 0; w < row.Bits.size(); ++w)
        for (std::uint64_t bits = row.Bits[w]; bits != 0; bits &= bits - 1) {
            const std::size_t b = static_cast<std::size_t>(std::countr_zero(bits));
            list.push_back({ColAt_[64 * (static_cast<std::size_t>(row.W0) + w) + b], row.Values[64 * w + b]});
        }
    list.push_back({Neq_ + 1, row.Rhs});
    row = EnvRow();
}

bool SparSolv::BlockStep::ValueAt(Index Pos, double& Value) const {
    const auto at = std::lower_bound(Positions.begin(), Positions.end(), Pos);
    if (at == Positions.end() || *at != Pos) return false;
    Value = Values[static_cast<std::size_t>(at - Positions.begin())];
    return true;
}

// Step Step of the envelope stage, with the pivot row's cell list in Rows_: the rows Targets in
// row order lose column p and gain the pivot row's other columns, with the counts and the spare
// cells as in the cell lists. Their arithmetic waits in the block (FlushRow, FlushBlock).
bool SparSolv::EnvelopeStep(int Step, int PivotRow, int PivotCol, long double PivotVal,
                            const std::vector<Index>& Targets) {
    const Index neq = Neq_;
    const RowCells& pivot = Rows_[PivotRow];
    if (Block_.size() < static_cast<std::size_t>(MaxBlockSteps)) Block_.resize(MaxBlockSteps);
    const Index stepNo = BlockUsed_++;
    StepRows_.clear();
    BlockStep& st = Block_[static_cast<std::size_t>(stepNo)];
    st.PivotRow = PivotRow;
    st.Pos = PosOf_[PivotCol];
    st.Value = PivotVal;
    st.Rhs = pivot.back().Value;
    st.Positions.clear();
    st.Values.clear();
    for (const Cell& cell : pivot)
        if (cell.Col <= neq && cell.Col != PivotCol) {
            st.Positions.push_back(PosOf_[cell.Col]);
            st.Values.push_back(cell.Value);
        }
    const Index lastStretch = st.Positions.empty() ? 0 : st.Positions.back() / StretchPositions;
    st.StretchStart.assign(static_cast<std::size_t>(lastStretch) + 2, static_cast<Index>(st.Positions.size()));
    for (Index k = static_cast<Index>(st.Positions.size()) - 1; k >= 0; --k)
        st.StretchStart[static_cast<std::size_t>(st.Positions[static_cast<std::size_t>(k)] / StretchPositions)] = k;
    for (Index k = lastStretch; k >= 0; --k)   // stretches without a cell start where the next does
        st.StretchStart[static_cast<std::size_t>(k)] =
            std::min(st.StretchStart[static_cast<std::size_t>(k)], st.StretchStart[static_cast<std::size_t>(k) + 1]);
    if (Cross_.empty()) {
        Cross_.assign(static_cast<std::size_t>(MaxBlockSteps) * MaxBlockSteps, 0.0);
        CrossHas_.assign(static_cast<std::size_t>(MaxBlockSteps) * MaxBlockSteps, 0);
    }
    for (Index l = 0; l < stepNo; ++l) {
        const std::size_t cross = static_cast<std::size_t>(l) * MaxBlockSteps + static_cast<std::size_t>(stepNo);
        CrossHas_[cross] = Block_[static_cast<std::size_t>(l)].ValueAt(st.Pos, Cross_[cross]);
    }
    const Index ppWord = st.Pos / 64;
    const std::uint64_t ppBit = std::uint64_t{1} << (st.Pos % 64);
    Index pw0 = 0, pw1 = -1;   // the words of the pivot row's other cells
    if (!st.Positions.empty()) {
        pw0 = st.Positions.front() / 64;
        pw1 = st.Positions.back() / 64;
    }
    PivotBits_.assign(static_cast<std::size_t>(pw1 - pw0 + 1), 0);
    for (const Index at : st.Positions) PivotBits_[static_cast<std::size_t>(at / 64 - pw0)] |= std::uint64_t{1} << (at % 64);

    for (const Index b : Targets) {
        while (FreeCount_ < neq - Step)
            if (!AllocateBlock()) return Fail(25, Step);
        EnvRow& row = Env_[b];
        const Index words = static_cast<Index>(row.Bits.size());
        if (ppWord < row.W0 || ppWord >= row.W0 + words || (row.Bits[static_cast<std::size_t>(ppWord - row.W0)] & ppBit) == 0)
            continue;
        ++FreeCount_;   // the cell of column p leaves the row
        --RowCount_[b];
        row.Bits[static_cast<std::size_t>(ppWord - row.W0)] &= ~ppBit;
        const Index fillBegin = static_cast<Index>(EnvFill_.size());
        if (pw1 >= pw0) {
            if (pw0 < row.W0 || pw1 > row.W0 + words - 1)
                WidenEnvelope(row, std::min(pw0, row.W0), std::max(pw1, row.W0 + words - 1));
            std::uint64_t* const bits = row.Bits.data() + (pw0 - row.W0);
            for (std::size_t w = 0; w < PivotBits_.size(); ++w) {
                for (std::uint64_t fill = PivotBits_[w] & ~bits[w]; fill != 0; fill &= fill - 1) {
                    const Index at = 64 * (pw0 + static_cast<Index>(w)) + std::countr_zero(fill);
                    const Index col = ColAt_[static_cast<std::size_t>(at)];
                    ++ColCount_[col];
                    AddHolder(col, b);
                    EnvFill_.push_back(at);
                }
                bits[w] |= PivotBits_[w];
            }
            const Index missing = static_cast<Index>(EnvFill_.size()) - fillBegin;
            if (missing > 0) {
                while (FreeCount_ < missing)   // not reached: the reserve covers any fill
                    if (!AllocateBlock()) return Fail(25, Step);
                FreeCount_ -= missing;
                RowCount_[b] += missing;
            }
        }
        row.Pending.push_back({stepNo, fillBegin, static_cast<Index>(EnvFill_.size())});
        if (row.Pending.size() == 1) PendingRows_.push_back(b);
        StepRows_.push_back(b);
        BlockWork_ += st.Positions.size() + 8;
    }
    return true;
}

// Carries out the waiting updates of row RowNo in step order. Each update is row -= f * pivot
// row, f being the row's value in the pivot column at that point over the pivot; a cell it adds
// gets -(f * pivot value), as in a merge. The factors come first, each from the one value it
// needs; then the row is updated a stretch of positions at a time, all its updates in order on
// one stretch before the next, so every value sees the same operations in the same order as in
// a step-by-step elimination while the stretch stays in the cache.
void SparSolv::FlushRow(int RowNo) {
    EnvRow& row = Env_[RowNo];
    const EnvJob* const jobs = row.Pending.data();
    const std::size_t n = row.Pending.size();
    if (n == 0) return;
    const Index base = 64 * row.W0;
    const auto fills = [this](const EnvJob& job, Index pos) {
        return std::binary_search(EnvFill_.begin() + job.FillBegin, EnvFill_.begin() + job.FillEnd, pos);
    };

    // The row's values in the pivot columns, each brought up to its own step by the updates
    // before it (in step order), and the factors.
    std::array<double, MaxBlockSteps> x;
    for (std::size_t i = 0; i < n; ++i)
        x[i] = row.Values[static_cast<std::size_t>(Block_[static_cast<std::size_t>(jobs[i].Step)].Pos - base)];
    std::array<long double, MaxBlockSteps> f;
    for (std::size_t l = 0; l < n; ++l) {
        const std::size_t sl = static_cast<std::size_t>(jobs[l].Step);
        f[l] = x[l] / Block_[sl].Value;
        for (std::size_t i = l + 1; i < n; ++i) {
            const std::size_t si = static_cast<std::size_t>(jobs[i].Step);
            const std::size_t cross = sl * MaxBlockSteps + si;
            if (!CrossHas_[cross]) continue;
            const double pv = Cross_[cross];
            x[i] = fills(jobs[l], Block_[si].Pos) ? static_cast<double>(-(f[l] * pv))
                                                  : static_cast<double>(x[i] - f[l] * pv);
        }
    }

    std::array<Index, MaxBlockSteps> nextFill;
    for (std::size_t i = 0; i < n; ++i) nextFill[i] = jobs[i].FillBegin;
    const Index end = base + 64 * static_cast<Index>(row.Bits.size());
    for (Index stretch = base / StretchPositions; stretch * StretchPositions < end; ++stretch) {
        const Index hi = (stretch + 1) * StretchPositions;
        for (std::size_t i = 0; i < n; ++i) {
            const BlockStep& st = Block_[static_cast<std::size_t>(jobs[i].Step)];
            if (static_cast<std::size_t>(stretch) + 1 >= st.StretchStart.size()) continue;
            const std::size_t from = static_cast<std::size_t>(st.StretchStart[static_cast<std::size_t>(stretch)]);
            const std::size_t to = static_cast<std::size_t>(st.StretchStart[static_cast<std::size_t>(stretch) + 1]);
            if (to == from) continue;
            UpdateGathered(row.Values.data(), base, st.Positions.data() + from, st.Values.data() + from, to - from, f[i]);
            for (Index& k = nextFill[i]; k < jobs[i].FillEnd && EnvFill_[static_cast<std::size_t>(k)] < hi; ++k) {
                const Index at = EnvFill_[static_cast<std::size_t>(k)];
                double pv = 0;
                st.ValueAt(at, pv);
                row.Values[static_cast<std::size_t>(at - base)] = static_cast<double>(-(f[i] * pv));
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const BlockStep& st = Block_[static_cast<std::size_t>(jobs[i].Step)];
        row.Values[static_cast<std::size_t>(st.Pos - base)] = 0;   // the column is gone from the row
        row.Rhs = static_cast<double>(row.Rhs - f[i] * st.Rhs);
        UpdateMoreRhs(RowNo, st.PivotRow, f[i]);
    }
    row.Pending.clear();
}

// Carries out every waiting update of the block, the rows shared by two threads.
void SparSolv::FlushBlock() {
    if (BlockUsed_ == 0) return;
    const std::size_t work = BlockWork_;
    auto flush = [this](std::size_t i) { FlushRow(PendingRows_[i]); };
    if (Crew_ && PendingRows_.size() >= 2 && work >= EnvelopeHelperMinWork_)
        Crew_->Run(PendingRows_.size(), flush);
    else
        for (std::size_t i = 0; i < PendingRows_.size(); ++i) flush(i);
    PendingRows_.clear();
    BlockWork_ = 0;
    EnvFill_.clear();
    BlockUsed_ = 0;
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
        if (std::isinf(Answer_[c])) throw ESolutionOverflow(static_cast<int>(c));
        for (std::size_t k = 0; k < sets; ++k) {
            double& x = MoreAnswer_[k][static_cast<std::size_t>(c)];
            x = x / ColScale_[c];
            if (std::isinf(x)) NoteFailure(k, x, false);
        }
    }
}

}  // namespace kavrel
